#include "taxview.h"

#include "app/datetime.h"
#include "app/errors.h"
#include "app/format.h"
#include "storage/stores.h"
#include "storage/columns.h"
#include "storage/movements.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <map>
#include <set>
#include <unordered_map>

namespace {

// Units within this of each other are the same amount.
constexpr double unitEpsilon = 1e-9;
constexpr double msPerDay = 86'400'000.0;

// The day count of the midnight that starts 1 January of a year.
double yearStart(int year) {
    return static_cast<double>(QDate(1899, 12, 30).daysTo(QDate(year, 1, 1)));
}

QString isoDate(double dayCount) {
    return dayCountToDateTime(dayCount).date().toString(Qt::ISODate);
}

QString units(double x) {
    return formatAmount(x);
}

// --- Lots and queues ---

struct TLot {
    double units = 0;
    double price = 0;      // money paid for these units
    double commission = 0; // purchase commission carried with them
    double acquired = 0;   // day count of the acquisition
    qint64 seq = 0;        // creation number
    int moveId = 0;        // the movement that created the lot
    bool zeroCost = false; // entered from nowhere at cost 0
};

bool lotBefore(const TLot& a, const TLot& b) {
    return a.acquired < b.acquired || (a.acquired == b.acquired && a.seq < b.seq);
}

// What one consumption took: whole lots and parts of lots, in queue order.
struct TTaken {
    std::vector<TLot> parts;
    double shortfall = 0; // units that could not be taken

    double units() const {
        double u = 0;
        for (const TLot& p : parts) {
            u += p.units;
        }
        return u;
    }
    double price() const {
        double v = 0;
        for (const TLot& p : parts) {
            v += p.price;
        }
        return v;
    }
    double commission() const {
        double v = 0;
        for (const TLot& p : parts) {
            v += p.commission;
        }
        return v;
    }
    bool zeroCost() const {
        return std::any_of(parts.begin(), parts.end(), [](const TLot& p) { return p.zeroCost; });
    }
};

// Lots ordered by (acquisition date-time, creation number), oldest first.
class TQueue {
public:
    void insert(const TLot& lot) {
        if (lots_.empty() || !lotBefore(lot, lots_.back())) {
            lots_.push_back(lot);
        } else {
            lots_.insert(std::upper_bound(lots_.begin(), lots_.end(), lot, lotBefore), lot);
        }
    }

    TTaken consume(double amount) {
        TTaken taken;
        double rest = amount > 0 ? amount : 0;
        while (rest > unitEpsilon && !lots_.empty()) {
            TLot& lot = lots_.front();
            if (lot.units - rest > unitEpsilon) {
                const double s = rest / lot.units;
                TLot part = lot;
                part.units = rest;
                part.price = s * lot.price;
                part.commission = s * lot.commission;
                lot.units -= rest;
                lot.price -= part.price;
                lot.commission -= part.commission;
                taken.parts.push_back(part);
                rest = 0;
            } else {
                rest -= lot.units;
                taken.parts.push_back(lot);
                lots_.pop_front();
            }
        }
        taken.shortfall = rest > unitEpsilon ? rest : 0;
        return taken;
    }

    void addTo(double& unitSum, double& costSum) const {
        for (const TLot& lot : lots_) {
            unitSum += lot.units;
            costSum += lot.price + lot.commission;
        }
    }

private:
    std::deque<TLot> lots_;
};

// --- Inputs ---

struct TCoin {
    int id = 0;
    QString symbol;
    std::vector<TQueue*> queues; // every queue that holds this coin's lots
    TQueue parked;               // units off the books
    std::optional<double> lastPrice;
    std::vector<std::pair<double, int>> buys; // date-time and movement of each purchase that made a lot
};

struct TWalletInfo {
    QString key;
    QString name;
    TCoin* coin = nullptr;
    TQueue* queue = nullptr;
};

// The calendar year of day counts, remembered per day: most movements share their day with
// others or with the one before.
class TYearOf {
public:
    int operator()(double dayCount) {
        const double ms = std::round(dayCount * msPerDay);
        const double day = std::floor(ms / msPerDay);
        if (day != lastDay_) {
            lastDay_ = day;
            lastYear_ = taxYearOf(dayCount);
        }
        return lastYear_;
    }

private:
    double lastDay_ = std::nan("");
    int lastYear_ = 0;
};

// --- The pass over the movements ---

class TTaxBook {
public:
    TTaxBook(TStores& stores, const TTaxSettings& settings, const std::set<int>& years)
        : stores_(stores), settings_(settings), years_(years) {}

    void run() {
        readRegistry();
        readMovements();
        for (int y : years_) {
            snapshot(y);
        }
    }

    std::vector<TTaxDisposal> disposals;
    std::vector<TTaxMovedRow> moved;
    std::map<int, std::vector<TTaxWarning>> warnings; // by year
    std::map<int, std::vector<TTaxPool>> pools;       // by year asked for
    std::map<int, TCoin> coins;
    std::unordered_map<QString, TWalletInfo> wallets;

private:
    void readRegistry() {
        for (const auto& c : stores_.cryptos.List()) {
            TCoin& coin = coins[c->crypto_id];
            coin.id = c->crypto_id;
            coin.symbol = c->crypto_short;
        }
        for (const auto& w : stores_.wallets.List()) {
            if (w->wallet_pk.isEmpty()) {
                continue;
            }
            TCoin& coin = coins[w->wallet_crypto];
            if (coin.symbol.isEmpty() && coin.id == 0) {
                coin.id = w->wallet_crypto;
                coin.symbol = QStringLiteral("#%1").arg(w->wallet_crypto); // not in the catalog
            }
            TWalletInfo info;
            info.key = w->wallet_pk;
            info.name = w->wallet_name;
            info.coin = &coin;
            if (settings_.scope == TTaxScope::Global) {
                if (coin.queues.empty()) {
                    coin.queues.push_back(&globalQueues_[coin.id]);
                }
                info.queue = coin.queues.front();
            } else {
                info.queue = &walletQueues_[w->wallet_pk];
                coin.queues.push_back(info.queue);
            }
            wallets.emplace(w->wallet_pk, info);
        }
    }

    // One ordered query: the movements by date-time, and those of one instant by id.
    void readMovements() {
        std::vector<TMovement> instant;
        const auto flush = [this, &instant] {
            std::sort(instant.begin(), instant.end(),
                      [](const TMovement& a, const TMovement& b) { return a.move_id < b.move_id; });
            for (const TMovement& m : instant) {
                apply(m);
            }
            instant.clear();
        };
        stores_.movements.ForEach([&](const TMovement& m) {
            if (!instant.empty() && instant.front().move_datetime != m.move_datetime) {
                flush();
            }
            instant.push_back(m);
        });
        flush();
    }

    void apply(const TMovement& m) {
        year_ = yearOf_(m.move_datetime);
        // The pools of the years asked for are taken when their last movement has passed.
        while (!pendingSnapshots_.empty() && *pendingSnapshots_.begin() < year_) {
            snapshot(*pendingSnapshots_.begin());
        }
        move_ = &m;
        switch (m.TypeCode()) {
        case TMovement::Buy:
            buy(m);
            break;
        case TMovement::Transfer:
            transfer(m);
            break;
        case TMovement::Sell:
            sell(m);
            break;
        default:
            break;
        }
    }

    bool detailed() const { return years_.count(year_) != 0; }

    // A warning of the movement on hand; its text is written only for the years shown.
    template <typename TText> void warn(const char* code, const TText& text) {
        if (detailed()) {
            warnings[year_].push_back(
                {true, move_->move_datetime, move_->move_id, QLatin1String(code), text()});
        }
    }

    const TWalletInfo* registered(const QString& key) const {
        if (key.isEmpty()) {
            return nullptr;
        }
        const auto found = wallets.find(key);
        return found == wallets.end() ? nullptr : &found->second;
    }

    TLot newLot(double lotUnits, double price, double commission, bool zeroCost) {
        return TLot{lotUnits, price, commission, move_->move_datetime, ++seq_, move_->move_id, zeroCost};
    }

    // The acquisition dates of the parts taken, as the SALE and FEE rows show them.
    static QString acquisitionDates(const TTaken& taken, bool missing) {
        QStringList dates;
        for (const TLot& part : taken.parts) {
            const QString date = isoDate(part.acquired);
            if (dates.isEmpty() || dates.back() != date) {
                dates << date;
            }
        }
        if (missing) {
            dates << QStringLiteral("?");
        }
        return dates.isEmpty() ? QStringLiteral("none") : dates.join(QLatin1Char(','));
    }

    void shortfallWarning(const TTaken& taken, const TWalletInfo& wallet, const char* what) {
        if (taken.shortfall <= 0) {
            return;
        }
        warn("SHORTFALL", [&] {
            const QString where = settings_.scope == TTaxScope::Global
                                      ? QStringLiteral("across all %1 wallets").arg(wallet.coin->symbol)
                                      : QStringLiteral("in the wallet \"%1\"").arg(wallet.key);
            return QStringLiteral(
                       "%1 takes %2 %3 more than the view holds %4: the missing units count at cost 0. "
                       "Look for a purchase or an incoming transfer that is missing or dated later.")
                .arg(QLatin1String(what), units(taken.shortfall), wallet.coin->symbol, where);
        });
    }

    TTaxDisposal disposal(bool fee, const TWalletInfo& wallet, double disposalUnits, const TTaken& taken) {
        TTaxDisposal d;
        d.fee = fee;
        d.datetime = move_->move_datetime;
        d.moveId = move_->move_id;
        d.year = year_;
        d.coin = wallet.coin->id;
        d.symbol = wallet.coin->symbol;
        d.wallet = wallet.key;
        d.units = disposalUnits;
        d.shortfall = fee ? 0 : taken.shortfall; // a fee row counts only the units taken
        d.pricePart = taken.price();
        d.acqFees = cents(taken.commission());
        d.acqValue = cents(taken.price() + taken.commission());
        if (detailed()) {
            for (const TLot& part : taken.parts) {
                if (d.lotMoves.empty() || d.lotMoves.back() != part.moveId) {
                    d.lotMoves.push_back(part.moveId);
                }
            }
            d.acqDates = acquisitionDates(taken, d.shortfall > 0);
        }
        return d;
    }

    void moveRow(bool in, const TWalletInfo& wallet, double rowUnits, double cost, double zeroCostUnits,
                 const QString& reason) {
        if (!detailed()) {
            return;
        }
        moved.push_back(TTaxMovedRow{in, move_->move_datetime, move_->move_id, year_, wallet.coin->symbol,
                                     wallet.key, rowUnits, cents(cost), zeroCostUnits, reason});
    }

    void buy(const TMovement& m) {
        const TWalletInfo* wallet = registered(m.move_wallet_input);
        if (wallet == nullptr) {
            warn("UNREG_BUY", [&] {
                return QStringLiteral(
                           "Purchase into \"%1\", which is not a registered wallet: the view leaves it out. "
                           "Register the wallet if the coins are yours.")
                    .arg(m.move_wallet_input);
            });
            return;
        }
        if (m.move_input_cryptos > 0) {
            wallet->queue->insert(
                newLot(m.move_input_cryptos, m.move_cefi_output, m.move_comision_buy, false));
            wallet->coin->lastPrice = m.move_cefi_output / m.move_input_cryptos;
            wallet->coin->buys.emplace_back(m.move_datetime, m.move_id);
        } else if (m.move_cefi_output != 0 || m.move_comision_buy != 0) {
            warn("ZERO_UNITS_BUY", [&] {
                return QStringLiteral("Purchase of %1 units for %2 € (commission %3 €): no lot is created, "
                                      "so this money is nobody's cost. Enter the units bought.")
                    .arg(units(m.move_input_cryptos), taxMoney(m.move_cefi_output),
                         taxMoney(m.move_comision_buy));
            });
        }
    }

    void sell(const TMovement& m) {
        const TWalletInfo* wallet = registered(m.move_wallet_output);
        if (wallet == nullptr) {
            warn("UNREG_SALE", [&] {
                return QStringLiteral(
                           "Sale from \"%1\", which is not a registered wallet: the view leaves it out. "
                           "Register the wallet if the sale is yours.")
                    .arg(m.move_wallet_output);
            });
            return;
        }
        const double sold = m.move_output_cryptos > 0 ? m.move_output_cryptos : 0;
        const TTaken taken = wallet->queue->consume(sold);
        TTaxDisposal d = disposal(false, *wallet, sold, taken);
        d.saleFee = cents(m.move_comision_shell);
        d.transmValue = cents(m.move_cefi_input - m.move_comision_shell);
        d.gain = cents(d.transmValue - d.acqValue);
        disposals.push_back(std::move(d));
        if (!(sold > 0)) {
            warn("ZERO_UNITS_SALE", [&] {
                return QStringLiteral(
                           "Sale of %1 units for %2 €: the money counts as a gain with no acquisition value. "
                           "Enter the units sold.")
                    .arg(units(m.move_output_cryptos), taxMoney(m.move_cefi_input));
            });
        }
        if (taken.shortfall > 0) {
            shortfallWarning(taken, *wallet, "The sale");
        }
        if (taken.zeroCost()) {
            warn("ZERO_COST_LOTS", [&] {
                return QStringLiteral(
                    "The sale takes units that entered at cost 0 because nothing showed where they "
                    "came from: their cost counts as 0. Record how they were acquired.");
            });
        }
        if (sold > 0) {
            wallet->coin->lastPrice = m.move_cefi_input / sold;
        }
    }

    void transfer(const TMovement& m) {
        const TWalletInfo* origin = registered(m.move_wallet_output);
        const TWalletInfo* destination = registered(m.move_wallet_input);
        const double sent = m.move_output_cryptos;

        if (origin != nullptr && m.move_output_fee > 0) {
            networkFee(m, *origin);
        }
        if ((origin != nullptr || destination != nullptr) &&
            std::abs(m.move_input_cryptos - sent) > unitEpsilon) {
            warn("INPUT_DIFFERS", [&] {
                return QStringLiteral(
                           "The transfer sends %1 and receives %2: the view moves the %1 sent. Correct the "
                           "amounts if one of them is wrong.")
                    .arg(units(sent), units(m.move_input_cryptos));
            });
        }
        if (!(sent > 0) || (origin == nullptr && destination == nullptr)) {
            return;
        }
        if (origin != nullptr && destination != nullptr && origin->coin == destination->coin) {
            if (settings_.scope == TTaxScope::Wallet) {
                const TTaken taken = origin->queue->consume(sent);
                shortfallWarning(taken, *origin, "The transfer");
                for (const TLot& part : taken.parts) {
                    destination->queue->insert(part);
                }
            }
            return;
        }
        if (origin != nullptr) {
            const TTaken taken = origin->queue->consume(sent);
            shortfallWarning(taken, *origin, "The transfer");
            for (const TLot& part : taken.parts) {
                origin->coin->parked.insert(part);
            }
            const double cost = taken.price() + taken.commission();
            if (destination == nullptr) {
                moveRow(false, *origin, taken.units(), cost, 0,
                        QStringLiteral("to_unregistered:") + m.move_wallet_input);
                warn("TO_UNREG", [&] {
                    return QStringLiteral(
                               "%1 %2 go to \"%3\", which is not a registered wallet: they leave the books "
                               "with their cost, no disposal, and come back with it if they return. If they "
                               "were sold or given away, record that instead.")
                        .arg(units(taken.units()), origin->coin->symbol, m.move_wallet_input);
                });
            } else {
                moveRow(false, *origin, taken.units(), cost, 0,
                        QStringLiteral("to_other_coin:") + m.move_wallet_input);
                warn("CROSS_COIN", [&] {
                    return QStringLiteral(
                               "The transfer goes from a %1 wallet to \"%2\", a %3 wallet: the %1 leave the "
                               "books "
                               "with their cost and the %3 arrive at cost 0. Record a swap as a sale and a "
                               "purchase.")
                        .arg(origin->coin->symbol, m.move_wallet_input, destination->coin->symbol);
                });
            }
        }
        if (destination != nullptr) {
            TTaken back = destination->coin->parked.consume(sent);
            double cost = back.price() + back.commission();
            double zeroUnits = 0;
            if (back.shortfall > 0) {
                zeroUnits = back.shortfall;
                back.parts.push_back(newLot(back.shortfall, 0, 0, true));
                warn("ZERO_COST_IN", [&] {
                    return QStringLiteral(
                               "%1 %2 arrive from \"%3\" with no known cost: they enter at cost 0, acquired "
                               "now. "
                               "Record their purchase (or the transfer that took them out) if there was one.")
                        .arg(units(zeroUnits), destination->coin->symbol, m.move_wallet_output);
                });
            }
            for (const TLot& part : back.parts) {
                destination->queue->insert(part);
            }
            const bool otherCoin = origin != nullptr && origin->coin != destination->coin;
            moveRow(true, *destination, sent, cost, zeroUnits,
                    (otherCoin ? QStringLiteral("from_other_coin:") : QStringLiteral("from_unregistered:")) +
                        m.move_wallet_output);
        }
    }

    void networkFee(const TMovement& m, const TWalletInfo& origin) {
        const TTaken taken = origin.queue->consume(m.move_output_fee);
        shortfallWarning(taken, origin, "The network fee");
        const double takenUnits = taken.units();
        if (settings_.fees == TTaxFees::Dispose && takenUnits > 0) {
            if (origin.coin->lastPrice) {
                TTaxDisposal d = disposal(true, origin, takenUnits, taken);
                d.transmValue = cents(takenUnits * *origin.coin->lastPrice);
                d.gain = cents(d.transmValue - d.acqValue);
                disposals.push_back(std::move(d));
                return;
            }
            warn("NO_PRICE_FEE", [&] {
                return QStringLiteral(
                           "The network fee of %1 %2 cannot be valued: no earlier purchase or sale gives a "
                           "price. It leaves the books at its cost, with no gain or loss.")
                    .arg(units(m.move_output_fee), origin.coin->symbol);
            });
        }
        if (!taken.parts.empty()) {
            moveRow(false, origin, takenUnits, taken.price() + taken.commission(), 0,
                    QStringLiteral("network_fee"));
        }
    }

    void snapshot(int y) {
        if (pools.count(y) != 0) {
            return;
        }
        pendingSnapshots_.erase(y);
        std::vector<TTaxPool>& out = pools[y];
        for (const auto& [id, coin] : coins) {
            TTaxPool pool;
            pool.symbol = coin.symbol;
            double cost = 0;
            for (const TQueue* q : coin.queues) {
                q->addTo(pool.units, cost);
            }
            double parkedCost = 0;
            coin.parked.addTo(pool.parked, parkedCost);
            pool.cost = cents(cost);
            pool.parkedCost = cents(parkedCost);
            if (std::abs(pool.units) > unitEpsilon || std::abs(pool.parked) > unitEpsilon) {
                out.push_back(pool);
            }
        }
        std::stable_sort(out.begin(), out.end(),
                         [](const TTaxPool& a, const TTaxPool& b) { return a.symbol < b.symbol; });
    }

    TStores& stores_;
    const TTaxSettings& settings_;
    const std::set<int>& years_;
    std::set<int> pendingSnapshots_ = years_;
    std::map<int, TQueue> globalQueues_;
    std::unordered_map<QString, TQueue> walletQueues_;
    TYearOf yearOf_;
    int year_ = 0;
    const TMovement* move_ = nullptr;
    qint64 seq_ = 0;
};

// --- After the pass ---

// The per-wallet sale lines of the sales in the years shown: profit and book value taken. A
// sale's line is the one its replay wrote on the selling wallet, dated as the sale; one pass
// over the lines of that span finds them all (walletshistory has no index on the movement).
void attachWalletLines(TDatabaseConnector& db, std::vector<TTaxDisposal*>& sales) {
    // A line stores its date with 12 decimals; a movement written by other means may hold more.
    constexpr double lineDateSlack = 1e-9;
    if (sales.empty()) {
        return;
    }
    double first = sales.front()->datetime;
    double last = first;
    std::unordered_map<int, TTaxDisposal*> byMove;
    for (TTaxDisposal* d : sales) {
        first = std::min(first, d->datetime);
        last = std::max(last, d->datetime);
        byMove[d->moveId] = d;
    }
    TResultSet rs = db.openQuery(
        QStringLiteral("select hist_moveid, hist_pk, hist_profit, hist_importvalue from walletshistory "
                       "where hist_datetime >= ? and hist_datetime <= ?"),
        {first - lineDateSlack, last + lineDateSlack});
    for (; !rs.eof(); rs.next()) {
        const auto found = byMove.find(static_cast<int>(rs.field(0).asInteger()));
        if (found == byMove.end() || found->second->hasWalletLine ||
            rs.field(1).asString() != found->second->wallet) {
            continue;
        }
        TTaxDisposal& d = *found->second;
        d.hasWalletLine = true;
        d.walletProfit = cents(rs.field(2).asFloat());
        d.diff = cents(d.gain - d.walletProfit);
        d.diffLots = cents(rs.field(3).asFloat() - d.pricePart);
        d.diffBuyFees = cents(-d.acqFees);
        d.diffSaleFee = cents(-d.saleFee);
    }
}

// A day count moved by whole calendar months, keeping its time of day.
double addMonths(double dayCount, int months) {
    const double day = std::floor(dayCount);
    const QDate date = QDate(1899, 12, 30).addDays(static_cast<qint64>(day)).addMonths(months);
    return static_cast<double>(QDate(1899, 12, 30).daysTo(date)) + (dayCount - day);
}

// The nearest purchase of the same coin around a loss, other than those whose lots it took:
// within two months, or else within a year.
void repurchaseWarnings(const TTaxDisposal& loss, const TCoin& coin, std::vector<TTaxWarning>& out) {
    const auto& buys = coin.buys; // in date order
    const auto taken = [&loss](const std::pair<double, int>& buy) {
        return std::find(loss.lotMoves.begin(), loss.lotMoves.end(), buy.second) != loss.lotMoves.end();
    };
    const auto at =
        std::lower_bound(buys.begin(), buys.end(), std::pair{loss.datetime, std::numeric_limits<int>::min()});
    const std::pair<double, int>* nearest = nullptr;
    for (auto it = at; it != buys.end(); ++it) { // the first one after
        if (!taken(*it)) {
            nearest = &*it;
            break;
        }
    }
    for (auto it = at; it != buys.begin();) { // the last one before
        --it;
        if (!taken(*it)) {
            if (nearest == nullptr || loss.datetime - it->first <= nearest->first - loss.datetime) {
                nearest = &*it;
            }
            break;
        }
    }
    if (nearest == nullptr) {
        return;
    }
    const double when = nearest->first;
    const bool twoMonths = when >= addMonths(loss.datetime, -2) && when <= addMonths(loss.datetime, 2);
    if (!twoMonths && (when < addMonths(loss.datetime, -12) || when > addMonths(loss.datetime, 12))) {
        return;
    }
    out.push_back(
        {true, loss.datetime, loss.moveId,
         twoMonths ? QStringLiteral("REPURCHASE_2M") : QStringLiteral("REPURCHASE_1Y"),
         QStringLiteral(
             "The loss of %1 € meets a purchase of %2 on %3 (movement %4), within %5 of it. Where the "
             "repurchase rule of art. 33.5 LIRPF applies, the loss waits until those units are sold; "
             "whether it applies to crypto-assets is unsettled. Nothing is deferred here.")
             .arg(taxMoney(-loss.gain), coin.symbol, isoDate(when))
             .arg(nearest->second)
             .arg(twoMonths ? QStringLiteral("two months") : QStringLiteral("one year"))});
}

void addToTotals(TTaxCoinTotals& t, const TTaxDisposal& d) {
    ++t.rows;
    t.units += d.units;
    t.acqValue += d.acqValue;
    t.transmValue += d.transmValue;
    (d.gain >= 0 ? t.gains : t.losses) += d.gain;
    t.net += d.gain;
}

void roundTotals(TTaxCoinTotals& t) {
    for (double* v : {&t.acqValue, &t.transmValue, &t.gains, &t.losses, &t.net}) {
        *v = cents(*v);
    }
}

// Every registered wallet's balance at the end of a year: the last line of its history
// dated in that year or before.
std::vector<TTaxHolding> holdingsAt(TDatabaseConnector& db, int year, const TTaxSettings& settings,
                                    const std::unordered_map<QString, TWalletInfo>& wallets) {
    // The lines were written in date order, so a wallet's last line before the year ends is its
    // line with the largest number there. One pass over the table, without its key index,
    // reads them in storage order.
    std::unordered_map<std::string, std::pair<int, double>> last; // stored key -> line number, balance
    SQLite::Statement& st = db.prepared(
        "select hist_pk, hist_id, hist_balance from walletshistory where hist_datetime < ?");
    try {
        st.bind(1, yearStart(year + 1) - 0.5 / msPerDay);
        while (st.executeStep()) {
            const SQLite::Column key = st.getColumn(0);
            const int id = st.getColumn(1).getInt();
            auto& [lastId, balance] = last.try_emplace(std::string(static_cast<const char*>(key.getBlob()),
                                                                   static_cast<size_t>(key.getBytes())),
                                                       std::numeric_limits<int>::min(), 0.0)
                                          .first->second;
            if (id > lastId) {
                lastId = id;
                balance = st.getColumn(2).getDouble();
            }
        }
    } catch (const SQLite::Exception& e) {
        st.tryReset();
        throw TDatabaseError(QString::fromUtf8(e.what()));
    }
    st.tryReset();
    std::unordered_map<QString, double> balances;
    for (const auto& [key, line] : last) {
        balances[QString::fromUtf8(
            key.data(), static_cast<qsizetype>(cutUtf8(key.data(), key.size(), 100)))] = line.second;
    }
    std::vector<TTaxHolding> out;
    for (const auto& [key, wallet] : wallets) {
        TTaxHolding h;
        h.symbol = wallet.coin->symbol;
        h.wallet = key;
        h.walletName = wallet.name;
        const auto found = balances.find(key);
        h.units = found == balances.end() ? 0 : found->second;
        h.custodial = settings.custodial.count(key) != 0;
        if (h.units == 0 && !h.custodial) {
            continue;
        }
        if (const auto price = settings.price(year, h.symbol)) {
            h.value = cents(h.units * *price);
        }
        out.push_back(h);
    }
    std::sort(out.begin(), out.end(), [](const TTaxHolding& a, const TTaxHolding& b) {
        return a.symbol != b.symbol ? a.symbol < b.symbol : a.wallet.toUtf8() < b.wallet.toUtf8();
    });
    return out;
}

TTaxM721 modelo721(const std::vector<TTaxHolding>& holdings) {
    TTaxM721 m;
    bool any = false;
    bool missing = false;
    double value = 0;
    for (const TTaxHolding& h : holdings) {
        if (!h.custodial) {
            continue;
        }
        any = true;
        if (h.value) {
            value += *h.value;
        } else if (h.units != 0) {
            missing = true;
        }
    }
    if (!any) {
        m.custodialValue = 0.0;
        m.result = QStringLiteral("no wallet marked custodial abroad");
    } else if (missing) {
        m.result = QStringLiteral("n/a: 31 December price missing");
    } else {
        m.custodialValue = cents(value);
        m.result = *m.custodialValue > m.threshold ? QStringLiteral("above: modelo 721 likely due")
                                                   : QStringLiteral("below");
    }
    return m;
}

} // namespace

int taxYearOf(double dayCount) {
    return dayCountToDateTime(dayCount).date().year();
}

std::optional<std::pair<int, int>> movementYears(TDatabaseConnector& db) {
    const TResultSet rs =
        db.openQuery(QStringLiteral("select min(move_datetime), max(move_datetime) from moves"));
    if (rs.firstFieldIsNull()) {
        return std::nullopt;
    }
    return std::pair{taxYearOf(rs.field(0).asFloat()), taxYearOf(rs.field(1).asFloat())};
}

QString taxMoney(double x) {
    static const TNumberPattern pattern = TNumberPattern::parse(QStringLiteral("0.00"));
    return formatNumber(x, pattern, QLatin1Char('.'), QLatin1Char(','));
}

TTaxView computeTaxView(TStores& stores, const TTaxSettings& settings, const std::vector<int>& years) {
    const std::set<int> shown(years.begin(), years.end());
    TTaxBook book(stores, settings, shown);
    book.run();

    // Per-wallet lines and repurchase warnings for the disposals of the years shown.
    std::vector<TTaxDisposal*> sales;
    std::map<int, std::vector<TTaxWarning>> repurchases;
    for (TTaxDisposal& d : book.disposals) {
        if (shown.count(d.year) == 0) {
            continue;
        }
        if (!d.fee) {
            sales.push_back(&d);
        }
        if (d.gain < 0) {
            repurchaseWarnings(d, book.coins.at(d.coin), repurchases[d.year]);
        }
    }
    attachWalletLines(stores.connector, sales);

    TTaxView view;
    TSavingsInputs inputs;
    inputs.otherGains = settings.otherGains;
    inputs.otherIncome = settings.otherIncome;
    inputs.priorLoss = settings.priorLoss;
    std::map<std::pair<int, QString>, TTaxYearCoin> perYearCoin;
    for (const TTaxDisposal& d : book.disposals) {
        inputs.cryptoNet[d.year] += d.gain;
        TTaxYearCoin& yc = perYearCoin[{d.year, d.symbol}];
        yc.year = d.year;
        yc.symbol = d.symbol;
        (d.gain >= 0 ? yc.gains : yc.losses) += d.gain;
    }
    for (auto& [key, yc] : perYearCoin) {
        yc.gains = cents(yc.gains);
        yc.losses = cents(yc.losses);
        view.history.push_back(yc);
    }

    for (int y : years) {
        TTaxYear year;
        year.year = y;
        year.scope = settings.scope;
        year.fees = settings.fees;
        std::map<QString, TTaxCoinTotals> coins;
        year.totals.symbol = QString();
        for (const TTaxDisposal& d : book.disposals) {
            if (d.year != y) {
                continue;
            }
            year.disposals.push_back(d);
            TTaxCoinTotals& c = coins[d.symbol];
            c.symbol = d.symbol;
            addToTotals(c, d);
            addToTotals(year.totals, d);
        }
        for (auto& [symbol, c] : coins) {
            roundTotals(c);
            year.coins.push_back(c);
        }
        roundTotals(year.totals);
        for (const TTaxMovedRow& row : book.moved) {
            if (row.year == y) {
                (row.in ? year.in : year.left).push_back(row);
            }
        }
        year.savings = savingsBase(inputs, y);
        year.holdings = holdingsAt(stores.connector, y, settings, book.wallets);
        year.pools = book.pools[y];
        year.m721 = modelo721(year.holdings);

        std::vector<TTaxWarning>& warnings = year.warnings;
        warnings = book.warnings[y];
        const auto& extra = repurchases[y];
        warnings.insert(warnings.end(), extra.begin(), extra.end());
        std::stable_sort(warnings.begin(), warnings.end(), [](const TTaxWarning& a, const TTaxWarning& b) {
            return a.datetime < b.datetime || (a.datetime == b.datetime && a.moveId < b.moveId);
        });
        for (const TSavingsWarning& w : year.savings.warnings) {
            warnings.push_back({false, 0, 0, w.code, w.text});
        }
        view.years.push_back(std::move(year));
    }
    return view;
}

TTaxYear computeTaxYear(TStores& stores, const TTaxSettings& settings, int year) {
    return std::move(computeTaxView(stores, settings, {year}).years.front());
}
