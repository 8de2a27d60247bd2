#pragma once

#include <QString>

#include <optional>

class TMovement;
class TStores;

// Coins a registered wallet holds at a date-time (a day count): what the replay would leave in
// its lots after every movement up to and including that moment, leaving out the movement
// `exceptMoveId` (the one being edited; 0 leaves out nothing). As in the replay, a wallet
// never gives more than it holds, and keys that are not registered share one holding.
// Read from the replay's history lines when they are those of the stored movements, else from
// the stored movements themselves, so that it holds before the next replay too.
double walletBalanceAt(TStores& stores, const QString& pk, double dayCount, int exceptMoveId = 0);

// The coins a movement takes out of its origin: a sale's coins, or a transfer's coins sent
// plus its fee; 0 for a purchase.
double coinsLeaving(const TMovement& movement);

// True when the movement takes out more coins than `held`, compared as they are stored.
bool takesMoreThanHeld(const TMovement& movement, double held);

// What its origin holds at a movement's date-time (without the stored movement of its id, the
// one being edited) and what the movement takes out, when that is more: the movement can be
// stored, but the user is told first.
struct TOverdraw {
    double held = 0;
    double leaving = 0;
};
std::optional<TOverdraw> overdrawOf(TStores& stores, const TMovement& movement);
