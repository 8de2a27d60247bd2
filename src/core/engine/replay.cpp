#include "replay.h"

#include "app/services.h"

void RecomputeBalances() {
    TTransaction tx(connector());
    RecomputeBalancesByStatements();
    tx.commit();
}
