#pragma once

#include <string>

struct sqlite3;

// What a replay cannot go below: the same reads of the movements and the same row writes as
// RecomputeBalances (every history line of a registered wallet and every final lot, prepared
// statements, one transaction, the lot queues in memory), with SQLite's C interface alone,
// constant description texts and no rounding of stored figures.
struct TBareCounts {
    long long lines = 0;
    long long lots = 0;
};

// Opens the file as the program's connection does (no locking by SQLite, one thread) and with
// the page cache it uses (`cacheSize`, the value of its PRAGMA cache_size).
sqlite3* openBareWriter(const std::string& file, long long cacheSize);
TBareCounts bareReplay(sqlite3* db);
