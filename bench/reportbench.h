#pragma once

// Builds and writes the report, with every wallet's history lines, of 100,000 movements over
// 50 wallets, and prints how long that took.
void benchReport();
