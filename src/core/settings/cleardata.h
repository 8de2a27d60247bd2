#pragma once

// Empties the movements, the wallets and the coins, in one transaction: a failure half-way
// leaves all three as they were. The catalog of coins is not seeded again; the derived lots
// and history lines stay until the next replay.
void ClearData();
