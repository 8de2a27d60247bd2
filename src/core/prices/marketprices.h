#pragma once

#include <QString>

#include <optional>

// Market prices of the coins: the services that give them (providers.h), the requests
// (download.h), what is stored of them (pricestore.h) and the service that keeps them
// current (priceservice.h).

// A coin's prices are asked for again once more than this many days have passed since the
// last attempt (86.4 s).
inline constexpr double priceRefreshInterval = 0.001;
// A price older than this many days is shown as stale.
inline constexpr double stalePriceAge = 1.0;

class TCrypto;
class TDatabaseConnector;

// The price a coin is shown with: the last price received for its symbol in the configured
// currency, or, when none was ever received, the price stored in the coin's row.
struct TCoinQuote {
    double price = 0;
    bool received = false; // a price received from a service, with its time and source
    double pricedate = 0;  // day count
    QString source;
    // Not received, or received more than stalePriceAge before `now`.
    bool stale(double now) const { return !received || !(now - pricedate <= stalePriceAge); }
};
TCoinQuote CoinQuote(TDatabaseConnector& db, const TCrypto& crypto);

// How old a price received at day count `pricedate` is at `now`: "45 s", "12 min", "3 h",
// "2 d".
QString priceAgeText(double pricedate, double now);

// How far a typed price of one coin is from the coin's market price, in percent of the market
// price: positive above it, negative below. Nothing when no price is typed (0 or less) or there
// is no market price above 0 to compare with.
std::optional<double> priceDifferencePercent(double typedPrice, std::optional<double> marketPrice);
