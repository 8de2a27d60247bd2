#pragma once

#include "prices/marketprices.h"
#include "storage/fifo.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

class TStores;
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
    // Market prices are on and the coin takes them and has one; without, the three market
    // figures are 0 and shown as none.
    bool hasMarketPrice = false;
    double marketPrice = 0; // one coin, in the configured currency
    double marketValue = 0; // balance x price
    double profit = 0;      // market value - book value
    // Where the price comes from: a price received from a market-data service (with the day
    // count it was received and the service's name), or else the price stored in the coin's row.
    bool priceReceived = false;
    double pricedate = 0;
    QString priceSource = {};

    // The line has a market price that is stale at day count `now`: one never received (the
    // coin's stored price), or one received more than stalePriceAge before (TCoinQuote::stale).
    // A line without a market price has none to be stale.
    bool priceStale(double now) const;
};

struct TWalletSummary {
    std::vector<TWalletSummaryLine> lines;
    double totalValue = 0;
    double totalMarketValue = 0;
    double totalProfit = 0;

    // Sets the totals to the sums over the lines, whatever they held before: after lines were
    // replaced, the totals follow them. A line without a market price adds 0 to the market
    // totals.
    void addUpTotals();
};

enum class TSummaryPrices {
    Market,   // each coin's last known market price (nothing is asked of the market here)
    BookOnly, // balances and book values only
};

// Every wallet in key order that `include` accepts (all when it is empty), then the totals.
// Each coin that takes market prices has its last known price (nothing is asked of the market
// here): the last price received, or else the one stored in its row. It has none while market
// prices are off in the configuration, or when none was ever had for it (none received and
// none stored); the wallets of one coin all have its price or all have none.
TWalletSummary walletSummary(TStores& stores, TSummaryPrices prices,
                             const std::function<bool(const TWallet&)>& include = {});

// A wallet's lots and the price of one coin they are valued at, by the same rule as the
// summary: without one the lots have no market value.
struct TWalletLots {
    TFifoList lots;
    double marketPrice = 0;
    bool hasMarketPrice = false;
};
TWalletLots walletLots(TStores& stores, const QString& pk);

// A lot valued at the price of one coin.
double lotMarketValue(const TFifo& lot, double marketPrice);
// Its market value minus its book value.
double lotProfit(const TFifo& lot, double marketPrice);
