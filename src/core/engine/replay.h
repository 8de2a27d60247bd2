#pragma once

// Throws away the derived lots and history lines and replays every movement in date order.
// Runs in one transaction: when it fails, the previous derived data stays as it was and the
// error reaches the caller. Calls processPendingEvents() at most every ~50 ms.
void RecomputeBalances();
