#pragma once

// The replay of 100,000 movements over 50 wallets beside the bare SQLite writer of
// barewriter.h, interleaved, best of `rounds` each; prints both times and their ratio.
void benchReplayRatio(int rounds);
