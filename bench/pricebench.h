#pragma once

// Times the main window with 30 wallets of 30 coins whose prices are due, against a local
// market-data service that answers each request after 200 ms: how long until every price is
// in the grid, and the longest the event loop went without turning meanwhile. Once with
// Kraken (one batch request) and once with Coinbase (one request per pair). Prints the
// figures on stdout. Works in a temporary directory; needs a QApplication.
void benchPrices();
