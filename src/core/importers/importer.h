#pragma once

#include "formats.h"
#include "storage/movements.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class TDatabaseConnector;
class TStores;

// Bringing the history of an exchange in from the files it lets its users download: read the
// files (readImportFiles), see what they would become (previewImport), store that
// (storeImport). Reading and previewing change nothing.

// The close of a coin on a day in a currency, when the price history knows it.
using TCloseLookup =
    std::function<std::optional<double>(const QString& symbol, const QString& currency, QDate day)>;
// The lookup the window and the command line use.
TCloseLookup defaultCloseLookup(TDatabaseConnector& db);

struct TImportFile {
    QString name;
    TImportFormat format = TImportFormat::Generic;
    QString formatName;
    int rows = 0;
};

struct TImportBatch {
    std::vector<TImportFile> files;
    std::vector<TSourceRow> rows; // of every file, in date order
    QStringList notes;            // what the user should know about the files as a whole
};

// Reads every file; with `format` given, every file is read as that format. Throws TError
// naming the file (and the line) that cannot be read, or whose row carries a value no movement
// can (a negative fee, an amount out of range, coins stored as 0, a date out of range, a fee
// without its coin); then nothing has been read.
TImportBatch readImportFiles(const QStringList& files, std::optional<TImportFormat> format = std::nullopt);

// What becomes of a deposit of coins that no withdrawal in the files explains.
struct TDepositChoice {
    enum Kind {
        BoughtElsewhere, // bought outside at `boughtAt` for `cost`, then sent in
        FromWallet,      // sent from the registered wallet `wallet`
        Income,          // received as income (type `incomeType`, 3 or 4)
        Skip,            // left out
    };
    Kind kind = BoughtElsewhere;
    QString wallet;
    QDateTime boughtAt; // invalid: at the deposit
    double cost = 0;    // in money; 0 with boughtAt invalid: the cost is not known
    int incomeType = TMovement::SavingsIncome;
};

// What a deposit from outside becomes when the user chose nothing for it.
enum class TDepositDefault { ZeroCost, Income, Skip };

struct TImportOptions {
    QString money; // the currency that counts as money; empty: the configured one
    // Coins kept in the user's own wallets: "BTC" (any exchange) or "kraken:BTC" -> wallet key.
    QHash<QString, QString> wallets;
    TCloseLookup closeLookup;
    // Money values the user typed for trades and incomes that need one, by TPreviewRow::key.
    QHash<QString, double> typedValues;
    // Deposits from outside: the user's choice by TPreviewRow::key; else the wallet the coins of
    // a symbol came from ("BTC" -> key); else `deposits`.
    QHash<QString, TDepositChoice> depositChoices;
    QHash<QString, QString> depositsFrom;
    TDepositDefault deposits = TDepositDefault::ZeroCost;
};

// Reads "SYMBOL=KEY" into options.depositsFrom; throws TError when it is not of that form.
void addDepositOrigin(TImportOptions& options, const QString& mapping);
// Reads "SYMBOL@YYYY-MM-DD=PRICE" (money per coin) into `prices`; throws TError otherwise.
void addTypedPrice(QHash<QString, double>& prices, const QString& text);
// The lookup that takes a typed price ("SYMBOL@YYYY-MM-DD") before asking `stored`.
TCloseLookup withTypedPrices(QHash<QString, double> prices, TCloseLookup stored);

// Reads "SYMBOL=KEY" or "exchange:SYMBOL=KEY" into the options; throws TError when it is not
// of that form.
void addWalletMapping(TImportOptions& options, const QString& mapping);

enum class TImportStatus { New, AlreadyImported, Skipped, NeedsPrice };

// One row of the preview: what the file says and the movements it becomes.
struct TPreviewRow {
    QString file;
    int line = 0;
    QString exchange;
    QStringList externalIds;
    QString key;         // exchange and first id: where a typed value goes
    double datetime = 0; // local day count
    QString kind;        // buy, sale, swap, transfer, withdrawal, deposit, or the file's own word
    QString coins, amounts, fee;
    std::vector<TMovement> movements; // without ids until stored
    QString movementsText;
    TImportStatus status = TImportStatus::Skipped;
    QString reason;   // why skipped, or what the row needs or should be told
    int partner = -1; // a deposit that is the other end of a withdrawal's transfer: that row
    // A deposit that no withdrawal explains: the user may say where its coins came from.
    bool fromOutside = false;
    QString symbol; // of the coins deposited, for that choice
};

struct TNewCoin {
    QString symbol, name;
};
struct TNewWallet {
    QString key, name, symbol;
};

struct TImportPreview {
    std::vector<TImportFile> files;
    std::vector<TPreviewRow> rows;
    QStringList notes;
    QString money;
    std::vector<TNewCoin> newCoins;     // coins the catalog lacks
    std::vector<TNewWallet> newWallets; // wallets registered when stored
    int count(TImportStatus status) const;
    // The movements of the new rows: what storeImport adds.
    int movementCount() const;
};

// What the rows would become against the stored data: new rows with their movements, rows
// imported before, skipped rows and trades that need a money value. Throws TError when a
// wallet mapping names no wallet of that coin, a wallet the import would register exists
// with another coin, or a row's movements would carry a value out of range (negative, or
// kAmountLimit or more: a fee's share of the price over a tiny amount), naming its file and line.
TImportPreview previewImport(TStores& stores, const TImportBatch& batch, const TImportOptions& options);

struct TImportResult {
    int rows = 0;
    int movements = 0;
    int wallets = 0;
    int coins = 0;
};

// Adds the missing coins and wallets, the movements of every new row and the record of the
// rows imported, in one transaction; the book's import replays them in it. Rows recorded
// meanwhile are left out. On any error nothing is stored.
TImportResult storeImport(TStores& stores, const TImportPreview& preview);

// "new", "already imported", "skipped: <reason>", "needs a price", in the interface's language.
QString statusText(const TPreviewRow& row);
// The row's kind as the import window shows it: the program's own words ("buy", "transfer"...)
// in the interface's language, the file's own word as the file writes it. TPreviewRow::kind
// itself stays English: the concepts of the movements are made of it.
QString kindText(const TPreviewRow& row);
