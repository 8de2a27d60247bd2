#pragma once

#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <set>

class TDatabaseConnector;

// How the tax view queues the lots: one first-in-first-out queue per coin across every
// wallet (the tax agency's criterion), or one per wallet.
enum class TTaxScope { Global, Wallet };
// What a transfer's network fee does: its coins leave the books at their cost, or it is a
// disposal valued at the coin's last price.
enum class TTaxFees { Leave, Dispose };

QString scopeName(TTaxScope scope); // "global", "wallet"
QString feesName(TTaxFees fees);    // "leave", "dispose"
std::optional<TTaxScope> parseScope(const QString& name);
std::optional<TTaxFees> parseFees(const QString& name);

// A third party that keeps coins of the user abroad, as the Modelo 721 names it.
struct TTaxCustodian {
    QString name; // the user's name for it, unique in the list
    QString taxId;
    QString country;
    QString address;

    bool operator==(const TTaxCustodian&) const = default;
};

// The custodian of a custodial wallet that names none.
inline const QString noCustodian = QStringLiteral("-");

// The options of the tax view and the user's own amounts, marks and prices, as the window
// keeps them in table "taxsettings" (one key and value per row).
struct TTaxSettings {
    TTaxScope scope = TTaxScope::Global;
    TTaxFees fees = TTaxFees::Leave;
    // Money by calendar year: gains and losses from other transmissions, net capital income,
    // and losses still pending from years before the records (usable from the next year).
    std::map<int, double> otherGains;
    std::map<int, double> otherIncome;
    std::map<int, double> priorLoss;
    // Wallet keys whose coins a third party keeps abroad (for Modelo 721) without naming who.
    std::set<QString> custodial;
    // The user's custodians by name, and the custodian of each custodial wallet that names
    // one (wallet key -> custodian name). A wallet named here is custodial too; setCustodian
    // keeps a key in one of the two only.
    std::map<QString, TTaxCustodian> custodians;
    std::map<QString, QString> walletCustodian;
    // The value declared in the Modelo 721 filed for a year (the filings of a year added up).
    std::map<int, double> m721Filed;
    // Price of one unit on 31 December, by year and coin symbol.
    std::map<int, std::map<QString, double>> prices;

    bool operator==(const TTaxSettings&) const = default;

    // The 31-December price of a coin in a year, when the user gave one.
    std::optional<double> price(int year, const QString& symbol) const;
    // Whether a wallet is marked custodial abroad, by a mark or by naming its custodian.
    bool isCustodial(const QString& key) const;
    // The custodian a custodial wallet names, or noCustodian.
    QString custodianOf(const QString& key) const;
    // Marks a wallet custodial with a custodian (noCustodian or empty: the mark alone).
    void setCustodian(const QString& key, const QString& name);
    // The wallet is no longer custodial.
    void unmarkCustodial(const QString& key);
    // The latest filing for a year before `year`: that year and its value.
    std::optional<std::pair<int, double>> lastFiledBefore(int year) const;

    // "key^value" lines, keys in byte order: "scope", "fees", "other_gains:YEAR",
    // "other_income:YEAR", "prior_loss:YEAR", "custodial:WALLET_KEY" ("yes"),
    // "wallet_custodian:WALLET_KEY" (the custodian's name), "custodian:NAME" ("yes"),
    // "custodian_tax_id:NAME", "custodian_country:NAME", "custodian_address:NAME" (each written
    // when not empty), "m721_filed:YEAR", "price:YEAR:SYMBOL". A file of the first version
    // (without custodians and filings) reads the same. Throws TError when a text holds "^" or a
    // line break, or check() fails.
    QStringList lines() const;
    // Reads such lines; blank lines are skipped. Throws TError naming the line (counted from
    // 1) whose key is unknown or whose value does not parse, or naming what check() refuses.
    static TTaxSettings fromLines(const QStringList& lines);

    // The rules the stored settings keep: custodian names not empty, not "-" and not cut by
    // blanks at their ends; every wallet names a custodian of the list; no filed value below 0.
    // Throws TError naming the first fault.
    void check() const;
};

// The stored settings; the defaults when the table is empty.
TTaxSettings loadTaxSettings(TDatabaseConnector& db);
// Replaces every stored setting, in one transaction, after check().
void saveTaxSettings(TDatabaseConnector& db, const TTaxSettings& settings);

// The export file of the settings: prefix + "_tax.exp", one "key^value" line each, CR LF.
QString taxSettingsFileName(const QString& prefix);
// Its lines when it exists, checked; nothing when it does not (an import then keeps the
// stored settings). Throws TError naming the file and the line.
std::optional<TTaxSettings> readTaxSettingsFile(const QString& prefix);
