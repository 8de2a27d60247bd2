#include "book.h"

#include "errors.h"
#include "format.h"
#include "prices/priceservice.h"
#include "reports/report.h"
#include "settings/cleardata.h"
#include "settings/exchange.h"

TBook::TBook(const QString& databaseFile, TOpenMode mode, QObject* parent)
    : QObject(parent), stores_(databaseFile, mode), replay_(stores_) {
    seenVersion_ = dataVersion();
}

TBook::~TBook() = default;

qint64 TBook::dataVersion() {
    return db().openQuery(QStringLiteral("pragma data_version")).field(0).asInteger();
}

template <typename Write> void TBook::apply(TBookChange change, bool fullReplay, const Write& write) {
    {
        TTransaction tx(db());
        write(change);
        if (fullReplay) {
            replay_.RecomputeBalances();
            change.everything = true;
        } else {
            const TBalanceUpdate update = replay_.UpdateBalances();
            change.everything = change.everything || update.full;
            change.wallets += update.wallets;
        }
        tx.commit();
    }
    Q_EMIT changed(change);
}

void TBook::requireWallet(const QString& key) {
    if (!stores_.wallets.Exists(key)) {
        throw TError(
            QStringLiteral("no wallet is registered under the key \"%1\"").arg(valueForMessage(key)));
    }
}

int TBook::saveMovement(TMovement movement) {
    return saveMovements({std::move(movement)}).front();
}

std::vector<int> TBook::saveMovements(std::vector<TMovement> movements) {
    for (const TMovement& movement : movements) {
        // the wallet the coins come from or go to is one of the user's
        const QString& key = TMovement::bringsCoins(movement.TypeCode()) ? movement.move_wallet_input
                                                                         : movement.move_wallet_output;
        if (movement.TypeCode() <= TMovement::Payment) {
            requireWallet(key);
        }
    }
    std::vector<int> ids;
    apply({}, false, [&](TBookChange& change) {
        for (TMovement& movement : movements) {
            stores_.movements.Save(movement);
            change.movements << movement.move_id;
            ids.push_back(movement.move_id);
        }
    });
    return ids;
}

void TBook::removeMovement(int id) {
    apply({}, false, [&](TBookChange& change) {
        if (!stores_.movements.Find(id)) {
            throw TError(QStringLiteral("there is no movement %1").arg(id));
        }
        stores_.movements.Delete(id);
        change.movements << id;
    });
}

int TBook::saveCrypto(TCrypto crypto) {
    apply({}, false, [&](TBookChange& change) {
        stores_.cryptos.Save(crypto);
        change.coins << crypto.crypto_id;
    });
    return crypto.crypto_id;
}

void TBook::setCryptoUseSync(int id, bool useSync) {
    apply({}, false, [&](TBookChange& change) {
        stores_.cryptos.SetUseSync(id, useSync);
        change.coins << id;
    });
}

void TBook::saveWallet(const TWallet& wallet) {
    apply({}, false, [&](TBookChange& change) {
        stores_.wallets.Save(wallet);
        change.walletRows = true;
        change.wallets << wallet.wallet_pk;
        change.coins << wallet.wallet_crypto;
    });
}

void TBook::removeWallet(const QString& pk) {
    apply({}, false, [&](TBookChange& change) {
        stores_.wallets.Delete(pk);
        change.walletRows = true;
        change.wallets << pk;
    });
}

void TBook::importFiles(const QString& prefix) {
    apply({}, true, [&](TBookChange& change) {
        ImportData(stores_, prefix);
        change.taxSettings = true;
    });
}

void TBook::exportFiles(const QString& prefix) {
    ExportData(stores_, prefix);
}

TImportResult TBook::importExchangeRows(const TImportPreview& preview) {
    TImportResult result;
    // The rows and the replay in one transaction: a replay that fails leaves nothing imported.
    apply({}, true, [&](TBookChange&) { result = storeImport(stores_, preview); });
    return result;
}

void TBook::clear() {
    apply({}, true, [&](TBookChange&) { ClearData(stores_); });
}

TTaxSettings TBook::taxSettings() {
    return loadTaxSettings(db());
}

void TBook::setTaxSettings(const TTaxSettings& settings) {
    saveTaxSettings(db(), settings);
    TBookChange change;
    change.taxSettings = true;
    Q_EMIT changed(change);
}

void TBook::storePrices(const std::vector<TReceivedPrice>& prices) {
    StorePrices(db(), prices);
    TBookChange change;
    change.prices = true;
    Q_EMIT changed(change);
}

std::optional<double> TBook::dailyClose(const QString& walletKey, QDate day) {
    if (!stores_.wallets.Exists(walletKey)) {
        return std::nullopt;
    }
    const TCrypto coin = stores_.cryptos.Load(stores_.wallets.Load(walletKey).wallet_crypto);
    return DailyClose(db(), marketSymbol(coin.crypto_short), configuredCurrency(), day);
}

TPriceService* TBook::makePriceService(QObject* parent) {
    auto* service = new TPriceService(
        stores_, [this](const std::vector<TReceivedPrice>& prices) { storePrices(prices); }, parent);
    priceService_ = service;
    return service;
}

TPriceService* TBook::priceService() const {
    return priceService_;
}

void TBook::recompute() {
    replay_.RecomputeBalances();
    TBookChange change;
    change.everything = true;
    Q_EMIT changed(change);
}

void TBook::produceReport(const TReportOptions& options, const QString& path) {
    TReportPeriod::of(options.from, options.to);
    QStringList lines;
    {
        // The document shows what this replay left: another program changes nothing in between.
        TTransaction snapshot(db());
        replay_.RecomputeBalances();
        lines = buildReport(stores_, options);
        snapshot.commit();
    }
    saveReport(lines, path);
}

bool TBook::catchUpWithOtherPrograms() {
    const qint64 version = dataVersion();
    if (version == seenVersion_) {
        return false;
    }
    seenVersion_ = version;
    recompute();
    return true;
}
