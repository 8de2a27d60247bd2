#include "taxview.h"

#include "app/datetime.h"
#include "app/errors.h"
#include "app/format.h"
#include "storage/columns.h"
#include "storage/stores.h"
#include "taxpass.h"

#include <QCoreApplication>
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
    const TTaxSentence sentence = {
        twoMonths
            ? QT_TRANSLATE_NOOP("TaxView",
                                "The loss of %1 € meets a purchase of %2 on %3 (movement %4), within two "
                                "months of it. Where the repurchase rule of art. 33.5 LIRPF applies, the "
                                "loss waits until those units are sold; whether it applies to "
                                "crypto-assets is unsettled. Nothing is deferred here.")
            : QT_TRANSLATE_NOOP("TaxView",
                                "The loss of %1 € meets a purchase of %2 on %3 (movement %4), within one "
                                "year of it. Where the repurchase rule of art. 33.5 LIRPF applies, the "
                                "loss waits until those units are sold; whether it applies to "
                                "crypto-assets is unsettled. Nothing is deferred here."),
        {TTaxFigure::money(-loss.gain), TTaxFigure::of(coin.symbol), TTaxFigure::date(when),
         TTaxFigure::of(nearest->second)}};
    out.push_back({true, loss.datetime, loss.moveId,
                   twoMonths ? QStringLiteral("REPURCHASE_2M") : QStringLiteral("REPURCHASE_1Y"),
                   sentence.english(), sentence});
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

// Every registered wallet's balance in the per-wallet history at the end of a year: the last
// line of its history dated in that year or before.
std::unordered_map<QString, double> walletBalancesAt(TDatabaseConnector& db, int year) {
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
        throw db.failure(e);
    }
    st.tryReset();
    std::unordered_map<QString, double> balances;
    for (const auto& [key, line] : last) {
        balances[QString::fromUtf8(
            key.data(), static_cast<qsizetype>(cutUtf8(key.data(), key.size(), 100)))] = line.second;
    }
    return balances;
}

bool holdingBefore(const TTaxHolding& a, const TTaxHolding& b) {
    return a.symbol != b.symbol ? a.symbol < b.symbol : a.wallet.toUtf8() < b.wallet.toUtf8();
}

// Every registered wallet at the end of a year, in HOLD order: the units its recorded
// movements add up to, and its per-wallet balance. The caller leaves out those HOLD does not show.
std::vector<TTaxHolding> walletsAt(const TTaxPass& pass, TDatabaseConnector& db, int year,
                                   const TTaxSettings& settings) {
    const TWalletUnits recorded = pass.unitsAtEndOf(year);
    const std::unordered_map<QString, double> balances = walletBalancesAt(db, year);
    std::vector<TTaxHolding> out;
    out.reserve(pass.wallets.size());
    for (const auto& [key, wallet] : pass.wallets) {
        TTaxHolding h;
        h.symbol = wallet.coin->symbol;
        h.wallet = key;
        h.walletName = wallet.name;
        const auto units = recorded.find(key);
        h.units = units == recorded.end() ? 0 : units->second;
        const auto balance = balances.find(key);
        h.walletBalance = balance == balances.end() ? 0 : balance->second;
        h.custodial = settings.isCustodial(key);
        if (h.custodial) {
            h.custodian = settings.custodianOf(key);
        }
        if (const auto price = settings.price(year, h.symbol)) {
            h.value = cents(h.units * *price);
        }
        out.push_back(h);
    }
    std::sort(out.begin(), out.end(), holdingBefore);
    return out;
}

bool held(double units) {
    return std::abs(units) > unitEpsilon;
}

// "-" (no custodian named) first, then the names as bytes, then the symbols.
bool custodianCoinBefore(const TTaxCustodianCoin& a, const TTaxCustodianCoin& b) {
    if (a.custodian != b.custodian) {
        if (a.custodian == noCustodian || b.custodian == noCustodian) {
            return a.custodian == noCustodian;
        }
        return a.custodian.toUtf8() < b.custodian.toUtf8();
    }
    return a.symbol < b.symbol;
}

std::vector<TTaxCustodianCoin> custodianCoins(const std::vector<TTaxHolding>& holdings) {
    std::vector<TTaxCustodianCoin> out;
    std::map<std::pair<QString, QString>, size_t> at; // custodian, symbol -> row
    for (const TTaxHolding& h : holdings) {
        if (!h.custodial || !held(h.units)) {
            continue;
        }
        const auto [found, added] = at.try_emplace({h.custodian, h.symbol}, out.size());
        if (added) {
            out.push_back({h.custodian, h.symbol, 0, 0.0});
        }
        TTaxCustodianCoin& c = out[found->second];
        c.units += h.units;
        if (h.value && c.value) {
            c.value = cents(*c.value + *h.value);
        } else {
            c.value.reset(); // the coin has no price this year
        }
    }
    std::sort(out.begin(), out.end(), custodianCoinBefore);
    return out;
}

// The coins the wallets marked custodial now held at the end of the filed year and hold no
// more at the end of the year shown.
std::vector<QString> disposedCoins(const TTaxPass& pass, const TTaxSettings& settings, int filedYear,
                                   int year) {
    const TWalletUnits then = pass.unitsAtEndOf(filedYear);
    const TWalletUnits now = pass.unitsAtEndOf(year);
    std::map<QString, std::pair<double, double>> perCoin; // symbol -> units then, now
    for (const auto& [key, wallet] : pass.wallets) {
        if (!settings.isCustodial(key)) {
            continue;
        }
        auto& [before, after] = perCoin[wallet.coin->symbol];
        if (const auto u = then.find(key); u != then.end()) {
            before += u->second;
        }
        if (const auto u = now.find(key); u != now.end()) {
            after += u->second;
        }
    }
    std::vector<QString> out;
    for (const auto& [symbol, units] : perCoin) {
        if (units.first > unitEpsilon && units.second <= unitEpsilon) {
            out.push_back(symbol);
        }
    }
    return out;
}

// The outcome's text as the TSV writes it.
const char* checkResultSource(TTaxCheckResult result) {
    switch (result) {
    case TTaxCheckResult::NoCustodialWallet:
        return QT_TRANSLATE_NOOP("TaxView", "no wallet marked custodial abroad");
    case TTaxCheckResult::PriceMissing:
        return QT_TRANSLATE_NOOP("TaxView", "n/a: 31 December price missing");
    case TTaxCheckResult::Above:
        return QT_TRANSLATE_NOOP("TaxView", "above: modelo 721 likely due");
    case TTaxCheckResult::Below:
        return QT_TRANSLATE_NOOP("TaxView", "below");
    case TTaxCheckResult::DueRise:
        return QT_TRANSLATE_NOOP("TaxView", "due: value rose by more than 20000.00 since last filed");
    case TTaxCheckResult::DueDisposed:
        return QT_TRANSLATE_NOOP("TaxView", "due: coins reported before were disposed of");
    case TTaxCheckResult::NotDue:
        return QT_TRANSLATE_NOOP("TaxView", "not due: no rise above 20000.00 since last filed");
    }
    return "";
}

TTaxM721 modelo721(const std::vector<TTaxHolding>& holdings, const TTaxPass& pass,
                   const TTaxSettings& settings, int year) {
    TTaxM721 m;
    if (const auto filed = settings.lastFiledBefore(year)) {
        m.lastFiledYear = filed->first;
        m.lastFiled = cents(filed->second);
    }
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
        } else if (held(h.units)) {
            missing = true;
        }
    }
    const auto outcome = [&m](TTaxCheckResult result) {
        m.outcome = result;
        m.result = QLatin1String(checkResultSource(result));
    };
    if (!any) {
        m.custodialValue = 0.0;
        outcome(TTaxCheckResult::NoCustodialWallet);
        return m;
    }
    if (missing) {
        outcome(TTaxCheckResult::PriceMissing);
        return m;
    }
    m.custodialValue = cents(value);
    if (!m.lastFiled) {
        outcome(*m.custodialValue > m.threshold ? TTaxCheckResult::Above : TTaxCheckResult::Below);
        return m;
    }
    // After a filing there is no threshold of its own: a rise, or coins gone, make it due again.
    m.disposedCoins = disposedCoins(pass, settings, *m.lastFiledYear, year);
    if (cents(*m.custodialValue - *m.lastFiled) > m.riseThreshold) {
        outcome(TTaxCheckResult::DueRise);
    } else if (!m.disposedCoins.empty()) {
        outcome(TTaxCheckResult::DueDisposed);
    } else {
        outcome(TTaxCheckResult::NotDue);
    }
    return m;
}

TTaxWealth wealthOf(const std::vector<TTaxHolding>& holdings) {
    TTaxWealth w;
    std::set<QString> withoutPrice;
    for (const TTaxHolding& h : holdings) {
        if (h.value) {
            w.value += *h.value;
        } else if (held(h.units)) {
            withoutPrice.insert(h.symbol);
        }
    }
    w.value = cents(w.value);
    w.coinsWithoutPrice = static_cast<int>(withoutPrice.size());
    return w;
}

std::vector<TTaxEntry> entriesOf(const std::vector<TTaxDisposal>& disposals) {
    std::map<std::pair<QString, QString>, TTaxEntry> byKey; // symbol, letter
    for (const TTaxDisposal& d : disposals) {
        TTaxEntry& e = byKey[{d.symbol, considerationLetter(d.consideration)}];
        e.symbol = d.symbol;
        e.consideration = d.consideration;
        ++e.rows;
        e.transmValue += d.transmValue;
        e.acqValue += d.acqValue;
        (d.gain >= 0 ? e.gains : e.losses) += d.gain;
        e.net += d.gain;
    }
    std::vector<TTaxEntry> out;
    out.reserve(byKey.size());
    for (auto& [key, e] : byKey) {
        for (double* v : {&e.transmValue, &e.acqValue, &e.gains, &e.losses, &e.net}) {
            *v = cents(*v);
        }
        out.push_back(e);
    }
    return out;
}

TTaxWarning balanceWarning(const TTaxHolding& h) {
    const TTaxSentence sentence = {
        QT_TRANSLATE_NOOP(
            "TaxView", "The wallet \"%1\" (%2) holds %3 by its recorded movements but %4 in the per-wallet "
                       "results at the end of the year; the holdings and the Modelo 721 use %3. Look for a "
                       "movement the per-wallet results could not book, such as coins arriving from a key "
                       "that is not registered or a sale larger than held."),
        {TTaxFigure::of(h.wallet), TTaxFigure::of(h.symbol), TTaxFigure::units(h.units),
         TTaxFigure::units(h.walletBalance)}};
    return {false, 0, 0, QStringLiteral("BALANCE_DIFFERS"), sentence.english(), sentence};
}

} // namespace

QString considerationLetter(TTaxConsideration consideration) {
    switch (consideration) {
    case TTaxConsideration::Money:
        return QStringLiteral("F");
    case TTaxConsideration::VirtualCurrency:
        return QStringLiteral("N");
    case TTaxConsideration::Goods:
        return QStringLiteral("B");
    }
    return {};
}

QString taxConsiderationWords(TTaxConsideration consideration) {
    switch (consideration) {
    case TTaxConsideration::Money:
        return QCoreApplication::translate("TaxView", "F: money");
    case TTaxConsideration::VirtualCurrency:
        return QCoreApplication::translate("TaxView", "N: another virtual currency");
    case TTaxConsideration::Goods:
        return QCoreApplication::translate("TaxView", "B: goods or services");
    }
    return considerationLetter(consideration);
}

QString taxDisposalKindWords(const TTaxDisposal& d) {
    if (d.fee) {
        return QCoreApplication::translate("TaxView", "network fee");
    }
    switch (d.consideration) {
    case TTaxConsideration::Money:
        break;
    case TTaxConsideration::VirtualCurrency:
        return QCoreApplication::translate("TaxView", "swap");
    case TTaxConsideration::Goods:
        return QCoreApplication::translate("TaxView", "payment");
    }
    return QCoreApplication::translate("TaxView", "sale");
}

QString incomeBaseName(TTaxIncomeBase base) {
    return base == TTaxIncomeBase::Savings ? QStringLiteral("savings") : QStringLiteral("general");
}

QString taxWarningText(const TTaxWarning& warning) {
    return warning.sentence.source != nullptr ? warning.sentence.shown() : warning.text;
}

QString taxCheckResultWords(TTaxCheckResult outcome) {
    return QCoreApplication::translate("TaxView", checkResultSource(outcome));
}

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
    inputs.incomeSavings = book.incomeSavings;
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
        for (const TTaxIncome& income : book.incomes) {
            if (income.year == y) {
                year.incomes.push_back(income);
            }
        }
        year.entries = entriesOf(year.disposals);
        year.savings = savingsBase(inputs, y);
        if (const auto general = book.incomeGeneral.find(y); general != book.incomeGeneral.end()) {
            year.incomeGeneral = cents(general->second);
        }
        std::vector<TTaxHolding> wallets = walletsAt(book, stores.connector, y, settings);
        for (const TTaxHolding& h : wallets) {
            if (held(h.units) || h.custodial) {
                year.holdings.push_back(h);
            }
        }
        year.pools = book.pools[y];
        year.custodianCoins = custodianCoins(year.holdings);
        year.m721 = modelo721(year.holdings, book, settings, y);
        year.wealth = wealthOf(year.holdings);

        std::vector<TTaxWarning>& warnings = year.warnings;
        warnings = book.warnings[y];
        const auto& extra = repurchases[y];
        warnings.insert(warnings.end(), extra.begin(), extra.end());
        std::stable_sort(warnings.begin(), warnings.end(), [](const TTaxWarning& a, const TTaxWarning& b) {
            return a.datetime < b.datetime || (a.datetime == b.datetime && a.moveId < b.moveId);
        });
        for (const TSavingsWarning& w : year.savings.warnings) {
            warnings.push_back({false, 0, 0, w.code, w.text, w.sentence});
        }
        for (const TTaxHolding& h : wallets) {
            if (std::abs(h.units - h.walletBalance) > unitEpsilon) {
                warnings.push_back(balanceWarning(h));
            }
        }
        view.years.push_back(std::move(year));
    }
    return view;
}

TTaxYear computeTaxYear(TStores& stores, const TTaxSettings& settings, int year) {
    return std::move(computeTaxView(stores, settings, {year}).years.front());
}
