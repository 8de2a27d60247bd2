#include "cleardata.h"

#include "app/services.h"

void ClearData() {
    TTransaction tx(connector());
    movementsController->DeleteAll();
    walletController->DeleteAll();
    cryptoController->DeleteAll();
    tx.commit();
}

TDataCounts countData() {
    TResultSet counts = connector().openQuery(
        QStringLiteral("select (select count(*) from cryptocurrency), (select count(*) from wallets), "
                       "(select count(*) from moves)"));
    return {static_cast<int>(counts.field(0).asInteger()), static_cast<int>(counts.field(1).asInteger()),
            static_cast<int>(counts.field(2).asInteger())};
}
