#include "priceservice.h"

#include "app/datetime.h"
#include "app/logging.h"
#include "download.h"
#include "marketprices.h"
#include "pricestore.h"
#include "settings/config.h"
#include "storage/stores.h"

#include <algorithm>

TPriceService::TPriceService(TStores& stores, TPriceSink sink, QObject* parent)
    : QObject(parent), stores_(stores), sink_(std::move(sink)), downloader_(new TDownloader(this)) {
    changed_.setSingleShot(true);
    changed_.setInterval(0);
    connect(&changed_, &QTimer::timeout, this, &TPriceService::storeReceived);
}

TPriceService::~TPriceService() {
    // The requests under way go first: their callbacks reach the providers.
    delete downloader_;
    if (!received_.empty()) {
        try {
            // stored without telling anyone: whoever listened may be going too
            StorePrices(stores_.connector, received_);
        } catch (const std::exception&) {
            // the database went first: nothing can be kept then
        }
    }
}

void TPriceService::useConfiguredProviders() {
    const TProviderKind kind = configuredProviderKind();
    const QString key = QString::number(static_cast<int>(kind)) + getConfig().marketDataUrl();
    // Providers with requests under way stay until those are answered.
    if (primary_ && (key == providerKey_ || downloader_->pending() > 0)) {
        return;
    }
    providerKey_ = key;
    primary_ = makeProvider(kind, *downloader_);
    fallback_ = kind == TProviderKind::Kraken ? makeProvider(TProviderKind::Coinbase, *downloader_) : nullptr;
}

void TPriceService::storeReceived() {
    if (sink_) {
        sink_(received_);
    } else {
        StorePrices(stores_.connector, received_);
    }
    received_.clear();
    Q_EMIT pricesChanged();
}

bool TPriceService::refresh(bool force) {
    if (refreshing() || !getConfig().useMarketSync()) {
        return false;
    }
    const double now = nowDayCount();
    std::set<QString> symbols;
    QList<int> attempted;
    for (const auto& coin : stores_.cryptos.List()) {
        const QString symbol = marketSymbol(coin->crypto_short);
        // A date in the future or one that is not a number is not due either.
        if (!coin->crypto_usesync || symbol.isEmpty() ||
            (!force && !(now - coin->crypto_updatedate > priceRefreshInterval))) {
            continue;
        }
        symbols.insert(symbol);
        attempted.append(coin->crypto_id);
    }
    if (symbols.empty()) {
        return false;
    }
    // The attempt is recorded before any answer, so the interval holds whatever comes back.
    stores_.cryptos.SetUpdateDate(attempted, now);

    useConfiguredProviders();
    QList<TPair> pairs;
    for (const QString& symbol : symbols) {
        pairs.append({symbol, euro});
        pairs.append({symbol, dollar});
    }
    outcome_ = {};
    outcome_.asked = static_cast<int>(pairs.size());
    pendingPairs_ = outcome_.asked;
    qCDebug(lcPrices).noquote() << "asking" << primary_->name() << "for" << pairs.size() << "prices";
    Q_EMIT refreshStarted(outcome_.asked);
    primary_->fetchCurrent(pairs, [this, source = primary_->name()](const TPriceAnswer& answer) {
        onPrice(answer, source, false);
    });
    return true;
}

void TPriceService::onPrice(const TPriceAnswer& answer, const QString& source, bool fromFallback) {
    if (answer.price) {
        // Answers that arrive together are stored together: one commit, one repaint.
        received_.push_back({answer.pair, *answer.price, nowDayCount(), source});
        ++outcome_.received;
        changed_.start();
    } else if (answer.unlisted && !fromFallback && fallback_) {
        fallback_->fetchCurrent({answer.pair}, [this, name = fallback_->name()](const TPriceAnswer& next) {
            onPrice(next, name, true);
        });
        return;
    } else {
        outcome_.failures.append(answer.pair.text() + QStringLiteral(": ") + answer.error);
    }
    if (--pendingPairs_ == 0) {
        outcome_.finishedAt = currentDateTime();
        if (changed_.isActive()) {
            changed_.stop();
            storeReceived();
        }
        Q_EMIT refreshFinished(outcome_);
    }
}

void TPriceService::fillDailyCloses(const TPair& pair, QDate from, QDate to, TFillDone done) {
    // One fill per pair at a time: a later one finds most of its days stored by then.
    if (filling_.count(pair) > 0) {
        waitingFills_[pair].push_back({from, to, std::move(done)});
        return;
    }
    startFill(pair, {from, to, std::move(done)});
}

void TPriceService::startFill(const TPair& pair, TFill fill) {
    const QDate today = currentDateTime().date();
    const QDate last = std::min(fill.to, today.addDays(-1));
    const QList<QDate> missing = fill.from.isValid() && fill.from <= last
                                     ? MissingCloseDays(stores_.connector, pair, fill.from, last, nowDayCount())
                                     : QList<QDate>();
    filling_.insert(pair);
    // With market prices turned off nothing is asked.
    if (missing.isEmpty() || !getConfig().useMarketSync()) {
        QTimer::singleShot(0, this, [this, pair, complete = missing.isEmpty(), done = std::move(fill.done)] {
            endFill(pair, complete, done);
        });
        return;
    }
    useConfiguredProviders();
    const auto unanswered = [](const QList<QDate>& days, const TCloseAnswer& answer) {
        QList<QDate> left;
        for (const QDate day : days) {
            if (answer.days.count(day) == 0) {
                left.append(day);
            }
        }
        return left;
    };
    primary_->fetchCloses(pair, missing,
                          [this, pair, missing, today, unanswered, source = primary_->name(),
                           done = std::move(fill.done)](const TCloseAnswer& answer) {
                              StoreDailyCloses(stores_.connector, answer, source, nowDayCount(), today);
                              const QList<QDate> left = unanswered(missing, answer);
                              if (left.isEmpty() || !fallback_) {
                                  endFill(pair, left.isEmpty(), done);
                                  return;
                              }
                              fallback_->fetchCloses(
                                  pair, left,
                                  [this, pair, left, today, unanswered, name = fallback_->name(),
                                   done](const TCloseAnswer& next) {
                                      StoreDailyCloses(stores_.connector, next, name, nowDayCount(), today);
                                      endFill(pair, unanswered(left, next).isEmpty(), done);
                                  });
                          });
}

void TPriceService::endFill(const TPair& pair, bool complete, const TFillDone& done) {
    filling_.erase(pair);
    Q_EMIT closesChanged(pair);
    if (done) {
        done(complete);
    }
    const auto waiting = waitingFills_.find(pair);
    if (waiting != waitingFills_.end() && filling_.count(pair) == 0) {
        TFill next = std::move(waiting->second.front());
        waiting->second.erase(waiting->second.begin());
        if (waiting->second.empty()) {
            waitingFills_.erase(waiting);
        }
        startFill(pair, std::move(next));
    }
}
