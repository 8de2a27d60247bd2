/*
 * Checks the tax view and the savings base against fixed figures and against invariants on
 * generated histories. The view tests enter movements through helpers, run the balance replay
 * where per-wallet results matter, call computeTaxView or computeTaxYear, and read back disposals,
 * moved rows, pools, warnings or TSV rows. The replay has to follow the last movement and precede
 * the view, or per-wallet figures are absent and BALANCE_DIFFERS joins the warnings. The
 * savings-base tests need no database: they hand sums per year to savingsBase. The remaining tests
 * store settings, pass them through text lines and export files, and read the report's tax section
 * in English and Spanish.
 */
#include "fixture.h"
#include "taxhelpers.h"

#include "app/language.h"
#include "engine/replay.h"
#include "reports/report.h"
#include "settings/exchange.h"
#include "tax/savingsbase.h"
#include "tax/taxview.h"

#include <QRegularExpression>
#include <QScopeGuard>

#include <algorithm>
#include <random>

using namespace taxfixture;

namespace {

// Wallet keys. Wherever a test here registers them, A and B are BTC wallets and E is an ETH
// wallet, so A to B stays within one coin and A to E crosses coins.
const QString A = QStringLiteral("A");
const QString B = QStringLiteral("B");
const QString E = QStringLiteral("E");
// Ids handed to wallet() as the wallet's coin. Results are looked up by symbol instead, so these
// ids and the texts "BTC" and "ETH" must go on naming the same coins.
constexpr int BTC = 1;
constexpr int ETH = 3;

// Sets just the two choices that split the option sets. Prices, other income, filings and
// custodians stay as TTaxSettings starts them, and a test adds what it needs to the returned copy.
TTaxSettings options(TTaxScope scope = TTaxScope::Global, TTaxFees fees = TTaxFees::Leave) {
    TTaxSettings s;
    s.scope = scope;
    s.fees = fees;
    return s;
}

// Looks up by movement and by kind, because the network fee of a transfer is listed under the
// transfer's own id with fee set. The result points into y.disposals, so y must outlive it. It is
// null when the year has no such disposal, which the calendar-year test uses to show that a sale
// belongs to another year.
const TTaxDisposal* disposalOf(const TTaxYear& y, int moveId, bool fee = false) {
    for (const TTaxDisposal& d : y.disposals) {
        if (d.moveId == moveId && d.fee == fee) {
            return &d;
        }
    }
    return nullptr;
}

// Keeps the order in which the view gives its warnings, so comparing the list with an expected one
// checks order and repeats as well as presence.
QStringList codes(const TTaxYear& y) {
    QStringList out;
    for (const TTaxWarning& w : y.warnings) {
        out << w.code;
    }
    return out;
}

// The warnings of the movements alone: without the replay most of these tests skip, every
// per-wallet balance is 0 and BALANCE_DIFFERS follows them.
QStringList movementCodes(const TTaxYear& y) {
    // Filters on the ofMovement flag, not on the code. MovementWarnings checks that the flag is
    // false for BALANCE_DIFFERS and true for the other codes it meets.
    QStringList out;
    for (const TTaxWarning& w : y.warnings) {
        if (w.ofMovement) {
            out << w.code;
        }
    }
    return out;
}

// Null when the year has no pool of that coin. A pool that was emptied is still found: the test
// with two coins reads a BTC pool of 0 units that has 1 parked. The pointer lives as long as y.
const TTaxPool* poolOf(const TTaxYear& y, const QString& symbol) {
    for (const TTaxPool& p : y.pools) {
        if (p.symbol == symbol) {
            return &p;
        }
    }
    return nullptr;
}

} // namespace

using TaxViewTest = DbTest;

// --- The worked example in every option set ---

TEST_F(TaxViewTest, WorkedExampleInEveryOptionSet) {
    // The replay fills the per-wallet history that walletProfit is read from. Without it the
    // profits of 43,000 and 54,992 checked below would have no source, and the check for empty
    // warnings would meet BALANCE_DIFFERS.
    workedExample(stores());
    book().replay().RecomputeBalances();
    struct Case {
        TTaxScope scope;
        TTaxFees fees;
        // The digits are movement ids: movement 5 is a sale in 2024, movement 6 a sale in 2025.
        // poolCost is what the BTC pool still holds at the end of 2025.
        double sale5Acq, sale5Gain, sale6Acq, sale6Gain, estimate2024, estimate2025, poolCost;
    };
    // The scopes share out the same total cost: 24,024.00 + 41,049.01 + 35,014.98 plus 12.01 for
    // the fee is 100,100.00, and so is 27,027.00 + 40,048.01 + 33,012.98 + 12.01. Disposing of the
    // fee leaves sales and pool alone, since the same units leave at the same cost. It adds a gain
    // of 7.99 in the 21 % slice, 1.68 of tax, so 9,939.84 becomes 9,941.52.
    const Case cases[] = {
        {TTaxScope::Global, TTaxFees::Leave, 24024.00, 47904.00, 41049.01, 53855.99, 9939.84, 11266.88,
         35014.98},
        {TTaxScope::Global, TTaxFees::Dispose, 24024.00, 47904.00, 41049.01, 53855.99, 9941.52, 11266.88,
         35014.98},
        {TTaxScope::Wallet, TTaxFees::Leave, 27027.00, 44901.00, 40048.01, 54856.99, 9309.21, 11497.11,
         33012.98},
        {TTaxScope::Wallet, TTaxFees::Dispose, 27027.00, 44901.00, 40048.01, 54856.99, 9310.89, 11497.11,
         33012.98},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((scopeName(c.scope) + QLatin1Char('/') + feesName(c.fees)).toStdString());
        // One call covers both years, and the results come in the order the years were asked for,
        // so years[0] is 2024.
        const TTaxView view = computeTaxView(stores(), options(c.scope, c.fees), {2024, 2025});
        const TTaxYear& y24 = view.years[0];
        const TTaxYear& y25 = view.years[1];

        const TTaxDisposal* sale5 = disposalOf(y24, 5);
        ASSERT_NE(sale5, nullptr);
        // The transmission value is net of the sale's commission: 72,000 less 72 is 71,928, and
        // less the acquisition value of 24,024 that gives the gain of 47,904. The per-wallet
        // profit is the same literal in all four cases, because the options must not touch it.
        EXPECT_DOUBLE_EQ(sale5->acqValue, c.sale5Acq);
        EXPECT_DOUBLE_EQ(sale5->transmValue, 71928.00);
        EXPECT_DOUBLE_EQ(sale5->gain, c.sale5Gain);
        EXPECT_DOUBLE_EQ(sale5->walletProfit, 43000.00);
        const TTaxDisposal* sale6 = disposalOf(y25, 6);
        ASSERT_NE(sale6, nullptr);
        EXPECT_DOUBLE_EQ(sale6->acqValue, c.sale6Acq);
        EXPECT_DOUBLE_EQ(sale6->transmValue, 94905.00);
        EXPECT_DOUBLE_EQ(sale6->gain, c.sale6Gain);
        EXPECT_DOUBLE_EQ(sale6->walletProfit, 54992.00);
        // The tax is summed by slices. For 47,904 it is 6,000 at 19 % (1,140.00) and 41,904 at 21
        // % (8,799.84), together 9,939.84. For 53,855.99 the part above 50,000 pays 23 %: 1,140.00
        // + 9,240.00 + 886.88 = 11,266.88.
        EXPECT_DOUBLE_EQ(y24.savings.tax, c.estimate2024);
        EXPECT_DOUBLE_EQ(y25.savings.tax, c.estimate2025);

        // The network fee: it leaves at its cost, or it is a disposal at 50,000 €/BTC.
        const TTaxDisposal* fee = disposalOf(y24, 4, true);
        if (c.fees == TTaxFees::Leave) {
            EXPECT_EQ(fee, nullptr);
            ASSERT_EQ(y24.left.size(), 1u);
            EXPECT_EQ(y24.left[0].reason, QStringLiteral("network_fee"));
            EXPECT_DOUBLE_EQ(y24.left[0].units, 0.0004);
            EXPECT_DOUBLE_EQ(y24.left[0].cost, 12.01);
        } else {
            ASSERT_NE(fee, nullptr);
            // 0.0004 BTC at 50,000 is 20.00; less the cost of 12.01 it gains 7.99. The per-wallet
            // results have no sale line for a fee, so there is nothing to compare it with.
            EXPECT_DOUBLE_EQ(fee->transmValue, 20.00);
            EXPECT_DOUBLE_EQ(fee->gain, 7.99);
            EXPECT_FALSE(fee->hasWalletLine);
            EXPECT_TRUE(y24.left.empty());
        }

        const TTaxPool* pool = poolOf(y25, QStringLiteral("BTC"));
        ASSERT_NE(pool, nullptr);
        // The units come from repeated subtraction of fractions that a double cannot hold exactly,
        // hence the tolerance. Money is compared as figures in cents.
        EXPECT_NEAR(pool->units, 0.6996, 1e-12);
        EXPECT_DOUBLE_EQ(pool->cost, c.poolCost);
        EXPECT_TRUE(y24.warnings.empty() && y25.warnings.empty()) << codes(y24).join(u' ').toStdString();
    }
}

// The gap between the view's gain and the per-wallet profit is split into three parts that must
// add up to it. For sale 5, 47,904 - 43,000 = 4,904, which is 5,000 from taking other lots, less
// 24 of purchase commissions and 72 of sale commission. For sale 6, -1,000.00 - 41.01 - 95.00 =
// -1,136.01.
TEST_F(TaxViewTest, WorkedExampleExplainsTheDifferenceWithThePerWalletProfit) {
    workedExample(stores());
    book().replay().RecomputeBalances();
    const TTaxView view = computeTaxView(stores(), options(), {2024, 2025});
    const TTaxDisposal& sale5 = *disposalOf(view.years[0], 5);
    EXPECT_EQ(sale5.acqDates, QStringLiteral("2024-01-10"));
    EXPECT_DOUBLE_EQ(sale5.diff, 4904.00);
    EXPECT_DOUBLE_EQ(sale5.diffLots, 5000.00);
    EXPECT_DOUBLE_EQ(sale5.diffBuyFees, -24.00);
    EXPECT_DOUBLE_EQ(sale5.diffSaleFee, -72.00);
    const TTaxDisposal& sale6 = *disposalOf(view.years[1], 6);
    // A sale that takes several lots lists their dates joined by commas, oldest first.
    EXPECT_EQ(sale6.acqDates, QStringLiteral("2024-01-10,2024-02-15,2024-03-20"));
    EXPECT_DOUBLE_EQ(sale6.diff, -1136.01);
    EXPECT_DOUBLE_EQ(sale6.diffLots, -1000.00);
    EXPECT_DOUBLE_EQ(sale6.diffBuyFees, -41.01);
    EXPECT_DOUBLE_EQ(sale6.diffSaleFee, -95.00);

    // Per wallet, the 0.5 arriving in B keeps 10 January and goes before B's own lot.
    const TTaxYear wallet = computeTaxYear(stores(), options(TTaxScope::Wallet), 2024);
    EXPECT_EQ(disposalOf(wallet, 5)->acqDates, QStringLiteral("2024-01-10,2024-02-15"));
}

// The rows after the header lines.
QStringList rowsOf(const TTaxYear& y) {
    QStringList rows;
    for (const QString& line : taxTsvLines(y)) {
        if (!line.startsWith(u'#')) {
            rows << line;
        }
    }
    return rows;
}

// The tab in the pattern ends the row kind, so asking for M721 does not also return the M721C
// rows. The kind goes into the expression unescaped and has to be a plain word.
QStringList rowsOf(const TTaxYear& y, const QString& kind) {
    return rowsOf(y).filter(QRegularExpression(QStringLiteral("^") + kind + QStringLiteral("\t")));
}

TEST_F(TaxViewTest, WorkedExample2IncomeSwapAndPayment) {
    // The swap takes 0.50 BTC and the payment 0.01 from the January lot, which costs 40,000 per
    // BTC: 20,000 and 400. The pool keeps 0.49 of it, worth 19,600, plus the 0.01 received as
    // income at its value of 900. That is the 20,500 of the POOL row.
    workedExample2(stores());
    book().replay().RecomputeBalances();
    const TTaxYear y = computeTaxYear(stores(), options(), 2025);
    const QString t = QStringLiteral("\t");
    // The rows are compared whole and in order. The savings base is the gains of 10,300 plus the
    // income of 900; of those 11,200, 6,000 pay 19 % and 5,200 pay 21 %, so 1,140 + 1,092 = 2,232.
    // ENTRY splits the disposals by what was received and COIN adds them up again. The 2 that ends
    // WEALTH counts the coins held without a price, here BTC and ETH.
    const QStringList expected = {
        QStringLiteral("TAX\t2025\tglobal\tleave\t2"),
        QStringLiteral(
            "SALE\t2025-07-01 12:00:00\t3\tBTC\tA\t0.50\t20000.00\t0.00\t30000.00\t0.00\t10000.00\t"
            "2025-01-10\t10000.00\t0.00\t0.00\t0.00\t0.00\tN"),
        QStringLiteral("SALE\t2025-09-01 12:00:00\t5\tBTC\tA\t0.01\t400.00\t0.00\t700.00\t0.00\t300.00\t"
                       "2025-01-10\t300.00\t0.00\t0.00\t0.00\t0.00\tB"),
        QStringLiteral("INCOME\t2025-02-01 12:00:00\t2\tBTC\tA\t0.01\t900.00\tsavings"),
        QStringLiteral("ENTRY\t2025\tBTC\tB\t1\t700.00\t400.00\t300.00\t0.00\t300.00"),
        QStringLiteral("ENTRY\t2025\tBTC\tN\t1\t30000.00\t20000.00\t10000.00\t0.00\t10000.00"),
        QStringLiteral("COIN\t2025\tBTC\t2\t0.51\t20400.00\t30700.00\t10300.00\t0.00\t10300.00"),
        QStringLiteral(
            "YEAR\t2025\t2\t20400.00\t30700.00\t10300.00\t0.00\t10300.00\t0.00\t900.00\t0.00\t0.00\t"
            "0.00\t11200.00\t2232.00\t0.00\t0.00\t25\t19/21/23/27/30\t0.00"),
        QStringLiteral("HOLD\t2025\tBTC\tA\t0.50\tno\t-"),
        QStringLiteral("HOLD\t2025\tETH\tE\t10.00\tno\t-"),
        QStringLiteral("POOL\t2025\tBTC\t0.50\t20500.00\t0.00"),
        QStringLiteral("POOL\t2025\tETH\t10.00\t30000.00\t0.00"),
        QStringLiteral("M721\t2025\t0.00\t50000.00\t-\tno wallet marked custodial abroad"),
        QStringLiteral("WEALTH\t2025\t0.00\t2"),
    };
    EXPECT_EQ(rowsOf(y), expected) << rowsOf(y).join(u'\n').toStdString();
    ASSERT_EQ(y.entries.size(), 2u);
    EXPECT_EQ(y.entries[0].consideration, TTaxConsideration::Goods);
    EXPECT_EQ(y.entries[1].consideration, TTaxConsideration::VirtualCurrency);
    ASSERT_EQ(y.incomes.size(), 1u);
    EXPECT_EQ(y.incomes[0].base, TTaxIncomeBase::Savings);
    EXPECT_DOUBLE_EQ(y.savings.incomeSavings, 900);
}

TEST_F(TaxViewTest, IncomesInCoins) {
    wallet(stores(), A, BTC);
    struct Case {
        const char* name;
        std::function<void()> enter;
        QStringList incomeRows;
        // base is the whole savings base, gains included, while incomeGeneral stays out of it. In
        // the first case 2 units valued at 500 make a lot of 250 each; one sold at 400 gives a
        // base of 150, and the 500 shows up under incomeGeneral alone.
        double incomeSavings, incomeGeneral, base;
        QStringList warnings;
    };
    const Case cases[] = {
        {"a general-base income is declared apart, outside the savings base",
         [this] {
             income(stores(), at(2024, 3, 1), A, 2, 500, TMovement::GeneralIncome);
             sell(stores(), at(2024, 4, 1), A, 1, 400, 0);
         },
         {QStringLiteral("INCOME\t2024-03-01 12:00:00\t1\tBTC\tA\t2.00\t500.00\tgeneral")},
         0,
         500,
         150,
         {}},
        {"an income's lot costs its value: a commission column is ignored",
         [this] {
             // Built by hand to put a commission on an income. Were the 50 added to the lot, it
             // would cost 350 and the base would be 350. Ignored, the sale gains 100, and with the
             // income of 300 the base is 400. The value of 300.004 also shows the rounding to
             // cents.
             TMovement m;
             m.move_type = TMovement::SavingsIncome;
             m.move_datetime = at(2024, 3, 1);
             m.move_wallet_input = A;
             m.move_input_cryptos = 1;
             m.move_cefi_output = 300.004;
             m.move_comision_buy = 50;
             stores().movements.Save(m);
             sell(stores(), at(2024, 4, 1), A, 1, 400, 0);
         },
         {QStringLiteral("INCOME\t2024-03-01 12:00:00\t1\tBTC\tA\t1.00\t300.00\tsavings")},
         300,
         0,
         400,
         {}},
        {"an income of 0 units is a purchase of nothing",
         [this] { income(stores(), at(2024, 3, 1), A, 0, 80); },
         {},
         0,
         0,
         0,
         {QStringLiteral("ZERO_UNITS_BUY")}},
        {"an income into a key that is not registered",
         [this] { income(stores(), at(2024, 3, 1), QStringLiteral("nobody"), 1, 80); },
         {},
         0,
         0,
         0,
         {QStringLiteral("UNREG_BUY")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The wallet stays and just the movements are replaced. The first two cases both expect
        // movement id 1 in their INCOME row, so the ids must start again once the table is empty.
        stores().movements.DeleteAll();
        c.enter();
        book().replay().RecomputeBalances();
        const TTaxYear y = computeTaxYear(stores(), options(), 2024);
        EXPECT_EQ(rowsOf(y, QStringLiteral("INCOME")), c.incomeRows);
        EXPECT_DOUBLE_EQ(y.savings.incomeSavings, c.incomeSavings);
        EXPECT_DOUBLE_EQ(y.incomeGeneral, c.incomeGeneral);
        EXPECT_DOUBLE_EQ(y.savings.base, c.base);
        // The full list can be compared here, and not movementCodes, because the replay has run
        // and the balances agree.
        EXPECT_EQ(codes(y), c.warnings);
    }
}

TEST_F(TaxViewTest, SaleWithoutAPerWalletLineShowsNoDifference) {
    workedExample(stores()); // not replayed: the per-wallet history is empty
    const TTaxYear y = computeTaxYear(stores(), options(), 2024);
    EXPECT_FALSE(disposalOf(y, 5)->hasWalletLine);
    const QStringList lines = taxTsvLines(y);
    // The five columns that compare with the per-wallet results (the profit, the difference and
    // its three parts) print "-" when there is no line. A 0.00 there would claim that the two
    // agree, as it does in the rows of the second worked example.
    const auto sale =
        std::find_if(lines.begin(), lines.end(), [](const QString& l) { return l.startsWith(u"SALE\t"); });
    ASSERT_NE(sale, lines.end());
    EXPECT_TRUE(sale->endsWith(QStringLiteral("\t-\t-\t-\t-\t-\tF"))) << sale->toStdString();
}

// --- Movement cases ---

TEST_F(TaxViewTest, RoundTripThroughAnUnregisteredKeyKeepsCostAndDate) {
    wallet(stores(), A, BTC);
    buy(stores(), at(2024, 1, 10), A, 1, 10000, 10);
    buy(stores(), at(2024, 3, 1), A, 1, 20000, 20);
    // Takes the oldest lot, 1 unit that costs 10,010 with its commission, and parks it under the
    // key "cold-x". The transfer back fetches it from there with cost and date unchanged, so the
    // June sale takes it before the lot of March.
    transfer(stores(), at(2024, 4, 1), A, QStringLiteral("cold-x"), 1, 0);
    transfer(stores(), at(2024, 5, 1), QStringLiteral("cold-x"), A, 1, 0);
    const int sale = sell(stores(), at(2024, 6, 1), A, 1, 30000, 0);
    const TTaxYear y = computeTaxYear(stores(), options(), 2024);

    const TTaxDisposal& d = *disposalOf(y, sale);
    EXPECT_EQ(d.acqDates, QStringLiteral("2024-01-10"));
    EXPECT_DOUBLE_EQ(d.acqValue, 10010.00);
    ASSERT_EQ(y.left.size(), 1u);
    EXPECT_EQ(y.left[0].reason, QStringLiteral("to_unregistered:cold-x"));
    EXPECT_DOUBLE_EQ(y.left[0].cost, 10010.00);
    ASSERT_EQ(y.in.size(), 1u);
    EXPECT_EQ(y.in[0].reason, QStringLiteral("from_unregistered:cold-x"));
    EXPECT_DOUBLE_EQ(y.in[0].cost, 10010.00);
    // The return is covered in full by what was parked under the same key. No unit enters at cost
    // zero, and the departure is the one movement that warns.
    EXPECT_DOUBLE_EQ(y.in[0].zeroCostUnits, 0);
    EXPECT_EQ(movementCodes(y), QStringList{QStringLiteral("TO_UNREG")});
    // What remains is the March lot with its commission, 20,000 + 20, and nothing is parked any
    // more.
    const TTaxPool& pool = *poolOf(y, QStringLiteral("BTC"));
    EXPECT_DOUBLE_EQ(pool.units, 1);
    EXPECT_DOUBLE_EQ(pool.cost, 20020.00);
    EXPECT_DOUBLE_EQ(pool.parked, 0);
}

// Nothing was parked under "stranger" before, so the 2 units form a lot of cost 0 dated on their
// arrival. Selling 1 for 5,000 is then a gain of 5,000. Two warnings follow, in movement order:
// one for the arrival and one for the sale that takes such a lot.
TEST_F(TaxViewTest, CoinsArrivingFromNowhereEnterAtCostZero) {
    wallet(stores(), A, BTC);
    transfer(stores(), at(2024, 2, 1), QStringLiteral("stranger"), A, 2, 0);
    const int sale = sell(stores(), at(2024, 3, 1), A, 1, 5000, 0);
    const TTaxYear y = computeTaxYear(stores(), options(), 2024);

    ASSERT_EQ(y.in.size(), 1u);
    EXPECT_DOUBLE_EQ(y.in[0].cost, 0);
    EXPECT_DOUBLE_EQ(y.in[0].zeroCostUnits, 2);
    const TTaxDisposal& d = *disposalOf(y, sale);
    EXPECT_DOUBLE_EQ(d.acqValue, 0);
    EXPECT_DOUBLE_EQ(d.gain, 5000);
    EXPECT_EQ(d.acqDates, QStringLiteral("2024-02-01"));
    EXPECT_EQ(movementCodes(y),
              (QStringList{QStringLiteral("ZERO_COST_IN"), QStringLiteral("ZERO_COST_LOTS")}));
}

// Movements are taken in order of time, so a purchase in February cannot serve a sale in January.
// The missing unit counts at cost 0 with "?" as its date, and the gain is 1,000 - 10 = 990. The
// shortfall is not made good later: the February lot keeps its full unit.
TEST_F(TaxViewTest, SaleBeforeAnyPurchaseIsAShortfallAtCostZero) {
    wallet(stores(), A, BTC);
    const int sale = sell(stores(), at(2024, 1, 5), A, 1, 1000, 10);
    buy(stores(), at(2024, 2, 1), A, 1, 900, 0);
    const TTaxYear y = computeTaxYear(stores(), options(), 2024);
    const TTaxDisposal& d = *disposalOf(y, sale);
    EXPECT_DOUBLE_EQ(d.acqValue, 0);
    EXPECT_DOUBLE_EQ(d.gain, 990);
    EXPECT_DOUBLE_EQ(d.shortfall, 1);
    EXPECT_EQ(d.acqDates, QStringLiteral("?"));
    EXPECT_EQ(movementCodes(y), QStringList{QStringLiteral("SHORTFALL")});
    EXPECT_DOUBLE_EQ(poolOf(y, QStringLiteral("BTC"))->units, 1); // the later purchase stays whole
}

// The two sides are booked apart. The BTC leaves its pool with its cost of 10,000 and stays
// parked, and the ETH enters as units without cost. None of the 10,000 passes to the ETH pool, and
// each side has a warning of its own.
TEST_F(TaxViewTest, TransferBetweenWalletsOfTwoCoinsParksOneAndEntersTheOtherAtZero) {
    wallet(stores(), A, BTC);
    wallet(stores(), E, ETH);
    buy(stores(), at(2024, 1, 10), A, 1, 10000, 0);
    transfer(stores(), at(2024, 2, 1), A, E, 1, 0);
    const TTaxYear y = computeTaxYear(stores(), options(), 2024);
    ASSERT_EQ(y.left.size(), 1u);
    EXPECT_EQ(y.left[0].symbol, QStringLiteral("BTC"));
    EXPECT_EQ(y.left[0].reason, QStringLiteral("to_other_coin:E"));
    EXPECT_DOUBLE_EQ(y.left[0].cost, 10000);
    ASSERT_EQ(y.in.size(), 1u);
    EXPECT_EQ(y.in[0].symbol, QStringLiteral("ETH"));
    EXPECT_EQ(y.in[0].reason, QStringLiteral("from_other_coin:A"));
    EXPECT_DOUBLE_EQ(y.in[0].zeroCostUnits, 1);
    EXPECT_EQ(movementCodes(y), (QStringList{QStringLiteral("CROSS_COIN"), QStringLiteral("ZERO_COST_IN")}));
    const TTaxPool& btc = *poolOf(y, QStringLiteral("BTC"));
    EXPECT_DOUBLE_EQ(btc.units, 0);
    EXPECT_DOUBLE_EQ(btc.parked, 1);
    const TTaxPool& eth = *poolOf(y, QStringLiteral("ETH"));
    EXPECT_DOUBLE_EQ(eth.units, 1);
    EXPECT_DOUBLE_EQ(eth.cost, 0);
}

TEST_F(TaxViewTest, EqualInstantsAreTakenInIdOrder) {
    // The row inserted first has the larger id; the view goes by id, not by table order.
    const struct {
        int buyId;
        int saleId;
        double shortfall;
    } cases[] = {{3, 2, 1}, {2, 3, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.buyId);
        stores().movements.DeleteAll();
        // The wallets go too, because each pass registers A again.
        stores().wallets.DeleteAll();
        wallet(stores(), A, BTC);
        const double when = at(2024, 5, 5);
        // Each branch saves the larger id first, so in both cases the order in the table
        // contradicts the order of the ids. With purchase 3 after sale 2 the sale finds nothing
        // and is short by 1; with purchase 2 before sale 3 it is covered.
        if (c.buyId > c.saleId) {
            buy(stores(), when, A, 1, 100, 0, c.buyId);
            sell(stores(), when, A, 1, 150, 0, c.saleId);
        } else {
            sell(stores(), when, A, 1, 150, 0, c.saleId);
            buy(stores(), when, A, 1, 100, 0, c.buyId);
        }
        const TTaxYear y = computeTaxYear(stores(), options(), 2024);
        EXPECT_DOUBLE_EQ(disposalOf(y, c.saleId)->shortfall, c.shortfall);
    }
}

// Each sale must turn up in one year and be absent from its neighbour. The first two lie a second
// apart on either side of midnight, and the third lies less than a millisecond before it.
TEST_F(TaxViewTest, TaxYearIsTheCalendarYearOfTheInstantRoundedToTheMillisecond) {
    wallet(stores(), A, BTC);
    buy(stores(), at(2024, 1, 2), A, 10, 1000, 0);
    const int lastSecond = sell(stores(), at(2024, 12, 31, 23, 59, 59), A, 1, 200, 0);
    const int newYear = sell(stores(), at(2025, 1, 1, 0, 0, 0), A, 1, 300, 0);
    // 0.4 ms before midnight rounds to the new year.
    const int almost =
        sell(stores(), static_cast<double>(QDate(1899, 12, 30).daysTo(QDate(2026, 1, 1))) - 0.0004 / 86400, A,
             1, 400, 0);
    const TTaxView view = computeTaxView(stores(), options(), {2024, 2025, 2026});
    EXPECT_NE(disposalOf(view.years[0], lastSecond), nullptr);
    EXPECT_EQ(disposalOf(view.years[0], newYear), nullptr);
    EXPECT_NE(disposalOf(view.years[1], newYear), nullptr);
    EXPECT_EQ(disposalOf(view.years[1], almost), nullptr);
    EXPECT_NE(disposalOf(view.years[2], almost), nullptr);
    // A year's pool is its state at that year's end, even though the same call goes on to later
    // years: 10 - 1 = 9 for 2024, then 8 for 2025. The sale just before midnight has not yet
    // reduced the second figure.
    EXPECT_DOUBLE_EQ(poolOf(view.years[0], QStringLiteral("BTC"))->units, 9);
    EXPECT_DOUBLE_EQ(poolOf(view.years[1], QStringLiteral("BTC"))->units, 8);
}

// Each case enters no more than it takes to raise its code. The two wallets are registered once
// and stay through the loop.
TEST_F(TaxViewTest, MovementWarnings) {
    wallet(stores(), A, BTC);
    wallet(stores(), B, BTC);
    struct Case {
        const char* code;
        std::function<void()> enter;
    };
    const Case cases[] = {
        {"UNREG_BUY", [this] { buy(stores(), at(2024, 1, 1), QStringLiteral("nobody"), 1, 100, 1); }},
        {"UNREG_SALE", [this] { sell(stores(), at(2024, 1, 1), QStringLiteral("nobody"), 1, 100, 1); }},
        {"ZERO_UNITS_BUY", [this] { buy(stores(), at(2024, 1, 1), A, 0, 100, 1); }},
        {"ZERO_UNITS_SALE", [this] { sell(stores(), at(2024, 1, 1), A, 0, 100, 1); }},
        {"NO_PRICE_FEE",
         [this] {
             // The coins come from an unknown key, so no purchase or sale has given BTC a price
             // when the fee of 0.01 is due on the next day, and the fee cannot be valued.
             transfer(stores(), at(2024, 1, 1), QStringLiteral("stranger"), A, 1, 0);
             transfer(stores(), at(2024, 1, 2), A, B, 0.5, 0.01);
         }},
        {"INPUT_DIFFERS",
         [this] {
             // Built by hand so that the two amounts can disagree: 1 sent, 0.9 recorded as
             // arrived.
             TMovement m;
             m.move_type = TMovement::Transfer;
             m.move_datetime = at(2024, 1, 1);
             m.move_wallet_output = A;
             m.move_wallet_input = B;
             m.move_output_cryptos = 1;
             m.move_input_cryptos = 0.9;
             stores().movements.Save(m);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        stores().movements.DeleteAll();
        c.enter();
        // With Dispose a network fee has to be valued, which the NO_PRICE_FEE case depends on.
        const TTaxYear y = computeTaxYear(stores(), options(TTaxScope::Global, TTaxFees::Dispose), 2024);
        // Presence is enough here. Nothing is replayed, so BALANCE_DIFFERS may stand beside the
        // expected code, and some cases raise more than one warning of their own.
        EXPECT_TRUE(codes(y).contains(QLatin1String(c.code))) << codes(y).join(u' ').toStdString();
        for (const TTaxWarning& w : y.warnings) {
            EXPECT_EQ(w.ofMovement, w.code != QLatin1String("BALANCE_DIFFERS"));
            EXPECT_FALSE(w.text.isEmpty());
        }
    }
}

// The sale of 1 June 2024 loses 10,000. A purchase on 20 July is within two months and one on 1
// March 2025 within a year, while 1 August 2025 is too late for either warning. Two of these dates
// lie after the tax year, so the view of 2024 has to look at movements beyond its own end.
TEST_F(TaxViewTest, RepurchaseWarningsNameTheNearestOtherPurchase) {
    wallet(stores(), A, BTC);
    const struct {
        QDate repurchase;
        const char* code;
    } cases[] = {{QDate(2024, 7, 20), "REPURCHASE_2M"},
                 {QDate(2025, 3, 1), "REPURCHASE_1Y"},
                 {QDate(2025, 8, 1), nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.repurchase.toString(Qt::ISODate).toStdString());
        stores().movements.DeleteAll();
        buy(stores(), at(2024, 1, 10), A, 1, 50000, 0); // the lot the sale takes: not a repurchase
        const int sale = sell(stores(), at(2024, 6, 1), A, 1, 40000, 0);
        const int again =
            buy(stores(), at(c.repurchase.year(), c.repurchase.month(), c.repurchase.day()), A, 1, 41000, 0);
        // Replayed so that the year can be checked for no warnings at all, or for exactly one.
        book().replay().RecomputeBalances();
        const TTaxYear y = computeTaxYear(stores(), options(), 2024);
        if (c.code == nullptr) {
            EXPECT_TRUE(y.warnings.empty());
            continue;
        }
        ASSERT_EQ(y.warnings.size(), 1u);
        EXPECT_EQ(y.warnings[0].code, QLatin1String(c.code));
        // The warning is attached to the sale with the loss, while its text names the purchase
        // that caused it.
        EXPECT_EQ(y.warnings[0].moveId, sale);
        EXPECT_TRUE(y.warnings[0].text.contains(QStringLiteral("movement %1").arg(again)));
        EXPECT_TRUE(y.warnings[0].text.contains(QStringLiteral("unsettled")));
    }
}

// Covers which movements count as a repurchase and which disposals are looked at. Incomes of both
// kinds count as purchases. A sale without a loss and the disposal of a network fee raise no such
// warning.
TEST_F(TaxViewTest, RepurchaseWarningsOnlyForSalesWithAPrintedLoss) {
    wallet(stores(), A, BTC);
    wallet(stores(), B, BTC);
    const struct {
        const char* name;
        std::function<int()> enter; // the movement the warning names, or 0 for none
    } cases[] = {
        {"an income is a purchase",
         [this] {
             buy(stores(), at(2024, 1, 10), A, 1, 50000, 0);
             sell(stores(), at(2024, 6, 1), A, 1, 40000, 0);
             return income(stores(), at(2024, 6, 20), A, 0.01, 400);
         }},
        {"an income for the general base too",
         [this] {
             buy(stores(), at(2024, 1, 10), A, 1, 50000, 0);
             sell(stores(), at(2024, 6, 1), A, 1, 40000, 0);
             return income(stores(), at(2024, 6, 20), A, 0.01, 400, TMovement::GeneralIncome);
         }},
        {"a loss of one cent",
         [this] {
             // 50,000.00 less 49,999.99 is a loss of 0.01, the smallest that still shows in cents.
             buy(stores(), at(2024, 1, 10), A, 1, 50000, 0);
             sell(stores(), at(2024, 6, 1), A, 1, 49999.99, 0);
             return buy(stores(), at(2024, 6, 20), A, 1, 41000, 0);
         }},
        {"no loss",
         [this] {
             buy(stores(), at(2024, 1, 10), A, 1, 50000, 0);
             sell(stores(), at(2024, 6, 1), A, 1, 50000, 0);
             buy(stores(), at(2024, 6, 20), A, 1, 41000, 0);
             return 0;
         }},
        {"a network fee disposed of at a loss",
         [this] {
             // The fee takes the lot of 50,000 and is valued at the later price of 40,000.
             buy(stores(), at(2024, 1, 10), A, 1, 50000, 0);
             // The fee of 0.0001 BTC costs 5.00 and is worth 4.00, a loss of 1.00, and this other
             // purchase lies just twenty days before it. A sale in that position would be warned
             // about.
             buy(stores(), at(2024, 2, 10), A, 1, 40000, 0);
             transfer(stores(), at(2024, 3, 1), A, B, 0.5, 0.0001);
             return 0;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        stores().movements.DeleteAll();
        const int named = c.enter();
        // Dispose is required by the last case: under Leave the fee would be no disposal, and the
        // case would prove nothing.
        const TTaxYear y = computeTaxYear(stores(), options(TTaxScope::Global, TTaxFees::Dispose), 2024);
        QStringList repurchases;
        for (const TTaxWarning& w : y.warnings) {
            // Without a replay other codes can appear, so just the repurchase texts are collected.
            // They are kept as texts because the check needs the movement named in them.
            if (w.code.startsWith(QLatin1String("REPURCHASE"))) {
                repurchases << w.text;
            }
        }
        if (named == 0) {
            EXPECT_TRUE(repurchases.isEmpty()) << repurchases.join(u'\n').toStdString();
            continue;
        }
        ASSERT_EQ(repurchases.size(), 1);
        EXPECT_TRUE(repurchases[0].contains(QStringLiteral("movement %1").arg(named)))
            << repurchases[0].toStdString();
    }
}

TEST_F(TaxViewTest, LossAgainstIncomeIn2016WithinFifteenPercent) {
    // A loss of 1,000 and capital income of 4,000: in 2016 only 15 % of the income (600) takes
    // the loss, which leaves a base of 3,400 (646.00 at 19 %) and 400 to carry.
    wallet(stores(), A, BTC);
    buy(stores(), at(2016, 3, 1), A, 1, 2000, 0);
    sell(stores(), at(2016, 9, 1), A, 1, 1000, 0);
    TTaxSettings s = options();
    s.otherIncome[2016] = 4000;
    const QStringList lines = taxTsvLines(computeTaxYear(stores(), s, 2016));
    EXPECT_TRUE(lines.contains(QStringLiteral(
        "YEAR\t2016\t1\t2000.00\t1000.00\t0.00\t-1000.00\t-1000.00\t0.00\t0.00\t4000.00\t0.00\t600.00\t"
        "3400.00\t646.00\t400.00\t0.00\t15\t19/21/23\t0.00")))
        << lines.join(u'\n').toStdString();
    // The 400 is what remains of the loss of 1,000 after 600 were used. The last column is the
    // last year in which it can be offset, four years after 2016.
    EXPECT_TRUE(lines.contains(QStringLiteral("CARRY\t2016\t2016\tlosses\t400.00\t2020")));
}

TEST_F(TaxViewTest, HoldingsAndModelo721) {
    wallet(stores(), A, BTC);
    wallet(stores(), B, BTC);
    wallet(stores(), E, ETH);
    buy(stores(), at(2024, 1, 10), A, 2, 60000, 0);
    buy(stores(), at(2024, 1, 10), E, 10, 20000, 0);
    buy(stores(), at(2025, 1, 10), B, 1, 90000, 0); // after the year: not held on 31 December 2024
    book().replay().RecomputeBalances();

    // A holds 2 BTC, so a price of 40,000 gives 80,000, above the limit of 50,000. In "below" the
    // sum is 2 x 20,000 + 10 x 1,000, exactly 50,000, which does not count as above. An empty
    // value means that a marked wallet holds a coin without a price. B holds nothing at the end of
    // 2024, so it needs no price and its value is 0.
    const struct {
        const char* name;
        std::set<QString> custodial;
        std::map<QString, double> prices;
        std::optional<double> value;
        const char* result;
    } cases[] = {
        {"no mark", {}, {{QStringLiteral("BTC"), 40000}}, 0.0, "no wallet marked custodial abroad"},
        {"above", {A}, {{QStringLiteral("BTC"), 40000}}, 80000.0, "above: modelo 721 likely due"},
        {"below", {A, E}, {{QStringLiteral("BTC"), 20000}, {QStringLiteral("ETH"), 1000}}, 50000.0, "below"},
        {"no price",
         {A, E},
         {{QStringLiteral("BTC"), 40000}},
         std::nullopt,
         "n/a: 31 December price missing"},
        {"marked but empty", {B}, {}, 0.0, "below"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TTaxSettings s = options();
        s.custodial = c.custodial;
        s.prices[2024] = c.prices;
        const TTaxYear y = computeTaxYear(stores(), s, 2024);
        EXPECT_EQ(y.m721.custodialValue, c.value);
        EXPECT_EQ(y.m721.result, QLatin1String(c.result));
        // B holds nothing at the end of 2024: listed only when marked.
        const bool listsB = std::any_of(y.holdings.begin(), y.holdings.end(),
                                        [](const TTaxHolding& h) { return h.wallet == B; });
        EXPECT_EQ(listsB, c.custodial.count(B) != 0);
    }
}

// The units follow from the movements. A has 2 + 0.5 - 1 - 0.001 - 0.25 = 1.249, worth 49,960 at
// 40,000. B has 1 - 0.1 - 0.9 = 0 and C has 0.9 - 0.9 = 0. E has the 3 that arrived from an
// unknown key.
TEST_F(TaxViewTest, HoldingsCountTheRecordedMovementsAndSayWhereThePerWalletBalanceDiffers) {
    wallet(stores(), A, BTC);
    wallet(stores(), B, BTC);
    wallet(stores(), QStringLiteral("C"), BTC);
    wallet(stores(), E, ETH);
    buy(stores(), at(2024, 1, 10), A, 2, 60000, 10);
    income(stores(), at(2024, 1, 20), A, 0.5, 15000);
    transfer(stores(), at(2024, 2, 1), A, B, 1, 0.001); // B gets the 1 sent, A pays the fee
    sell(stores(), at(2024, 3, 1), A, 0.25, 9000, 0, 0, TMovement::Swap);
    sell(stores(), at(2024, 3, 2), B, 0.1, 3000, 0, 0, TMovement::Payment);
    transfer(stores(), at(2024, 4, 1), B, QStringLiteral("C"), 0.9, 0); // C back to 0 below
    sell(stores(), at(2024, 4, 2), QStringLiteral("C"), 0.9, 30000, 0);
    transfer(stores(), at(2024, 5, 1), QStringLiteral("stranger"), E, 3, 0); // the pool and HOLD have them
    book().replay().RecomputeBalances();
    TTaxSettings s = options();
    s.prices[2024] = {{QStringLiteral("BTC"), 40000}};
    const TTaxYear y = computeTaxYear(stores(), s, 2024);

    // C holds nothing and is not custodial: not listed, and not valued.
    EXPECT_EQ(rowsOf(y, QStringLiteral("HOLD")),
              (QStringList{QStringLiteral("HOLD\t2024\tBTC\tA\t1.249\tno\t49960.00"),
                           QStringLiteral("HOLD\t2024\tETH\tE\t3.00\tno\t-")}));
    // The closing 1 counts ETH, which is held but has no price. Its 3 units add nothing to the
    // 49,960.
    EXPECT_EQ(rowsOf(y, QStringLiteral("WEALTH")), QStringList{QStringLiteral("WEALTH\t2024\t49960.00\t1")});
    for (const TTaxHolding& h : y.holdings) {
        if (h.wallet == E) {
            EXPECT_DOUBLE_EQ(h.units, 3);
            EXPECT_DOUBLE_EQ(h.walletBalance, 0); // the per-wallet results leave them out
        }
    }
    // Points at the first of these warnings. The loop that runs from here to the end then shows
    // that nothing else follows them.
    const auto differs = std::find_if(y.warnings.begin(), y.warnings.end(), [](const TTaxWarning& w) {
        return w.code == QLatin1String("BALANCE_DIFFERS");
    });
    ASSERT_EQ(std::count_if(y.warnings.begin(), y.warnings.end(),
                            [](const TTaxWarning& w) { return w.code == QLatin1String("BALANCE_DIFFERS"); }),
              1);
    // Only where the per-wallet results differ, after every other warning.
    for (auto it = differs; it != y.warnings.end(); ++it) {
        EXPECT_EQ(it->code, QStringLiteral("BALANCE_DIFFERS"));
        EXPECT_FALSE(it->ofMovement);
    }
    for (const TTaxHolding& h : y.holdings) {
        // The key is looked for with its quotation marks, since a single letter such as A could
        // turn up elsewhere in the sentence.
        const bool warned = std::any_of(differs, y.warnings.end(), [&h](const TTaxWarning& w) {
            return w.text.contains(QStringLiteral("\"%1\"").arg(h.wallet));
        });
        EXPECT_EQ(warned, std::abs(h.units - h.walletBalance) > 1e-9) << h.wallet.toStdString();
    }
}

// Here the stored balances are wrong for all three wallets, so both the order of the warnings and
// the figures in their texts can be checked. The purchases are entered as B, E, A on purpose of
// order: the warnings must not follow the order of entry.
TEST_F(TaxViewTest, BalanceDiffersNamesTheWalletAndBothFiguresInHoldingsOrder) {
    wallet(stores(), A, BTC);
    wallet(stores(), B, BTC);
    wallet(stores(), E, ETH);
    buy(stores(), at(2024, 1, 10), B, 2, 100, 0);
    buy(stores(), at(2024, 1, 10), E, 1, 100, 0);
    buy(stores(), at(2024, 1, 10), A, 1, 100, 0);
    sell(stores(), at(2024, 2, 1), A, 1, 100, 0); // A holds nothing by both counts
    // Per-wallet balances that no longer match the movements, as a file changed by other means
    // would hold them.
    book().replay().RecomputeBalances();
    // Raises each stored balance by 0.5: A then reads 0.50 against 0, B 2.50 against 2.00 and E
    // 1.50 against 1. It must come after the replay, which works the balances out from the
    // movements again.
    db().execSQL(QStringLiteral("update walletshistory set hist_balance = hist_balance + 0.5"));
    TTaxSettings s = options();
    s.otherGains[2020] = -100; // expires in 2024: a savings-base warning, which goes before them
    const TTaxYear y24 = computeTaxYear(stores(), s, 2024);
    EXPECT_EQ(codes(y24),
              (QStringList{QStringLiteral("LOSS_EXPIRES"), QStringLiteral("BALANCE_DIFFERS"),
                           QStringLiteral("BALANCE_DIFFERS"), QStringLiteral("BALANCE_DIFFERS")}));
    // The pointers refer into y24.warnings, so y24 has to stay alive and unchanged while they are
    // used.
    std::vector<const TTaxWarning*> differs;
    for (const TTaxWarning& w : y24.warnings) {
        if (w.code == QLatin1String("BALANCE_DIFFERS")) {
            EXPECT_FALSE(w.ofMovement);
            differs.push_back(&w);
        }
    }
    // A is left out of HOLD (0 units) but still warned about, before B (same coin, key order)
    // and E (ETH after BTC).
    ASSERT_EQ(differs.size(), 3u);
    EXPECT_TRUE(differs[0]->text.contains(QStringLiteral("\"A\"")) && differs[0]->text.contains(u"0.50"))
        << differs[0]->text.toStdString();
    EXPECT_TRUE(differs[1]->text.contains(QStringLiteral("\"B\"")) && differs[1]->text.contains(u"2.00") &&
                differs[1]->text.contains(u"2.50"))
        << differs[1]->text.toStdString();
    EXPECT_TRUE(differs[2]->text.contains(QStringLiteral("\"E\"")));
    // B and E are listed. A has 0 units by the movements and is not custodial, so its stored 0.50
    // does not bring it into the rows.
    EXPECT_EQ(rowsOf(y24, QStringLiteral("HOLD")).size(), 2);
}

// With BTC at 40,000, A is worth 40,000 and B 20,000 at the end of 2024. The cases combine the
// custodian marks with earlier filings, and each expects its M721C rows and the single M721 row
// with the verdict.
TEST_F(TaxViewTest, Modelo721PerCustodianAndAfterAFiling) {
    // At the end of 2023: A 1 BTC, B 0.5 BTC, E 10 ETH; at the end of 2024 E holds nothing.
    wallet(stores(), A, BTC);
    wallet(stores(), B, BTC);
    wallet(stores(), E, ETH);
    buy(stores(), at(2023, 1, 10), A, 1, 20000, 0);
    buy(stores(), at(2023, 1, 10), E, 10, 15000, 0);
    buy(stores(), at(2023, 3, 1), B, 0.5, 10000, 0);
    sell(stores(), at(2024, 6, 1), E, 10, 20000, 0);
    book().replay().RecomputeBalances();

    struct Case {
        const char* name;
        std::function<void(TTaxSettings&)> set;
        QStringList custodianRows;
        const char* m721;
    };
    // Returns a function that marks each wallet key with its custodian name. The map is captured
    // by value because the parameter is gone by the time the case runs.
    const auto named = [](std::map<QString, QString> wallets) {
        return [wallets](TTaxSettings& s) {
            for (const auto& [key, name] : wallets) {
                s.setCustodian(key, name);
            }
        };
    };
    // Adds filings, year to value, to a set of marks. Both are copied into the result, since they
    // too are used long after this call returns.
    const auto withFiling = [](std::function<void(TTaxSettings&)> marks, std::map<int, double> filed) {
        return [marks, filed](TTaxSettings& s) {
            marks(s);
            s.m721Filed = filed;
        };
    };
    // Without a filing, the value is held against 50,000. After one, a rise has to exceed 20,000:
    // 60,000 - 40,000 is not enough, 60,000 - 39,999.99 is. With filings of 1 in 2021, 30,000 in
    // 2022 and 1 in 2024, the one of 2022 counts, so 40,000 is a rise of 10,000; either of the
    // others would have made it due. E's coins, sold in 2024, make a filing due even when the
    // value fell from 70,000 to 40,000.
    const Case cases[] = {
        {"by custodian, then coin; a wallet that names none is \"-\", first",
         named({{A, QStringLiteral("Zeta")}, {B, QStringLiteral("-")}, {E, QStringLiteral("Alpha")}}),
         {QStringLiteral("M721C\t2024\t-\tBTC\t0.50\t20000.00"),
          QStringLiteral("M721C\t2024\tZeta\tBTC\t1.00\t40000.00")},
         "M721\t2024\t60000.00\t50000.00\t-\tabove: modelo 721 likely due"},
        {"wallets of one custodian and coin add up",
         named({{A, QStringLiteral("Zeta")}, {B, QStringLiteral("Zeta")}}),
         {QStringLiteral("M721C\t2024\tZeta\tBTC\t1.50\t60000.00")},
         "M721\t2024\t60000.00\t50000.00\t-\tabove: modelo 721 likely due"},
        {"a rise of 20,000 exactly is not enough",
         withFiling(named({{A, QStringLiteral("Zeta")}, {B, QStringLiteral("Zeta")}}), {{2023, 40000}}),
         {QStringLiteral("M721C\t2024\tZeta\tBTC\t1.50\t60000.00")},
         "M721\t2024\t60000.00\t50000.00\t40000.00\tnot due: no rise above 20000.00 since last filed"},
        {"a rise of a cent more is",
         withFiling(named({{A, QStringLiteral("Zeta")}, {B, QStringLiteral("Zeta")}}), {{2023, 39999.99}}),
         {QStringLiteral("M721C\t2024\tZeta\tBTC\t1.50\t60000.00")},
         "M721\t2024\t60000.00\t50000.00\t39999.99\tdue: value rose by more than 20000.00 since last filed"},
        {"the latest filing before the year counts, not one for the year itself",
         withFiling(named({{A, QStringLiteral("Zeta")}}), {{2021, 1}, {2022, 30000}, {2024, 1}}),
         {QStringLiteral("M721C\t2024\tZeta\tBTC\t1.00\t40000.00")},
         "M721\t2024\t40000.00\t50000.00\t30000.00\tnot due: no rise above 20000.00 since last filed"},
        {"coins reported before and gone make it due, whatever the value",
         withFiling(named({{A, QStringLiteral("Zeta")}, {E, QStringLiteral("Zeta")}}), {{2023, 70000}}),
         {QStringLiteral("M721C\t2024\tZeta\tBTC\t1.00\t40000.00")},
         "M721\t2024\t40000.00\t50000.00\t70000.00\tdue: coins reported before were disposed of"},
        {"a rise goes before a disposal",
         withFiling(
             named({{A, QStringLiteral("Zeta")}, {B, QStringLiteral("Zeta")}, {E, QStringLiteral("Zeta")}}),
             {{2023, 100}}),
         {QStringLiteral("M721C\t2024\tZeta\tBTC\t1.50\t60000.00")},
         "M721\t2024\t60000.00\t50000.00\t100.00\tdue: value rose by more than 20000.00 since last filed"},
        {"a missing price goes before everything after a filing",
         [](TTaxSettings& s) {
             // The value would have risen far above the 100 filed, but without prices it is
             // unknown, so neither the limit nor the rise can be judged. The custodian row still
             // appears, with "-" for the value.
             s.setCustodian(A, QStringLiteral("Zeta"));
             s.m721Filed = {{2023, 100}};
             s.prices.clear();
         },
         {QStringLiteral("M721C\t2024\tZeta\tBTC\t1.00\t-")},
         "M721\t2024\t-\t50000.00\t100.00\tn/a: 31 December price missing"},
        {"a filing and no wallet marked",
         [](TTaxSettings& s) {
             s.m721Filed = {{2023, 100}};
         },
         {},
         "M721\t2024\t0.00\t50000.00\t100.00\tno wallet marked custodial abroad"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TTaxSettings s = options();
        // The price goes in before c.set, because one of the cases clears the prices again.
        s.prices[2024] = {{QStringLiteral("BTC"), 40000}};
        c.set(s);
        const TTaxYear y = computeTaxYear(stores(), s, 2024);
        EXPECT_EQ(rowsOf(y, QStringLiteral("M721C")), c.custodianRows);
        EXPECT_EQ(rowsOf(y, QStringLiteral("M721")), QStringList{QLatin1String(c.m721)});
    }
}

// --- The savings base ---

TEST(SavingsBase, Scales) {
    // Each slice of the base pays its own rate. 100,000 in 2018 is 6,000 at 19 %, 44,000 at 21 %
    // and 50,000 at 23 %: 1,140 + 9,240 + 11,500 = 21,880. 400,000 in 2024 is 1,140 + 9,240 +
    // 34,500 + 27,000 + 28,000 = 99,880. In 2025 the last 100,000 pay 30 % instead of 28 %, so the
    // tax is 2,000 higher.
    const struct {
        int year;
        double base;
        double tax;
        const char* scale;
    } cases[] = {
        {2015, 10000, 0, "none"},
        {2018, 100000, 21880, "19/21/23"},
        {2022, 250000, 57880, "19/21/23/26"},
        {2024, 400000, 99880, "19/21/23/27/28"},
        {2025, 400000, 101880, "19/21/23/27/30"},
        {2025, 5000, 950, "19/21/23/27/30"},
        {2025, 0, 0, "19/21/23/27/30"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.year);
        // Empty for a year without a scale, such as 2015. scaleText accepts that and gives "none",
        // but applyScale needs a scale, so the tax is taken as 0 here.
        const auto scale = savingsScale(c.year);
        EXPECT_EQ(scaleText(scale), QLatin1String(c.scale));
        EXPECT_DOUBLE_EQ(scale ? applyScale(*scale, c.base) : 0, c.tax);
    }
}

TEST(SavingsBase, OffsetsCarriesAndCaps) {
    struct Case {
        const char* name;
        // The braces fill the inputs by position, each a map from year to amount: the net result
        // of the coins, other gains, other income, losses from before the records and, where a
        // fifth is given, income in coins. A loss is negative in the first three and positive in
        // the fourth.
        TSavingsInputs in;
        int year;
        // priorUsed counts losses of earlier years wherever they were used. offset counts losses,
        // of this year or earlier, that were set against income. One amount can be in both, as in
        // the case where 4,000 of earlier losses are used and 2,000 of them against income.
        double base, priorUsed, offset, tax;
        std::vector<std::pair<int, double>> pending; // origin year, amount
        QStringList warnings;
    };
    // A loss of 10,000 against income of 20,000 takes 25 % of it, 5,000. That leaves a base of
    // 15,000, taxed 1,140 + 1,890 = 3,030, and 5,000 pending. In the shared cap, 25 % of 8,000 is
    // 2,000: this year's loss of 1,000 goes first, then 1,000 of 2023, which keeps 9,000. In the
    // case with both kinds, 5,000 of 2022 take the gains of 2,000, then 2,000 of the income, and
    // 1,000 wait.
    const Case cases[] = {
        {"gains only", {{{2024, 47904}}, {}, {}, {}}, 2024, 47904, 0, 0, 9939.84, {}, {}},
        {"a loss offsets 25 % of income",
         {{{2024, -10000}}, {}, {{2024, 20000}}, {}},
         2024,
         15000,
         0,
         5000,
         3030,
         {{2024, 5000}},
         {}},
        {"negative income offsets 25 % of gains, which is no offset of losses against income",
         {{{2024, 8000}}, {}, {{2024, -4000}}, {}},
         2024,
         6000,
         0,
         0,
         1140,
         {},
         {}},
        {"other gains join the crypto net",
         {{{2024, -1000}}, {{2024, 3000}}, {}, {}},
         2024,
         2000,
         0,
         0,
         380,
         {},
         {}},
        {"a loss of four years before offsets gains",
         {{{2020, -3000}, {2024, 5000}}, {}, {}, {}},
         2024,
         2000,
         3000,
         0,
         380,
         {},
         {}},
        {"a loss of five years before expired the year before",
         {{{2019, -3000}, {2024, 5000}}, {}, {}, {}},
         2024,
         5000,
         0,
         0,
         950,
         {},
         {}},
        {"earlier losses go oldest first",
         {{{2021, -1000}, {2022, -2000}, {2024, 1500}}, {}, {}, {}},
         2024,
         0,
         1500,
         0,
         0,
         {{2022, 1500}},
         {}},
        {"the cap on income is shared with this year's loss",
         {{{2023, -10000}, {2024, -1000}}, {}, {{2024, 8000}}, {}},
         2024,
         6000,
         1000,
         2000,
         1140,
         {{2023, 9000}},
         {}},
        {"earlier losses offset gains first, then income within 25 %",
         {{{2022, -5000}, {2024, 2000}}, {}, {{2024, 8000}}, {}},
         2024,
         6000,
         4000,
         2000,
         1140,
         {{2022, 1000}},
         {}},
        {"a loss pending until this year is not pending after it and expires in it",
         {{{2020, -1000}}, {}, {}, {}},
         2024,
         0,
         0,
         0,
         0,
         {},
         {QStringLiteral("LOSS_EXPIRES")}},
        {"the year's own loss waits four years",
         {{{2024, -500}}, {}, {}, {}},
         2024,
         0,
         0,
         0,
         0,
         {{2024, 500}},
         {}},
        {"losses from before the records count from the next year",
         {{{2023, 1000}, {2024, 3000}}, {}, {}, {{2023, 4000}}},
         2024,
         0,
         3000,
         0,
         0,
         {{2023, 1000}},
         {}},
        {"a year without scale",
         {{{2015, 1000}}, {}, {}, {}},
         2015,
         1000,
         0,
         0,
         0,
         {},
         {QStringLiteral("NO_SCALE")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The inputs hold several years, and what is pending on entry to c.year follows from the
        // years before it. In one case the loss from before the records meets a gain in its own
        // year, which it must leave alone.
        const TSavingsYear y = savingsBase(c.in, c.year);
        EXPECT_DOUBLE_EQ(y.base, c.base);
        EXPECT_DOUBLE_EQ(y.priorLossesUsed, c.priorUsed);
        EXPECT_DOUBLE_EQ(y.offsetVsIncome, c.offset);
        EXPECT_DOUBLE_EQ(y.tax, c.tax);
        std::vector<std::pair<int, double>> pending;
        for (const TPendingLoss& p : y.pendingAfter) {
            pending.emplace_back(p.originYear, p.amount);
        }
        EXPECT_EQ(pending, c.pending);
        QStringList warnings;
        for (const TSavingsWarning& w : y.warnings) {
            warnings << w.code;
        }
        EXPECT_EQ(warnings, c.warnings);
    }
}

// A loss entered for 2023 as older than the records starts to count in 2024, so the 1,000 gained
// in 2023 stays in the base of 2023.
TEST(SavingsBase, PriorLossOfTheSameYearIsNotUsedThatYear) {
    TSavingsInputs in;
    in.cryptoNet = {{2023, 1000}};
    in.priorLoss = {{2023, 4000}};
    EXPECT_DOUBLE_EQ(savingsBase(in, 2023).base, 1000);
}

TEST(SavingsBase, CrossLimitFollowsTheYear) {
    // A loss of 1,000 against income of 4,000 is offset up to the year's limit; before 2015 the
    // two parts did not offset each other. The limit caps the other direction and earlier
    // losses against income in the same way.
    const struct {
        const char* name;
        TSavingsInputs in;
        int year;
        // A percentage of the part that is being reduced. With 15 in 2016, income of 4,000 can
        // absorb 600, which leaves 3,400 and a tax of 646 at 19 %. The tax is 0 in the cases of
        // 2014 and 2015 because those years have no scale, not because the base is 0.
        int limit;
        double base, priorUsed, offset, tax;
    } cases[] = {
        {"2014", {{{2014, -1000}}, {}, {{2014, 4000}}, {}}, 2014, 0, 4000, 0, 0, 0},
        {"2015", {{{2015, -1000}}, {}, {{2015, 4000}}, {}}, 2015, 10, 3600, 0, 400, 0},
        {"2016", {{{2016, -1000}}, {}, {{2016, 4000}}, {}}, 2016, 15, 3400, 0, 600, 646},
        {"2017", {{{2017, -1000}}, {}, {{2017, 4000}}, {}}, 2017, 20, 3200, 0, 800, 608},
        {"2018", {{{2018, -1000}}, {}, {{2018, 4000}}, {}}, 2018, 25, 3000, 0, 1000, 570},
        {"2025", {{{2025, -1000}}, {}, {{2025, 4000}}, {}}, 2025, 25, 3000, 0, 1000, 570},
        {"negative income against gains, 2016",
         {{{2016, 4000}}, {}, {{2016, -1000}}, {}},
         2016,
         15,
         3400,
         0,
         0,
         646},
        {"an earlier loss against income, 2016",
         {{{2015, -5000}}, {}, {{2016, 4000}}, {}},
         2016,
         15,
         3400,
         600,
         600,
         646},
        {"income in coins is capital income, 2016",
         {{{2016, -1000}}, {}, {}, {}, {{2016, 4000}}},
         2016,
         15,
         3400,
         0,
         600,
         646},
        {"income in coins joins negative other income",
         {{{2016, -1000}}, {}, {{2016, -1000}}, {}, {{2016, 5000}}},
         2016,
         15,
         3400,
         0,
         600,
         646},
        {"the cap on earlier losses against income counts income in coins",
         {{{2015, -5000}}, {}, {{2016, 2000}}, {}, {{2016, 2000}}},
         2016,
         15,
         3400,
         600,
         600,
         646},
        {"an earlier loss against income, 2014",
         {{{2013, -5000}}, {}, {{2014, 4000}}, {}},
         2014,
         0,
         4000,
         0,
         0,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The limit applies to capital income after income in coins has joined it. Income in coins
        // of 5,000 and other income of -1,000 make 4,000, and so do 2,000 and 2,000; both allow
        // 600 in 2016.
        const TSavingsYear y = savingsBase(c.in, c.year);
        EXPECT_EQ(y.crossLimit, c.limit);
        EXPECT_DOUBLE_EQ(y.base, c.base);
        EXPECT_DOUBLE_EQ(y.priorLossesUsed, c.priorUsed);
        EXPECT_DOUBLE_EQ(y.offsetVsIncome, c.offset);
        EXPECT_DOUBLE_EQ(y.tax, c.tax);
    }
}

// Negative capital income is carried apart from losses on disposals and mirrors them. It goes
// against later income without a cap, and against gains within the cross limit.
TEST(SavingsBase, NegativeIncomeIsCarriedFourYearsLikeLosses) {
    using Pending = std::vector<std::pair<int, double>>; // origin year, amount
    // Take -3,000 of income from 2023. Against income of 2,000 in 2024 it is used for 2,000, and
    // 1,000 waits. Against gains of 10,000 it is used for 25 %, 2,500, and 500 waits. With gains
    // of 8,000 the cap is 2,000, and this year's own -1,000 takes half of it first, so 2023 uses
    // 1,000 and keeps 2,000. offset stays 0 throughout, since it counts losses against income and
    // not the reverse.
    const struct {
        const char* name;
        TSavingsInputs in;
        int year;
        double base, priorUsed, offset;
        Pending losses, income;
        QStringList warnings;
    } cases[] = {
        {"the year's own negative income waits",
         {{}, {}, {{2024, -700}}, {}},
         2024,
         0,
         0,
         0,
         {},
         {{2024, 700}},
         {}},
        {"earlier negative income offsets income without a cap",
         {{}, {}, {{2023, -3000}, {2024, 2000}}, {}},
         2024,
         0,
         2000,
         0,
         {},
         {{2023, 1000}},
         {}},
        {"then gains within 25 % of them",
         {{{2024, 10000}}, {}, {{2023, -3000}}, {}},
         2024,
         7500,
         2500,
         0,
         {},
         {{2023, 500}},
         {}},
        {"the cap on gains is shared with this year's negative income",
         {{{2024, 8000}}, {}, {{2023, -3000}, {2024, -1000}}, {}},
         2024,
         6000,
         1000,
         0,
         {},
         {{2023, 2000}},
         {}},
        {"oldest first",
         {{}, {}, {{2021, -1000}, {2022, -2000}, {2024, 1500}}, {}},
         2024,
         0,
         1500,
         0,
         {},
         {{2022, 1500}},
         {}},
        {"earlier losses take the gains, earlier negative income the income",
         {{{2022, -1000}, {2024, 4000}}, {}, {{2023, -1000}, {2024, 1000}}, {}},
         2024,
         3000,
         2000,
         0,
         {},
         {},
         {}},
        {"negative income of four years before expires in this year",
         {{}, {}, {{2020, -500}}, {}},
         2024,
         0,
         0,
         0,
         {},
         {},
         {QStringLiteral("LOSS_EXPIRES")}},
        {"one expiry warning per kind",
         {{{2020, -300}}, {}, {{2020, -500}}, {}},
         2024,
         0,
         0,
         0,
         {},
         {},
         {QStringLiteral("LOSS_EXPIRES"), QStringLiteral("LOSS_EXPIRES")}},
        {"nothing expires before its last year",
         {{{2021, -300}}, {}, {{2021, -500}}, {}},
         2024,
         0,
         0,
         0,
         {{2021, 300}},
         {{2021, 500}},
         {}},
        {"half a cent still expires",
         {{{2020, -0.005}}, {}, {}, {}},
         2024,
         0,
         0,
         0,
         {},
         {},
         {QStringLiteral("LOSS_EXPIRES")}},
        {"less than half a cent is nothing", {{{2020, -0.004}}, {}, {}, {}}, 2024, 0, 0, 0, {}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TSavingsYear y = savingsBase(c.in, c.year);
        EXPECT_DOUBLE_EQ(y.base, c.base);
        EXPECT_DOUBLE_EQ(y.priorLossesUsed, c.priorUsed);
        EXPECT_DOUBLE_EQ(y.offsetVsIncome, c.offset);
        Pending losses;
        Pending income;
        // The two kinds are read from separate lists, so an amount filed under the wrong kind
        // fails even when the totals are right.
        for (const TPendingLoss& p : y.pendingAfter) {
            losses.emplace_back(p.originYear, p.amount);
        }
        for (const TPendingLoss& p : y.incomePendingAfter) {
            income.emplace_back(p.originYear, p.amount);
        }
        EXPECT_EQ(losses, c.losses);
        EXPECT_EQ(income, c.income);
        QStringList warnings;
        for (const TSavingsWarning& w : y.warnings) {
            warnings << w.code;
        }
        EXPECT_EQ(warnings, c.warnings);
    }
}

// Both amounts come from 2020 and can be used through 2024, so the view of 2024 is the one that
// reports them. Losses are named before negative income, and amounts carry a thousands separator.
TEST(SavingsBase, ExpiryWarningNamesKindAmountAndLastYear) {
    TSavingsInputs in;
    in.cryptoNet = {{2020, -300}};
    in.otherIncome = {{2020, -1234.5}};
    const TSavingsYear y = savingsBase(in, 2024);
    ASSERT_EQ(y.warnings.size(), 2u);
    EXPECT_TRUE(y.warnings[0].text.contains(QStringLiteral("300.00 € of losses")))
        << y.warnings[0].text.toStdString();
    EXPECT_TRUE(y.warnings[1].text.contains(QStringLiteral("1,234.50 € of negative capital income")))
        << y.warnings[1].text.toStdString();
    for (const TSavingsWarning& w : y.warnings) {
        EXPECT_TRUE(w.text.contains(QStringLiteral("2020")) && w.text.contains(QStringLiteral("2024")));
    }
    // The year before, both were still pending and nothing expired.
    EXPECT_TRUE(savingsBase(in, 2023).warnings.empty());
    // A year later the amounts are gone already, and the warning is not repeated.
    EXPECT_TRUE(savingsBase(in, 2025).warnings.empty());
}

// --- Invariants on generated histories ---

namespace {

// A seeded history over BTC wallets A, B, C, an ETH wallet E and two keys that are not
// registered: purchases, sales (some larger than held), transfers of every kind with fees.
void generatedHistory(TStores& stores, unsigned seed, int count, bool transfers) {
    // The whole history is entered within one transaction and committed at the end.
    TTransaction tx(stores.connector);
    wallet(stores, A, BTC);
    wallet(stores, B, BTC);
    wallet(stores, QStringLiteral("C"), BTC);
    wallet(stores, E, ETH);
    // The order matters to pick(): the first four keys are registered wallets, the fifth is an
    // unknown key and the sixth an empty one.
    const QStringList keys = {A, B, QStringLiteral("C"), E, QStringLiteral("cold"), QString()};
    // The seed fixes the engine's sequence, but the results of the standard distributions and the
    // order in which call arguments are evaluated depend on the library and compiler. Tests on
    // this history should check invariants and loose counts, not exact figures.
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> unit(0, 1);
    // Picks among the first n keys: 4 stays within registered wallets, 5 adds "cold" and 6 adds
    // the empty key.
    const auto pick = [&](int n) { return keys[static_cast<qsizetype>(rng() % static_cast<unsigned>(n))]; };
    double day = at(2021, 1, 1);
    for (int i = 0; i < count; ++i) {
        // Moves forward by less than 3 days at a time, so 600 movements span less than 1,800 days
        // from January 2021. The lists of years in the tests below rely on this to cover the whole
        // history.
        day += unit(rng) * 3;
        const double kind = unit(rng);
        const double coins = 0.01 + std::round(unit(rng) * 2e6) / 1e6;
        const double price = 100 + std::round(unit(rng) * 5e6) / 100;
        // With transfers, this branch holds half of the movements and all of them are purchases,
        // since kind is below 0.5 and so below 0.6. Sales then come from the next branch. Without
        // transfers, everything passes here, about 60 % purchases and 40 % sales.
        if (kind < 0.5 || !transfers) {
            if (kind < 0.6) {
                buy(stores, day, pick(transfers ? 5 : 4), coins, price, std::round(price) / 1000);
            } else {
                sell(stores, day, pick(transfers ? 5 : 4), coins / 2, price / 2, std::round(price) / 2000);
            }
        } else if (kind < 0.75) {
            sell(stores, day, pick(5), coins / 2, price / 2, std::round(price) / 2000);
        } else {
            // The two keys are drawn independently, so a transfer can have the same key on both
            // sides, cross coins, or start and end outside the registered wallets. About half of
            // them carry a fee.
            transfer(stores, day, pick(6), pick(6), coins / 3, unit(rng) < 0.5 ? 0.001 : 0);
        }
    }
    tx.commit();
}

} // namespace

TEST_F(TaxViewTest, GeneratedHistoriesConserveUnitsAndCostAndExplainEveryDifference) {
    generatedHistory(stores(), 7, 600, true);
    book().replay().RecomputeBalances();
    // What entered the books: purchases into registered keys.
    std::map<QString, std::pair<double, double>> bought; // symbol -> units, cost
    // The inner joins drop purchases into keys that are not registered, which the view leaves out
    // with a warning. The cost of a lot is its price plus the purchase commission. The history has
    // no incomes, so purchases are the one source of cost.
    TResultSet rs = db().openQuery(QStringLiteral(
        "select c.crypto_short, m.move_input_cryptos, m.move_cefi_output, m.move_comision_buy from moves m "
        "join wallets w on w.wallet_pk = m.move_wallet_input join cryptocurrency c on c.crypto_id = "
        "w.wallet_crypto "
        "where m.move_type = 0 and m.move_input_cryptos > 0"));
    for (; !rs.eof(); rs.next()) {
        auto& [u, cost] = bought[rs.field(0).asString()];
        u += rs.field(1).asFloat();
        cost += rs.field(2).asFloat() + rs.field(3).asFloat();
    }
    std::vector<int> years;
    // The last year must lie at or beyond the end of the history. Its pools are used as what
    // remains, and any disposal outside the range would be absent from the sums.
    for (int y = 2021; y <= 2026; ++y) {
        years.push_back(y);
    }
    for (auto scope : {TTaxScope::Global, TTaxScope::Wallet}) {
        for (auto fees : {TTaxFees::Leave, TTaxFees::Dispose}) {
            SCOPED_TRACE((scopeName(scope) + QLatin1Char('/') + feesName(fees)).toStdString());
            const TTaxView view = computeTaxView(stores(), options(scope, fees), years);
            // A fresh copy for each option set, because the units that entered at cost zero are
            // added to it below.
            auto entered = bought;
            std::map<QString, std::pair<double, double>> out; // units and cost that left or remain
            int rounded = 0;                                  // money figures rounded to cents on the way
            int explained = 0;
            for (const TTaxYear& y : view.years) {
                for (const TTaxDisposal& d : y.disposals) {
                    ++rounded;
                    // Units sold without being held never entered, so the shortfall is taken off.
                    // Its cost is 0, which leaves the second sum right as it is.
                    out[d.symbol].first += d.units - d.shortfall;
                    out[d.symbol].second += d.acqValue;
                    EXPECT_NEAR(d.gain, d.transmValue - d.acqValue, 0.005);
                    if (d.hasWalletLine) {
                        ++explained;
                        // The difference and its three parts are each rounded to cents, so they
                        // can disagree by up to four times half a cent, 0.02. The bound leaves a
                        // little room above that.
                        EXPECT_NEAR(d.diff, d.diffLots + d.diffBuyFees + d.diffSaleFee, 0.03) << d.moveId;
                    }
                }
                for (const TTaxMovedRow& r : y.left) {
                    // Of what left, just the network fees are gone for good. Coins sent to an
                    // unknown key or into another coin are parked and are counted with the pool at
                    // the end. With Dispose the fees are disposals and have been counted above.
                    if (r.reason == QLatin1String("network_fee")) {
                        ++rounded;
                        out[r.symbol].first += r.units;
                        out[r.symbol].second += r.cost;
                    }
                }
                for (const TTaxMovedRow& r : y.in) {
                    // Arrivals covered by parked coins are a return and bring nothing new. Just
                    // the units at cost zero count as entered, and they add no cost.
                    entered[r.symbol].first += r.zeroCostUnits;
                }
            }
            EXPECT_GT(rounded, 100);
            EXPECT_GT(explained, 50);
            for (const TTaxPool& p : view.years.back().pools) {
                // Two more rounded figures for each pool, its cost and its parked cost.
                rounded += 2;
                out[p.symbol].first += p.units + p.parked;
                out[p.symbol].second += p.cost + p.parkedCost;
            }
            for (const auto& [symbol, in] : entered) {
                SCOPED_TRACE(symbol.toStdString());
                EXPECT_NEAR(out[symbol].first, in.first, 1e-6);
                // Each rounded amount can be off by half a cent, so the allowance grows with their
                // number. Units are not rounded to cents and get a fixed, tight bound.
                EXPECT_NEAR(out[symbol].second, in.second, 0.005 * rounded);
            }
        }
    }
}

// Without transfers, a queue per wallet and the per-wallet results see the same purchases and
// sales. They must take the same lots, so the part of the difference due to lots has to vanish for
// each sale.
TEST_F(TaxViewTest, PerWalletScopeWithoutTransfersTakesTheLotsOfThePerWalletResults) {
    generatedHistory(stores(), 11, 500, false);
    book().replay().RecomputeBalances();
    std::map<int, double> buyFees; // the purchase commissions each per-wallet sale line took
    // Movement type 2 is a sale. The figure is read from the stored per-wallet line, independently
    // of the view.
    TResultSet rs =
        db().openQuery(QStringLiteral("select h.hist_moveid, h.hist_importbuyfee from walletshistory "
                                      "h join moves m on m.move_id = h.hist_moveid "
                                      "where m.move_type = 2"));
    for (; !rs.eof(); rs.next()) {
        buyFees[static_cast<int>(rs.field(0).asInteger())] = rs.field(1).asFloat();
    }
    const TTaxView view =
        computeTaxView(stores(), options(TTaxScope::Wallet), {2021, 2022, 2023, 2024, 2025});
    int sales = 0;
    for (const TTaxYear& y : view.years) {
        for (const TTaxDisposal& d : y.disposals) {
            // The history without transfers uses registered wallets alone, so each sale must have
            // a per-wallet line. A missing one would also make the lookup in buyFees fail.
            ASSERT_TRUE(d.hasWalletLine) << d.moveId;
            ++sales;
            EXPECT_NEAR(d.diffLots, 0, 0.01) << d.moveId;
            EXPECT_NEAR(d.acqFees, buyFees.at(d.moveId), 0.01) << d.moveId;
        }
    }
    EXPECT_GT(sales, 100);
}

// --- Stored settings ---

namespace {

// Touches both choices and several maps with values that differ from the defaults, among them a
// key with a letter outside ASCII, a negative amount and a single cent. A setting that is lost on
// the way then shows up as an inequality.
TTaxSettings sampleSettings() {
    TTaxSettings s;
    s.scope = TTaxScope::Wallet;
    s.fees = TTaxFees::Dispose;
    s.otherGains = {{2024, -1200.5}};
    s.otherIncome = {{2024, 800}, {2025, 0.01}};
    s.priorLoss = {{2020, 3000}};
    s.custodial = {QStringLiteral("bc1q\u00E9xchange"), A};
    s.prices[2024] = {{QStringLiteral("BTC"), 87654.32}, {QStringLiteral("ETH"), 3100}};
    return s;
}

} // namespace

using TaxSettingsTest = DbTest;

// An empty table reads as the defaults. Saving replaces what was stored instead of adding to it:
// after the defaults are saved over the sample, none of the sample's entries may remain.
TEST_F(TaxSettingsTest, StoredSettingsComeBackAsSaved) {
    EXPECT_EQ(count(QStringLiteral("taxsettings")), 0);
    EXPECT_EQ(loadTaxSettings(db()), TTaxSettings());
    saveTaxSettings(db(), sampleSettings());
    EXPECT_EQ(loadTaxSettings(db()), sampleSettings());
    saveTaxSettings(db(), TTaxSettings());
    EXPECT_EQ(loadTaxSettings(db()), TTaxSettings());
}

TEST_F(TaxSettingsTest, LinesRoundTripAndNameTheLineThatFails) {
    const QStringList lines = sampleSettings().lines();
    EXPECT_TRUE(lines.contains(QStringLiteral("price:2024:BTC^87654.32")));
    EXPECT_TRUE(lines.contains(QStringLiteral("other_gains:2024^-1200.50")));
    EXPECT_TRUE(lines.contains(QStringLiteral("custodial:A^yes")));
    EXPECT_EQ(TTaxSettings::fromLines(lines), sampleSettings());

    const struct {
        const char* line;
    } bad[] = {{"scope^everywhere"},      {"fees^keep"},      {"other_gains:24^10"},
               {"other_income:2024^ten"}, {"custodial:K^no"}, {"price:2024^10"},
               {"colour^blue"},           {"no separator"},   {"a^b^c"}};
    for (const auto& c : bad) {
        SCOPED_TRACE(c.line);
        try {
            TTaxSettings::fromLines({QStringLiteral("fees^leave"), QString(), QString::fromUtf8(c.line)});
            ADD_FAILURE() << "accepted";
        } catch (const TError& e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("line 3:"))) << e.message().toStdString();
        }
    }
    // The caret separates key from value, so a wallet key that contains one could not be read
    // back. It is refused on writing.
    TTaxSettings withCaret;
    withCaret.custodial = {QStringLiteral("a^b")};
    EXPECT_THROW(withCaret.lines(), TError);
}

TTaxSettings withCustodians() {
    TTaxSettings s = sampleSettings();
    // This name contains a colon, the character that also separates the parts of a key. Everything
    // after the first colon has to be read as the name.
    s.custodians[QStringLiteral("Bitstamp Ltd: UK")] = {QStringLiteral("Bitstamp Ltd: UK"),
                                                        QStringLiteral("GB123"), QStringLiteral("GB"),
                                                        QStringLiteral("5 New Street Square, London")};
    // Tax id and address stay empty, to show that empty texts are left out of the lines and come
    // back as empty.
    s.custodians[QStringLiteral("Kraken")] = {QStringLiteral("Kraken"), {}, QStringLiteral("US"), {}};
    s.setCustodian(QStringLiteral("kraken-btc"), QStringLiteral("Kraken"));
    s.setCustodian(QStringLiteral("bstamp"), QStringLiteral("Bitstamp Ltd: UK"));
    // A filing of 0 is still a filing and has to be kept, distinct from a year without one.
    s.m721Filed = {{2022, 61000.5}, {2023, 0}};
    return s;
}

TEST_F(TaxSettingsTest, CustodiansAndFilingsAreKeptAndTravel) {
    const TTaxSettings s = withCustodians();
    const QStringList lines = s.lines();
    for (const char* line :
         {"custodian:Kraken^yes", "custodian_country:Kraken^US", "custodian_tax_id:Bitstamp Ltd: UK^GB123",
          "wallet_custodian:kraken-btc^Kraken", "m721_filed:2022^61000.50", "m721_filed:2023^0.00"}) {
        EXPECT_TRUE(lines.contains(QString::fromUtf8(line))) << line;
    }
    EXPECT_FALSE(lines.contains(QStringLiteral("custodian_tax_id:Kraken^"))); // empty texts are not written
    EXPECT_EQ(TTaxSettings::fromLines(lines), s);
    saveTaxSettings(db(), s);
    EXPECT_EQ(loadTaxSettings(db()), s);
    // Assigning a custodian also marks the wallet as custodial. The reverse does not hold: A is
    // marked in the sample settings but has no custodian, and gets noCustodian.
    EXPECT_TRUE(s.isCustodial(QStringLiteral("kraken-btc")));
    EXPECT_EQ(s.custodianOf(QStringLiteral("kraken-btc")), QStringLiteral("Kraken"));
    EXPECT_EQ(s.custodianOf(A), noCustodian);
    // The year asked for is excluded: for 2024 the latest is 2023, with its value of 0, and for
    // 2022 there is none, although 2022 itself has a filing.
    EXPECT_EQ(s.lastFiledBefore(2024), (std::optional<std::pair<int, double>>{{2023, 0}}));
    EXPECT_EQ(s.lastFiledBefore(2022), std::nullopt);

    wallet(stores(), A, BTC);
    ExportData(stores(), QStringLiteral("saved"));
    // The stored settings are reset between export and import, so an import that ignored the file
    // could not pass.
    saveTaxSettings(db(), TTaxSettings());
    ImportData(stores(), QStringLiteral("saved"));
    EXPECT_EQ(loadTaxSettings(db()), s);
}

TEST_F(TaxSettingsTest, AFileOfTheFirstVersionStillImports) {
    wallet(stores(), A, BTC);
    ExportData(stores(), QStringLiteral("old"));
    // Overwrites the file that the export has just made with one that has no lines for custodians
    // or filings.
    writeFile(QStringLiteral("old_tax.exp"),
              "custodial:A^yes\r\nfees^dispose\r\nother_income:2024^800.00\r\nprice:2024:BTC^87654.32\r\n"
              "scope^wallet\r\n");
    // Custodians and filings are stored before the import and must be gone after it. What the file
    // holds replaces the stored settings and is not merged into them.
    saveTaxSettings(db(), withCustodians());
    ImportData(stores(), QStringLiteral("old"));
    TTaxSettings expected;
    expected.scope = TTaxScope::Wallet;
    expected.fees = TTaxFees::Dispose;
    expected.otherIncome = {{2024, 800}};
    expected.custodial = {A};
    expected.prices[2024] = {{QStringLiteral("BTC"), 87654.32}};
    EXPECT_EQ(loadTaxSettings(db()), expected);
}

TEST_F(TaxSettingsTest, CustodiansAndFilingsThatCannotBeKeptAreRefused) {
    const struct {
        const char* name;
        // Each function breaks one rule in settings that are otherwise valid. Those that add a
        // custodian give the map key and the name the same text, as withCustodians does, so the
        // name itself is what gets refused.
        std::function<void(TTaxSettings&)> spoil;
    } cases[] = {
        {"a wallet names a custodian not in the list",
         [](TTaxSettings& s) { s.walletCustodian[A] = QStringLiteral("Nobody"); }},
        {"a custodian named \"-\"",
         [](TTaxSettings& s) { s.custodians[QStringLiteral("-")].name = QStringLiteral("-"); }},
        {"a custodian without a name", [](TTaxSettings& s) { s.custodians[QString()] = {}; }},
        {"a name with blanks at its end",
         [](TTaxSettings& s) { s.custodians[QStringLiteral("Kraken ")].name = QStringLiteral("Kraken "); }},
        {"an address with a line break",
         [](TTaxSettings& s) {
             s.custodians[QStringLiteral("Kraken")].address = QStringLiteral("1 Road\nCity");
         }},
        {"a tax id with a caret",
         [](TTaxSettings& s) { s.custodians[QStringLiteral("Kraken")].taxId = QStringLiteral("a^b"); }},
        {"a negative filing", [](TTaxSettings& s) { s.m721Filed[2023] = -1; }},
    };
    saveTaxSettings(db(), withCustodians());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TTaxSettings s = withCustodians();
        c.spoil(s);
        // Saving and writing lines must refuse the same settings, or a file could be exported that
        // cannot be imported. The refused save must also leave the earlier settings in place,
        // which is read back each time.
        EXPECT_THROW(saveTaxSettings(db(), s), TError);
        EXPECT_THROW(s.lines(), TError);
        EXPECT_EQ(loadTaxSettings(db()), withCustodians());
    }
    // A file's line that names an unknown custodian is refused as the file is read.
    EXPECT_THROW(TTaxSettings::fromLines({QStringLiteral("wallet_custodian:A^Nobody")}), TError);
    // Reading a file applies the rules too: a negative filing is refused here as it is on saving.
    EXPECT_THROW(TTaxSettings::fromLines({QStringLiteral("m721_filed:2023^-5")}), TError);
    EXPECT_THROW(TTaxSettings::fromLines({QStringLiteral("custodian:Kraken^no")}), TError);
}

// --- The report's section ---

namespace {

// The report of 2025 with its "Taxes to pay" box, as one text.
QString taxReportOf2025(TStores& stores) {
    // Covers one calendar year, so the section has a single year block. The tax settings are not
    // passed in: buildReport uses the stored ones, and a test has to save them first.
    TReportOptions options;
    options.from = QDate(2025, 1, 1);
    options.to = QDate(2025, 12, 31);
    options.showTaxes = true;
    return buildReport(stores, options).join(QLatin1Char('\n'));
}

} // namespace

TEST_F(TaxViewTest, ReportSectionFollowsTheTotalsWithOneBlockPerYear) {
    workedExample(stores());
    // The key is itself an HTML tag, so the report must escape it to show it as text. Its sale
    // falls in 2025, which leaves the figures of 2024 as in the worked example.
    wallet(stores(), QStringLiteral("<b>"), BTC);
    sell(stores(), at(2025, 7, 1), QStringLiteral("<b>"), 0.1, 100, 0);
    book().replay().RecomputeBalances();
    TReportOptions options;
    // The range starts in March, but the block for 2024 is still expected to show the whole year's
    // estimate of 9.939,84.
    options.from = QDate(2024, 3, 1);
    options.to = QDate(2025, 12, 31);
    const QStringList without = buildReport(stores(), options);
    options.showTaxes = true;
    const QStringList with = buildReport(stores(), options);

    // Everything up to the totals table stays as it was; the section comes after it.
    ASSERT_GT(with.size(), without.size());
    // The last line closes the document in both versions, so it is left out here and compared on
    // its own.
    EXPECT_EQ(with.mid(0, without.size() - 1), without.mid(0, without.size() - 1));
    EXPECT_EQ(with.back(), without.back());
    // The section sits just before that last line. It starts at the index the last line has
    // without it, and its length is the difference between the two sizes.
    const QStringList section = with.mid(without.size() - 1, with.size() - without.size());
    EXPECT_EQ(section.front(), QStringLiteral("<h1>Spanish tax view (estimate)</h1>"));
    EXPECT_EQ(section.filter(QStringLiteral("<h2>")),
              (QStringList{QStringLiteral("<h2>2024</h2>"), QStringLiteral("<h2>2025</h2>")}));
    const QString text = section.join(QLatin1Char('\n'));
    EXPECT_EQ(text.count(QStringLiteral("estimate, not a tax return")), 2);
    EXPECT_TRUE(
        text.contains(QStringLiteral("<td>Tax estimate (19/21/23/27/28)</td><td>9.939,84  \u20AC</td>")));
    EXPECT_TRUE(text.contains(QStringLiteral("<td>&lt;b&gt;</td>")));
    EXPECT_FALSE(text.contains(QStringLiteral("<b>")));

    // The stored settings decide the scope.
    TTaxSettings stored;
    // Per wallet, the sale of 2024 gains 44,901.00 instead of 47,904.00, so that figure shows that
    // the report took the stored scope.
    stored.scope = TTaxScope::Wallet;
    saveTaxSettings(db(), stored);
    const QString perWallet = buildReport(stores(), options).join(QLatin1Char('\n'));
    EXPECT_TRUE(perWallet.contains(QStringLiteral("one FIFO queue per wallet")));
    EXPECT_TRUE(perWallet.contains(QStringLiteral("<td>44.901,00  \u20AC</td>")));
}

TEST_F(TaxViewTest, ReportSectionShowsEntriesIncomeCustodiansAndWealth) {
    workedExample2(stores());
    book().replay().RecomputeBalances();
    TTaxSettings stored;
    // Markup characters go into the custodian's name, tax id and address, so the table must escape
    // each of these columns, the ampersand included.
    const QString evil = QStringLiteral("<i>Evil & Co</i>");
    stored.custodians[evil] = {evil, QStringLiteral("X<1>"), QStringLiteral("MT"),
                               QStringLiteral("<script>")};
    stored.setCustodian(A, evil);
    stored.prices[2025] = {{QStringLiteral("BTC"), 100000}};
    // 0.50 BTC at 100,000 is 50,000, and 50,000 - 10,000 is a rise of more than 20,000, which
    // gives the verdict "due". The ETH has no price and appears as the one coin left out of the
    // wealth value.
    stored.m721Filed = {{2024, 10000}};
    saveTaxSettings(db(), stored);
    const QString text = taxReportOf2025(stores());
    for (const QString& expected : {
             QStringLiteral("<td>BTC</td><td>B: goods or services</td><td>1</td><td>700,00  \u20AC</td>"),
             QStringLiteral(
                 "<td>BTC</td><td>N: another virtual currency</td><td>1</td><td>30.000,00  \u20AC</td>"),
             QStringLiteral("<td>Swap</td>"),
             QStringLiteral("<td>Payment</td>"),
             QStringLiteral("<td>900,00  \u20AC</td><td>savings (capital income)</td>"),
             QStringLiteral("<td>Income in coins (savings base)</td><td>900,00  \u20AC</td>"),
             QStringLiteral("<td>Savings base</td><td>11.200,00  \u20AC</td>"),
             QStringLiteral("<td>&lt;i&gt;Evil &amp; Co&lt;/i&gt;</td><td>X&lt;1&gt;</td><td>MT</td>"
                            "<td>&lt;script&gt;</td><td>BTC</td><td>0.50</td><td>50.000,00  \u20AC</td>"),
             QStringLiteral(
                 "<td>Modelo 721</td><td>due: value rose by more than 20000.00 since last filed</td>"),
             QStringLiteral("<td>Modelo 721 last filed</td><td>2024: 10.000,00  \u20AC</td>"),
             QStringLiteral(
                 "<td>Value at 31 December (wealth tax)</td><td>50.000,00  \u20AC, 1 coin(s) without a "
                 "price</td>"),
         }) {
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString();
    }
    // The checks above look at single cells; this makes sure that the raw tags appear nowhere else
    // in the report.
    EXPECT_FALSE(text.contains(QStringLiteral("<script>")));
    EXPECT_FALSE(text.contains(QStringLiteral("<i>")));
}

// In Spanish the section and the warnings speak Spanish, amounts of coins with the decimal
// comma, while the TSV ("Copy as TSV") stays byte for byte what the command line prints.
TEST_F(TaxViewTest, InSpanishTheSectionAndWarningsSpeakSpanishAndTheTsvStaysAsPrinted) {
    workedExample2(stores());
    // The sale comes five days before the first purchase, so its 3,000 are gain in full. The
    // savings base grows from 11,200 to the 14,200 expected below.
    sell(stores(), at(2025, 1, 5), A, 0.1, 3000, 0); // before any purchase: a shortfall
    book().replay().RecomputeBalances();
    // Taken while the language is still English, as the text that the Spanish run has to
    // reproduce.
    const QString printed = taxTsv(computeTaxYear(stores(), options(), 2025));
    installLanguage(TLanguage::Spanish);
    // Restores English when the test ends, also when an ASSERT leaves it early. The language
    // outlives this test, and others compare English texts.
    const auto english = qScopeGuard([] { installLanguage(TLanguage::English); });

    const TTaxYear y = computeTaxYear(stores(), options(), 2025);
    EXPECT_EQ(taxTsv(y), printed);
    ASSERT_FALSE(y.warnings.empty());
    EXPECT_EQ(y.warnings[0].code, QStringLiteral("SHORTFALL"));
    // The warning keeps its English text whatever the language is, and taxWarningText supplies the
    // translation for display. This is what lets the TSV stay unchanged.
    EXPECT_TRUE(y.warnings[0].text.startsWith(QStringLiteral("The sale takes 0.10 BTC more")));
    const QString shortfall =
        QStringLiteral("La venta toma 0,10 BTC más de lo que la vista tiene en todas las "
                       "carteras de BTC");
    EXPECT_TRUE(taxWarningText(y.warnings[0]).startsWith(shortfall))
        << taxWarningText(y.warnings[0]).toStdString();

    const QString text = taxReportOf2025(stores());
    for (const QString& expected : {
             QStringLiteral("<h1>Vista fiscal española (estimación)</h1>"),
             QStringLiteral("<td>Permuta</td><td>BTC</td><td>A</td><td>0,50</td>"),
             QStringLiteral(
                 "<td>BTC</td><td>N: otra moneda virtual</td><td>1</td><td>30.000,00  \u20AC</td>"),
             QStringLiteral("<td>Base imponible del ahorro</td><td>14.200,00  \u20AC</td>"),
             QStringLiteral(
                 "<td>Modelo 721</td><td>ninguna cartera marcada como custodiada en el extranjero</td>"),
             QStringLiteral(": SHORTFALL: ") + shortfall,
         }) {
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString();
    }
    // Looks for English phrases from the heading, the table labels and the warning, to catch a
    // text that was not translated.
    for (const char* word :
         {"Spanish tax view", "Savings base", "Swap", "another virtual currency", "The sale"}) {
        EXPECT_FALSE(text.contains(QLatin1String(word))) << word;
    }
}

TEST_F(TaxSettingsTest, ExportAndImportCarryThemInAFourthFile) {
    wallet(stores(), A, BTC);
    saveTaxSettings(db(), sampleSettings());
    ExportData(stores(), QStringLiteral("saved"));
    // The lines in the file are sorted and end in CR LF, so custodial:A comes first and scope
    // last, whatever the order in which the settings were set.
    const QByteArray file = readFile(QStringLiteral("saved_tax.exp"));
    EXPECT_TRUE(file.startsWith("custodial:A^yes\r\n")) << file.toStdString();
    EXPECT_TRUE(file.contains("\r\nprice:2024:BTC^87654.32\r\n"));
    EXPECT_TRUE(file.endsWith("scope^wallet\r\n"));

    saveTaxSettings(db(), TTaxSettings());
    ImportData(stores(), QStringLiteral("saved"));
    EXPECT_EQ(loadTaxSettings(db()), sampleSettings());

    // Without the file the stored settings stay; a bad line changes nothing at all.
    TTaxSettings other;
    other.otherIncome = {{2023, 5}};
    saveTaxSettings(db(), other);
    // Distinct settings are stored first, so the test can tell apart settings left alone from
    // settings reset to the defaults.
    ASSERT_TRUE(QFile::remove(QStringLiteral("saved_tax.exp")));
    ImportData(stores(), QStringLiteral("saved"));
    EXPECT_EQ(loadTaxSettings(db()), other);

    // The first line is valid and would change the scope; the second has no number as its price.
    // If lines were applied as they are read, the scope would change before the error.
    writeFile(QStringLiteral("saved_tax.exp"), "scope^global\r\nprice:2024:BTC^a lot\r\n");
    stores().movements.DeleteAll();
    try {
        ImportData(stores(), QStringLiteral("saved"));
        ADD_FAILURE() << "no error";
    } catch (const TError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("saved_tax.exp, line 2:")))
            << e.message().toStdString();
    }
    EXPECT_EQ(loadTaxSettings(db()), other);
    // The wallets must survive the failed import as well, so the error may not leave a
    // half-imported book.
    EXPECT_EQ(count(QStringLiteral("wallets")), 1);
}
