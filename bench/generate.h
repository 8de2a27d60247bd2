#pragma once

#include <QString>

// Writes the three export files (prefix + "_cryp.exp", "_wall.exp", "_movs.exp") of a seeded
// history: about 60% purchases, 25% sales and 15% transfers over `wallets` wallets, spread over
// ten years from day 40000.
void writeMixedHistory(const QString& prefix, int movements, int wallets, unsigned seed);

// Writes "config.cfg" in the current directory with market prices off and reloads the
// configuration, so a benchmark never waits on the network.
void writeOfflineConfig();

// One wallet: `buys` purchases, then `sales` small sales that eat the queue from the front.
void writeLongQueue(const QString& prefix, int buys, int sales);
