#pragma once

// Times the main window's lower grid on one wallet with 100,000 history lines: filling its
// model, and selecting the wallet in the window and painting the grid (offscreen). Prints
// the figures on stdout. Works in a temporary directory; creates a QApplication when the
// caller has none.
void benchLowerGrid();
