#include "cleardata.h"

#include "storage/stores.h"

void ClearData(TStores& stores) {
    TTransaction tx(stores.connector);
    stores.movements.DeleteAll();
    stores.wallets.DeleteAll();
    stores.cryptos.DeleteAll();
    tx.commit();
}

TDataCounts countData(TDatabaseConnector& db) {
    TResultSet counts = db.openQuery(
        QStringLiteral("select (select count(*) from cryptocurrency), (select count(*) from wallets), "
                       "(select count(*) from moves)"));
    return {static_cast<int>(counts.field(0).asInteger()), static_cast<int>(counts.field(1).asInteger()),
            static_cast<int>(counts.field(2).asInteger())};
}
