#include "fixture.h"

#include "engine/walletsummary.h"
#include "prices/marketprices.h"
#include "storage/movements.h"

#include <limits>
#include <vector>

// The rules behind the figures of the main window's wallet grid: the totals row and the grey of
// a stale market price.

namespace {

TWalletSummaryLine line(double value, bool priced, double marketValue) {
    TWalletSummaryLine l;
    l.value = value;
    l.hasMarketPrice = priced;
    l.marketValue = priced ? marketValue : 0;
    l.profit = priced ? marketValue - value : 0;
    return l;
}

} // namespace

// The totals are the sums over the lines, whatever the totals held before: after the lines of the
// wallets a change reached are replaced, adding up again must not count the old figures too.
TEST(WalletGridRules, TotalsAreTheSumsOverTheLines) {
    struct Case {
        const char* name;
        std::vector<TWalletSummaryLine> lines;
        double value, marketValue, profit;
    };
    const Case cases[] = {
        {"no wallets", {}, 0, 0, 0},
        {"one priced wallet", {line(155, true, 200)}, 155, 200, 45},
        // a wallet without a price adds its book value and nothing to the market figures
        {"a wallet without a price", {line(155, true, 200), line(10000, false, 0)}, 10155, 200, 45},
        {"a loss and a gain", {line(150, true, 100), line(37.5, true, 50)}, 187.5, 150, -37.5},
        {"empty wallets", {line(0, true, 0), line(0, false, 0)}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TWalletSummary summary;
        summary.lines = c.lines;
        // figures left from before the lines changed
        summary.totalValue = 999;
        summary.totalMarketValue = 888;
        summary.totalProfit = 777;
        for (int pass = 0; pass < 2; ++pass) {
            summary.addUpTotals();
            EXPECT_EQ(summary.totalValue, c.value);
            EXPECT_EQ(summary.totalMarketValue, c.marketValue);
            EXPECT_EQ(summary.totalProfit, c.profit);
        }
    }
}

// A market price shown is stale when it was never received (the coin's stored price) or was
// received more than stalePriceAge before now; a line without a market price has none to be stale.
TEST(WalletGridRules, AStalePriceIsOneNotReceivedOrReceivedMoreThanADayAgo) {
    constexpr double now = 45000.5;
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        bool hasMarketPrice;
        bool received;
        double pricedate;
        double now;
        bool stale;
    };
    const Case cases[] = {
        {"no market price", false, false, 0, now, false},
        {"no market price, an old one received", false, true, now - 30, now, false},
        {"the coin's stored price", true, false, 0, now, true},
        {"the coin's stored price, with a date", true, false, now, now, true},
        {"received now", true, true, now, now, false},
        {"received exactly the age ago", true, true, now - stalePriceAge, now, false},
        {"received just over the age ago", true, true, now - stalePriceAge - 1e-6, now, true},
        {"received days ago", true, true, now - 2.25, now, true},
        // the clock was set back after the price came: not older than the age
        {"received after now", true, true, now + 3, now, false},
        {"an unreadable date", true, true, nan, now, true},
        {"an unreadable now", true, true, now, nan, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TWalletSummaryLine l;
        l.hasMarketPrice = c.hasMarketPrice;
        l.marketPrice = c.hasMarketPrice ? 100 : 0;
        l.priceReceived = c.received;
        l.pricedate = c.pricedate;
        l.priceSource = c.received ? QStringLiteral("kraken") : QString();
        EXPECT_EQ(l.priceStale(c.now), c.stale);
        if (c.hasMarketPrice) {
            // the same rule as the quote the price came from
            TCoinQuote quote;
            quote.received = c.received;
            quote.pricedate = c.pricedate;
            EXPECT_EQ(l.priceStale(c.now), quote.stale(c.now));
        }
    }
}

// Three wallets, two of coin 25 (Testcoin, 100 in its row) and one of Bitcoin, which takes no
// market prices.
class WalletGridTotalsTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        writeFile(QStringLiteral("config.cfg"), "marketDataUrl=none\n");
        resetConfig();
        book().importFiles(QStringLiteral(TALLVEX_TEST_DATA "/mainform/saved"));
        db().execSQL(
            QStringLiteral("update cryptocurrency set crypto_marketvalueeuro = ? where crypto_id = ?"),
            {100.0, 25});
        db().execSQL(QStringLiteral("update cryptocurrency set crypto_usesync = 0 where crypto_id = ?"), {1});
    }
};

// The window updates only the lines of the wallets a change reached and adds the totals up again:
// they come out as a fresh summary's.
TEST_F(WalletGridTotalsTest, ReplacingTheLinesAChangeReachedGivesAFreshSummarysTotals) {
    TWalletSummary shown = walletSummary(stores(), TSummaryPrices::Market);
    ASSERT_EQ(shown.lines.size(), 3u);
    EXPECT_EQ(shown.totalValue, 10192.5);
    EXPECT_EQ(shown.totalMarketValue, 250);

    TMovement buy;
    buy.move_type = TMovement::Buy;
    buy.move_datetime = 45400;
    buy.move_wallet_input = QStringLiteral("AbC-Savings-Key");
    buy.move_input_cryptos = 1;
    buy.move_output_cryptos = 1;
    buy.move_cefi_output = 120;
    book().saveMovement(buy);

    const QStringList reached = {QStringLiteral("AbC-Savings-Key")};
    const TWalletSummary changed = walletSummary(
        stores(), TSummaryPrices::Market, [&](const TWallet& w) { return reached.contains(w.wallet_pk); });
    ASSERT_EQ(changed.lines.size(), 1u);
    shown.lines[0] = changed.lines[0];
    shown.addUpTotals();

    const TWalletSummary fresh = walletSummary(stores(), TSummaryPrices::Market);
    EXPECT_EQ(shown.totalValue, fresh.totalValue);
    EXPECT_EQ(shown.totalMarketValue, fresh.totalMarketValue);
    EXPECT_EQ(shown.totalProfit, fresh.totalProfit);
    EXPECT_EQ(fresh.totalValue, 10192.5 + 120);
    EXPECT_EQ(fresh.totalMarketValue, 350);
}
