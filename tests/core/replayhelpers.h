#pragma once

#include "storage/stores.h"

#include <QString>
#include <QStringList>

// Every stored row of the derived tables, each value exactly as stored (no read-back
// rounding), so two replays can be compared to the last bit.
QStringList derivedRows(TStores& stores);

// A compact, readable form of a wallet's history and the lots of every key, for golden files.
QString describeDerived(TStores& stores);
