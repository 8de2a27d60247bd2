#include "cleardata.h"

#include "app/services.h"

void ClearData() {
    TTransaction tx(connector());
    movementsController->DeleteAll();
    walletController->DeleteAll();
    cryptoController->DeleteAll();
    tx.commit();
}
