#include "valuehistory.h"

#include "app/datetime.h"
#include "storage/stores.h"
#include "marketprices.h"
#include "pricestore.h"

#include <map>
#include <set>

namespace {

// A wallet's balance and book value at the end of each day that changed them.
struct TWalletDays {
    TPair pair;
    std::map<QDate, std::pair<double, double>> days;
};

} // namespace

TValueHistory ValueOverTime(TStores& stores, const QString& walletPk, const QString& currency, QDate today) {
    std::vector<TWalletDays> wallets;
    for (const auto& wallet : stores.wallets.List()) {
        if (!walletPk.isEmpty() && wallet->wallet_pk != walletPk) {
            continue;
        }
        TWalletDays w;
        w.pair = {marketSymbol(stores.cryptos.Load(wallet->wallet_crypto).crypto_short), currency};
        // In replay order, so the last line of a day is that day's end.
        for (const auto& line : stores.history.List(wallet->wallet_pk)) {
            w.days[dayCountToDateTime(line->hist_datetime).date()] = {line->hist_balance, line->hist_value};
        }
        if (!w.days.empty()) {
            wallets.push_back(std::move(w));
        }
    }

    TValueHistory history;
    if (wallets.empty()) {
        return history;
    }
    QDate first = today;
    for (const TWalletDays& w : wallets) {
        first = std::min(first, w.days.begin()->first);
    }
    const QDate yesterday = today.addDays(-1);

    // The closes of each coin over the days it was held, and its price today.
    std::map<TPair, std::map<QDate, double>> closes;
    std::map<TPair, std::optional<double>> current;
    std::map<TPair, std::pair<QDate, QDate>> held;
    for (const TWalletDays& w : wallets) {
        for (auto it = w.days.begin(); it != w.days.end(); ++it) {
            if (it->second.first == 0) {
                continue;
            }
            // held from this day until the next change (or today)
            const auto next = std::next(it);
            const QDate until = next == w.days.end() ? today : next->first;
            auto [range, inserted] = held.try_emplace(w.pair, it->first, until);
            if (!inserted) {
                range->second.first = std::min(range->second.first, it->first);
                range->second.second = std::max(range->second.second, until);
            }
        }
    }
    std::set<TPair> atStoredPrice;
    for (const auto& [pair, range] : held) {
        closes[pair] = DailyCloses(stores.connector, pair, range.first, std::min(range.second, yesterday));
        if (const auto stored = StoredPrice(stores.connector, pair.symbol, pair.currency)) {
            current[pair] = stored->price;
        }
        if (range.first <= yesterday) {
            history.needs.push_back({pair, range.first, std::min(range.second, yesterday)});
            if (closes[pair].empty() && current[pair]) {
                history.atStoredPrice.push_back({pair, *current[pair]});
                atStoredPrice.insert(pair);
            }
        }
    }

    std::vector<std::map<QDate, std::pair<double, double>>::const_iterator> at;
    at.reserve(wallets.size());
    std::vector<std::pair<double, double>> state(wallets.size(), {0.0, 0.0});
    for (const TWalletDays& w : wallets) {
        at.push_back(w.days.begin());
    }
    for (QDate day = first; day <= today; day = day.addDays(1)) {
        TValuePoint point{day, 0, 0.0};
        for (size_t i = 0; i < wallets.size(); ++i) {
            while (at[i] != wallets[i].days.end() && at[i]->first <= day) {
                state[i] = at[i]->second;
                ++at[i];
            }
            const auto [balance, value] = state[i];
            point.bookValue += value;
            if (balance == 0 || !point.marketValue) {
                continue;
            }
            std::optional<double> price;
            if (day == today || atStoredPrice.count(wallets[i].pair) > 0) {
                price = current[wallets[i].pair];
            } else if (const auto close = closes[wallets[i].pair].find(day);
                       close != closes[wallets[i].pair].end()) {
                price = close->second;
            }
            point.marketValue = price ? std::optional(*point.marketValue + balance * *price) : std::nullopt;
        }
        history.points.push_back(point);
    }
    return history;
}
