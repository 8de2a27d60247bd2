#pragma once

#include "storage/fifo.h"

#include <QString>

#include <functional>
#include <vector>

class TWallet;

// What the user's wallets hold and are worth: the figures of the main window's wallet grid
// and of the command line's balances.

// One wallet's figures.
struct TWalletSummaryLine {
    QString wallet_pk;
    QString wallet_name;
    QString crypto_short; // the coin's symbol; empty when its row is missing
    double balance = 0;   // coins held: the sum of the wallet's lots
    double value = 0;     // book value held
    // The coin takes market prices and has them; without them the three market figures are 0.
    bool hasMarketPrice = false;
    double marketPrice = 0; // one coin, in the configured currency
    double marketValue = 0; // balance x price
    double profit = 0;      // market value - book value
};

struct TWalletSummary {
    std::vector<TWalletSummaryLine> lines;
    double totalValue = 0;
    double totalMarketValue = 0;
    double totalProfit = 0;
};

enum class TSummaryPrices {
    Market,   // each coin's market price, fetched first when due
    BookOnly, // balances and book values only; nothing is fetched
};

// Every wallet in key order that `include` accepts (all when it is empty), then the totals.
// With market prices each coin is refreshed when due (which may ask the market-data service),
// and a coin that takes no market prices, or whose request failed, has none.
TWalletSummary walletSummary(TSummaryPrices prices, const std::function<bool(const TWallet&)>& include = {});

// A wallet's lots and the price of one coin they are valued at: the coin's market price
// whether or not it takes market prices (then the price stored in its row).
struct TWalletLots {
    TFifoList lots;
    double marketPrice = 0;
};
TWalletLots walletLots(const QString& pk);

// A lot valued at the price of one coin.
double lotMarketValue(const TFifo& lot, double marketPrice);
// Its market value minus its book value.
double lotProfit(const TFifo& lot, double marketPrice);
