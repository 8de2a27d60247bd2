#include "taxview.h"

#include "app/datetime.h"
#include "app/errors.h"
#include "app/format.h"
#include "storage/columns.h"
#include "storage/stores.h"
#include "taxpass.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <unordered_map>

namespace {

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

// The nearest purchase or income of the same coin around a loss, other than those whose lots it took:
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
    SQLite::Statement& st =
        db.prepared("select hist_pk, hist_id, hist_balance from walletshistory where hist_datetime < ?");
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
        m.outcome = TTaxCheckResult::NoCustodialWallet;
        m.result = QStringLiteral("no wallet marked custodial abroad");
    } else if (missing) {
        m.outcome = TTaxCheckResult::PriceMissing;
        m.result = QStringLiteral("n/a: 31 December price missing");
    } else {
        m.custodialValue = cents(value);
        m.outcome = *m.custodialValue > m.threshold ? TTaxCheckResult::Above : TTaxCheckResult::Below;
        m.result = m.outcome == TTaxCheckResult::Above ? QStringLiteral("above: modelo 721 likely due")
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
    TTaxPass book(stores, settings, shown);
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
        // Only a sale whose printed gain is negative (the gain is in cents) can be a loss that
        // the repurchase rule defers; a network fee is no such loss.
        if (!d.fee && d.gain < 0) {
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
