#pragma once

#include <QString>

class TMovement;

// Coins a registered wallet holds at a date-time (a day count): what the replay would leave in
// its lots after every movement up to and including that moment, leaving out the movement
// `exceptMoveId` (the one being edited; 0 leaves out nothing). As in the replay, a wallet
// never gives more than it holds, and keys that are not registered share one holding.
// Reads the stored movements, not the derived tables, so it holds before the next replay too.
double walletBalanceAt(const QString& pk, double dayCount, int exceptMoveId = 0);

// The coins a movement takes out of its origin: a sale's coins, or a transfer's coins sent
// plus its fee; 0 for a purchase.
double coinsLeaving(const TMovement& movement);
