#pragma once

// Times a saved change from "Save" to the updated wallets grid (the main window, offscreen) on
// a generated history of `movements` movements over 50 wallets, beside the full replay: a
// purchase dated now into one wallet, an edit in the middle of a wallet's history that sends
// nothing to others, and a change that reaches every wallet. Prints the figures on stdout.
// Needs a QApplication.
void benchIncremental(int movements);
