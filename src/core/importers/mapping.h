#pragma once

// What previewing and storing an import share: turning source rows into movements against what
// the stored data already holds.

#include "app/errors.h"
#include "importer.h"
#include "sourcerows.h"
#include "storage/wallets.h"
#include "values.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>
#include <QString>

#include <vector>

class TStores;

namespace importmapping {

// The key under which a row's id is recorded as imported.
QString joinKey(const QString& exchange, const QString& id);
// Coins as the preview shows them: to 8 decimals, as exchanges write them.
QString unitsShown(double x);
QString unitsText(const TAmount& a);
// The first name among a row's coins that a wallet cannot hold, or empty.
QString unusableSymbol(const TSourceRow& source);
// The preview's text of one movement, in the interface's language.
QString describe(const TMovement& m, const QString& money, const TImportTexts& texts);

// Everything the preview needs to know of the stored data, read once.
struct TStored {
    QHash<QString, int> coinBySymbol; // symbol -> crypto_id (the lowest id of that symbol)
    QHash<int, QString> symbolOfCoin; // crypto_id -> symbol
    QHash<QString, int> walletCoin;   // registered key -> crypto_id
    QSet<QString> imported;           // joinKey of every row recorded whose movements are stored
};

TStored readStored(TStores& stores);

// Throws TError unless `key` is a registered wallet of `symbol`; `givenFor` names what the user
// gave it for ("BTC", "kraken:BTC").
void checkWalletHolds(const TStored& stored, const QString& key, const QString& symbol,
                      const QString& givenFor);

class TMapper {
public:
    TMapper(const TImportOptions& options, const TStored& stored, TImportPreview& preview)
        : options_(options), stored_(stored), preview_(preview) {}

    // The wallet that keeps a coin of an exchange: the user's mapping, else "<exchange>:<SYMBOL>".
    QString walletFor(const QString& exchange, const QString& symbol) {
        QString key = exchange + QLatin1Char(':') + symbol;
        if (!options_.wallets.isEmpty()) {
            QString mapped = options_.wallets.value(key, options_.wallets.value(symbol));
            if (!mapped.isEmpty()) {
                return mapped;
            }
        }
        if (const auto it = stored_.walletCoin.constFind(key); it != stored_.walletCoin.constEnd()) {
            if (stored_.symbolOfCoin.value(it.value()) != symbol) {
                throw TError(QCoreApplication::translate(
                                 "TImport", "The wallet \"%1\" holds %2, not %3: map %3 to another wallet.")
                                 .arg(key, heldCoin(it.value()), symbol));
            }
        } else if (!needed_.contains(key)) {
            needed_.insert(key, {key, exchangeTitle(exchange) + QLatin1Char(' ') + symbol, symbol});
            neededOrder_.push_back(key);
        }
        return key;
    }

    // The wallet of a coin held outside the exchanges: where withdrawals that no deposit explains
    // go and deposits from outside come from.
    QString outsideWallet(const QString& symbol) {
        QString key = outsideKey(symbol);
        if (const auto it = stored_.walletCoin.constFind(key); it != stored_.walletCoin.constEnd()) {
            if (stored_.symbolOfCoin.value(it.value()) != symbol) {
                throw TError(QCoreApplication::translate("TImport", "The wallet \"%1\" holds %2, not %3.")
                                 .arg(key, heldCoin(it.value()), symbol));
            }
        } else if (!needed_.contains(key)) {
            needed_.insert(key, {key, QStringLiteral("Outside ") + symbol, symbol});
            neededOrder_.push_back(key);
        }
        return key;
    }

    // A registered wallet the user named for coins of `symbol`; throws TError unless it holds them.
    void checkWalletOf(const QString& key, const QString& symbol) const {
        checkWalletHolds(stored_, key, symbol, symbol);
    }

    // The wallets and coins that the new rows need and the data lacks: every wallet asked for
    // belongs to a row that became new.
    void collectNew() {
        QSet<QString> coins;
        for (const QString& key : neededOrder_) {
            const TNewWallet& w = needed_.value(key);
            preview_.newWallets.push_back(w);
            if (!stored_.coinBySymbol.contains(w.symbol) && !coins.contains(w.symbol)) {
                coins.insert(w.symbol);
                preview_.newCoins.push_back({w.symbol, coinNameFor(w.symbol)});
            }
        }
    }

    const TImportOptions& options() const { return options_; }
    // The preview's texts, each translated once for all its rows.
    const TImportTexts& texts() const { return texts_; }
    QString translated(const char* source) const { return texts_(source); }

private:
    // The symbol of a stored coin, for a message.
    QString heldCoin(int coin) const {
        const auto it = stored_.symbolOfCoin.constFind(coin);
        return it != stored_.symbolOfCoin.constEnd() ? it.value()
                                                     : QCoreApplication::translate("TImport", "another coin");
    }

    const TImportOptions& options_;
    const TStored& stored_;
    TImportPreview& preview_;
    QHash<QString, TNewWallet> needed_;
    std::vector<QString> neededOrder_;
    TImportTexts texts_;
};

// A trade: a purchase (money for a coin), a sale (a coin for money) or a swap (a coin for a
// coin: the sale of one and the purchase of the other at the same instant, both worth `value`).
void mapTrade(const TSourceRow& source, TPreviewRow& row, TMapper& mapper, const QString& money);

// An income in coins (type 3 or 4) into the exchange's wallet of the coin, valued by the file,
// else by the value the user typed, else by the day's close; without any it needs a price.
void mapIncome(const TSourceRow& source, TPreviewRow& row, TMapper& mapper, const QString& money);

// One end of a transfer waiting for the other.
struct TTransferEnd {
    size_t row;
    const TSourceRow* source;
    double units; // withdrawal: units sent (fees apart); deposit: units arrived
    double fee;   // withdrawal: fees in the same coin
    qint64 ms;
    bool paired = false;
};

// Pairs each withdrawal with a deposit of the same coin that follows it within the window
// into one transfer. Other withdrawals go to the coin's outside wallet; other deposits become
// what the user chose for them (TImportOptions).

void mapTransfers(std::vector<TTransferEnd>& withdrawals, std::vector<TTransferEnd>& deposits,
                  TImportPreview& preview, TMapper& mapper, const QString& money);
// A deposit that no withdrawal explains, as the user chose (TImportOptions): bought elsewhere
// (a purchase into the coin's outside wallet, by default at cost 0 when it arrived, then the
// transfer in), sent from one of the user's wallets, received as income, or left out.
void mapDepositFromOutside(const TSourceRow& source, TPreviewRow& row, double units, TMapper& mapper,
                           const QString& money);

// Every wallet a mapping names exists and holds the mapping's coin; throws TError otherwise.
void checkMappings(const TImportOptions& options, const TStored& stored);

} // namespace importmapping
