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
    // Wallet keys whose coins a third party keeps abroad (for Modelo 721).
    std::set<QString> custodial;
    // Price of one unit on 31 December, by year and coin symbol.
    std::map<int, std::map<QString, double>> prices;

    bool operator==(const TTaxSettings&) const = default;

    // The 31-December price of a coin in a year, when the user gave one.
    std::optional<double> price(int year, const QString& symbol) const;

    // "key^value" lines, keys in byte order: "scope", "fees", "other_gains:YEAR",
    // "other_income:YEAR", "prior_loss:YEAR", "custodial:WALLET_KEY", "price:YEAR:SYMBOL".
    // Throws TError when a wallet key or symbol holds "^" or a line break.
    QStringList lines() const;
    // Reads such lines; blank lines are skipped. Throws TError naming the line (counted from
    // 1) whose key is unknown or whose value does not parse.
    static TTaxSettings fromLines(const QStringList& lines);
};

// The stored settings; the defaults when the table is empty.
TTaxSettings loadTaxSettings(TDatabaseConnector& db);
// Replaces every stored setting, in one transaction.
void saveTaxSettings(TDatabaseConnector& db, const TTaxSettings& settings);

// The export file of the settings: prefix + "_tax.exp", one "key^value" line each, CR LF.
QString taxSettingsFileName(const QString& prefix);
// Its lines when it exists, checked; nothing when it does not (an import then keeps the
// stored settings). Throws TError naming the file and the line.
std::optional<TTaxSettings> readTaxSettingsFile(const QString& prefix);
