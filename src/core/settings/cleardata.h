#pragma once

class TDatabaseConnector;
class TStores;

// Empties the movements, the wallets and the coins, in one transaction: a failure half-way
// leaves all three as they were. The catalog of coins is not seeded again; the derived lots
// and history lines stay until the next replay.
void ClearData(TStores& stores);

// How many coins, wallets and movements the data holds: what clearing removes, an export
// writes and an import has left.
struct TDataCounts {
    int coins = 0;
    int wallets = 0;
    int movements = 0;
    bool operator==(const TDataCounts&) const = default;
};
TDataCounts countData(TDatabaseConnector& db);
