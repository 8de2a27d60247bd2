#pragma once

class TMovement;

// Throws away the derived lots and history lines and replays every movement in date order.
// Runs in one transaction: when it fails, the previous derived data stays as it was and the
// error reaches the caller. Calls processPendingEvents() at most every ~50 ms.
void RecomputeBalances();

// The same replay, one statement at a time through the record controllers and the wallet's
// stored lot operations. Slow; kept as the reference that RecomputeBalances must match row
// for row.
void RecomputeBalancesByStatements();
void ApplyBuy(const TMovement& m);
void ApplyTransfer(const TMovement& m);
void ApplySell(const TMovement& m);
