#pragma once

#include "pricestore.h"
#include "providers.h"

#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>
#include <set>

class TDownloader;
class TStores;

// How a refresh of the current prices went.
struct TRefreshOutcome {
    QDateTime finishedAt;
    int asked = 0;        // pairs asked
    int received = 0;     // prices received and stored
    QStringList failures; // "BTC-EUR: HTTP status 404", one per pair without a price
    bool ok() const { return failures.isEmpty(); }
};

// Keeps the market prices of the program: asks the configured service for the current
// prices of the coins that take them, and fills the daily closes on demand. Every request
// runs on the calling thread's event loop; nothing here waits.
//
// With Kraken (the default), pairs Kraken does not list and days older than its history are
// asked of Coinbase. A failure keeps the last good price and its time; the coin's update date
// records every attempt, so a coin is asked at most once per priceRefreshInterval unless a
// refresh is forced.
class TPriceService final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TPriceService)
public:
    // Where the prices received go: the book's operation that stores them and tells the
    // windows. Without one they are stored in `stores` directly.
    using TPriceSink = std::function<void(const std::vector<TReceivedPrice>&)>;
    explicit TPriceService(TStores& stores, TPriceSink sink = {}, QObject* parent = nullptr);
    ~TPriceService() override;

    // Asks for the euro and dollar prices of every coin whose flag is set and, unless
    // forced, whose last attempt is more than priceRefreshInterval ago; coins of one symbol
    // are asked once. Does nothing (and returns false) when useMarketSync is off, when a
    // refresh is under way, or when no coin is due.
    bool refresh(bool force = false);
    bool refreshing() const { return pendingPairs_ > 0; }

    using TFillDone = std::function<void(bool complete)>;
    // Asks for the closes of the pair on the days of [from, to] that the table lacks (never
    // today or later, whose close is not final), stores them and then calls `done` (from the
    // event loop) with whether every day is now known or known to have no market. Nothing is
    // asked when useMarketSync is off.
    void fillDailyCloses(const TPair& pair, QDate from, QDate to, TFillDone done = {});


Q_SIGNALS:
    void refreshStarted(int pairs);
    // Stored prices changed; emitted once for the answers that arrive together.
    void pricesChanged();
    void refreshFinished(const TRefreshOutcome& outcome);
    void closesChanged(const TPair& pair);

private:
    struct TFill {
        QDate from;
        QDate to;
        TFillDone done;
    };
    void useConfiguredProviders();
    // Stores the prices received since the last time in one transaction, then tells.
    void storeReceived();
    void onPrice(const TPriceAnswer& answer, const QString& source, bool fromFallback);
    void startFill(const TPair& pair, TFill fill);
    void endFill(const TPair& pair, bool complete, const TFillDone& done);

    TStores& stores_;
    TPriceSink sink_;
    TDownloader* downloader_;
    std::unique_ptr<TPriceProvider> primary_;
    std::unique_ptr<TPriceProvider> fallback_; // Coinbase behind Kraken
    QString providerKey_;
    int pendingPairs_ = 0;
    TRefreshOutcome outcome_;
    QTimer changed_;
    std::vector<TReceivedPrice> received_;
    std::set<TPair> filling_;
    std::map<TPair, std::vector<TFill>> waitingFills_;
};
