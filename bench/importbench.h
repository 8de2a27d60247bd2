#pragma once

// Generates a Kraken ledgers.csv of `rows` lines (purchases, sales, swaps, deposits,
// withdrawals and staking rewards), reads, maps, stores and replays it, and prints how long
// each step took. Returns the total in seconds.
double benchExchangeImport(int rows = 100'000);
