// The new rows of a preview stored: coins, wallets, movements and the record of the rows.
#include "importer.h"
#include "mapping.h"

#include "app/datetime.h"
#include "app/errors.h"
#include "app/events.h"
#include "app/format.h"
#include "app/logging.h"
#include "storage/stores.h"

#include <QCoreApplication>
#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>

using namespace importmapping;

namespace {

// Stores everything in one transaction, committed only when each step has gone through. The stored
// data is read afresh instead of being taken from the preview, so that coins, wallets and rows
// added since then are not added twice.
TImportResult storeRows(TStores& stores, const TImportPreview& preview) {
    TImportResult result;
    TDatabaseConnector& db = stores.connector;
    TTransaction tx(db);
    const TStored stored = readStored(stores);

    // A copy that grows with the coins saved below, so that the new wallets find the ids of old
    // and new coins in one place.
    QHash<QString, int> coins = stored.coinBySymbol;
    for (const TNewCoin& c : preview.newCoins) {
        if (coins.contains(c.symbol)) {
            continue;
        }
        TCrypto coin;
        coin.crypto_name = c.name;
        coin.crypto_short = c.symbol;
        stores.cryptos.Save(coin);
        coins.insert(c.symbol, coin.crypto_id);
        ++result.coins;
    }
    for (const TNewWallet& w : preview.newWallets) {
        // A wallet registered since the preview is used as it is, provided that it holds the same
        // coin. Otherwise the throw leaves before the commit.
        if (const auto it = stored.walletCoin.constFind(w.key); it != stored.walletCoin.constEnd()) {
            if (it.value() != coins.value(w.symbol)) {
                throw TError(
                    QCoreApplication::translate("TImport", "The wallet \"%1\" holds another coin than %2.")
                        .arg(w.key, w.symbol));
            }
            continue;
        }
        TWallet wallet;
        wallet.wallet_pk = w.key;
        wallet.wallet_name = w.name;
        // The coin has its id by now: collectNew lists every symbol of a new wallet that had no
        // stored coin, and the loop above saved those. Coins therefore go before wallets.
        wallet.wallet_crypto = coins.value(w.symbol);
        stores.wallets.Save(wallet);
        ++result.wallets;
    }

    // Movements first, so that a deposit can name the ids of its withdrawal's transfer.
    std::vector<QString> moveIds(preview.rows.size());
    std::vector<bool> store(preview.rows.size(), false);
    int next = stores.movements.NextId();
    for (size_t i = 0; i < preview.rows.size(); ++i) {
        const TPreviewRow& row = preview.rows[i];
        // A row with a partner has no movements saved for it; the loop after this one decides on
        // it.
        if (row.status != TImportStatus::New || row.partner >= 0) {
            continue;
        }
        bool recorded = false;
        // Checked again, as the row may have been imported after the preview was made.
        for (const QString& id : row.externalIds) {
            recorded = recorded || stored.imported.contains(joinKey(row.exchange, id));
        }
        if (recorded) {
            continue;
        }
        store[i] = true;
        QStringList ids;
        // A copy, since the movement gets its id here and the preview is const.
        for (TMovement m : row.movements) {
            // Goes by the id and not by a count: starting at 5000, events are first handled at
            // 6144, the next multiple of 2048.
            if (next % 2048 == 0) {
                processPendingEvents();
            }
            m.move_id = next++;
            stores.movements.Save(m);
            ids << QString::number(m.move_id);
            ++result.movements;
        }
        moveIds[i] = ids.join(QLatin1Char(','));
    }
    // A row with a partner is recorded only if the partner's movements were saved just now. This
    // takes a second pass because the partner may come later in the list.
    for (size_t i = 0; i < preview.rows.size(); ++i) {
        const TPreviewRow& row = preview.rows[i];
        store[i] = store[i] || (row.status == TImportStatus::New && row.partner >= 0 &&
                                store[static_cast<size_t>(row.partner)]);
    }
    const double now = sqlNumberPrecision(nowDayCount());
    // Replaces an earlier record of the same row: readStored leaves out records whose movements
    // are gone, so such a row can be imported again and meet its old record here.
    SQLite::Statement& record = db.prepared("insert or replace into importedrows (import_source, "
                                            "import_external_id, import_move_ids, import_datetime) "
                                            "values (?, ?, ?, ?)");
    for (size_t i = 0; i < preview.rows.size(); ++i) {
        if (!store[i]) {
            continue;
        }
        const TPreviewRow& row = preview.rows[i];
        const QString& ids = row.partner >= 0 ? moveIds[static_cast<size_t>(row.partner)] : moveIds[i];
        // Each id of the row gets a record with the same movement ids, for example "17,18", so
        // that any one of them identifies the row next time. The row still counts once in the
        // result.
        for (const QString& id : row.externalIds) {
            try {
                // SQLite refuses new bindings on a statement that has been stepped and not reset.
                record.reset();
                record.bind(1, row.exchange.toStdString());
                record.bind(2, id.toStdString());
                record.bind(3, ids.toStdString());
                record.bind(4, now);
                record.exec();
            } catch (const SQLite::Exception& e) {
                throw db.failure(e);
            }
        }
        ++result.rows;
    }
    tx.commit();
    return result;
}

} // namespace

TImportResult storeImport(TStores& stores, const TImportPreview& preview) {
    const TImportResult result = storeRows(stores, preview);
    qCDebug(lcImport) << "stored" << result.rows << "rows," << result.movements << "movements,"
                      << result.wallets << "wallets," << result.coins << "coins";
    return result;
}
