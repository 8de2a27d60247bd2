#pragma once

#include "providers.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

class TStores;

// One day of the value chart: what the holdings cost (book value) and what they were worth
// at the day's close (market value), at the end of the day.
struct TValuePoint {
    QDate day;
    double bookValue = 0;
    std::optional<double> marketValue; // unknown when a coin held that day has no close
};

// The closes a chart needs: one pair over a run of days.
struct TCloseNeed {
    TPair pair;
    QDate from;
    QDate to;
};

// A coin of which no close is stored for any day before today that it was held (none came, or
// none was asked for): its stored current price stands in for those days.
struct TStoredPriceStandIn {
    TPair pair;
    double price = 0;
};

struct TValueHistory {
    std::vector<TValuePoint> points; // every day from the first history line to `today`
    std::vector<TCloseNeed> needs;   // the closes of the days before `today` it used or lacks
    std::vector<TStoredPriceStandIn> atStoredPrice; // coins valued at their stored price
};

// The value over time of one wallet (its key), or of every registered wallet (an empty key),
// read from the replayed history lines and the stored daily closes in `currency`. Today's
// market value uses the current price of each coin instead of a close, and so do the earlier
// days of a coin without any close stored for them (atStoredPrice); a coin with some closes
// leaves the days it lacks without a market value.
TValueHistory ValueOverTime(TStores& stores, const QString& walletPk, const QString& currency, QDate today);
