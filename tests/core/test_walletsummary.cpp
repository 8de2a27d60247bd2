#include "fixture.h"
#include "priceservice.h"

#include "app/datetime.h"
#include "engine/replay.h"
#include "engine/walletsummary.h"
#include "prices/download.h"
#include "prices/marketprices.h"
#include "prices/pricestore.h"
#include "settings/exchange.h"

using namespace std::chrono_literals;

namespace {

const QByteArray tsteur = "/markets/kraken/tsteur/price";
const QByteArray tstusd = "/markets/kraken/tstusd/price";

// The figures of one line, in the order the grid shows them.
struct Figures {
    QString pk;
    QString symbol;
    double balance, value;
    bool hasMarketPrice;
    double price, marketValue, profit;
    bool operator==(const Figures&) const = default;
};

void PrintTo(const Figures& f, std::ostream* os) {
    *os << f.pk.toStdString() << ' ' << f.symbol.toStdString() << ' ' << f.balance << ' ' << f.value << ' '
        << f.hasMarketPrice << ' ' << f.price << ' ' << f.marketValue << ' ' << f.profit;
}

std::vector<Figures> figures(const TWalletSummary& summary) {
    std::vector<Figures> out;
    for (const TWalletSummaryLine& l : summary.lines) {
        out.push_back({l.wallet_pk, l.crypto_short, l.balance, l.value, l.hasMarketPrice, l.marketPrice,
                       l.marketValue, l.profit});
    }
    return out;
}

} // namespace

// Three wallets, two of coin 25 (Testcoin, prices from the service) and one of Bitcoin, which
// takes no market prices. Savings bought 2 for 150, sent 0.5 to Trading Desk paying 0.01 of
// fee, sold 0.49 and bought 1 more for 80.
class WalletSummaryTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        ASSERT_TRUE(service_.listening());
        configure("");
        setDownloadSettings({TTestPriceService::trustingConfiguration(), 5s});
        setClock([] { return QDateTime(QDate(2024, 3, 1), QTime(12, 0)); });
        ImportData(stores(), QStringLiteral(TALLVEX_TEST_DATA "/mainform/saved"));
        db().execSQL(
            QStringLiteral("update cryptocurrency set crypto_usesync = 0, crypto_marketvalueeuro = ?, "
                           "crypto_marketvaluedolar = ? where crypto_id = ?"),
            {24000.0, 26000.0, 1});
        book().replay().RecomputeBalances();
    }
    void TearDown() override {
        setClock({});
        setDownloadSettings({});
        DbTest::TearDown();
    }
    void configure(const QByteArray& lines) {
        writeFile(QStringLiteral("config.cfg"),
                  "marketDataUrl=" + service_.baseUrl().toUtf8() + "\n" + lines);
        resetConfig();
    }

    TTestPriceService service_;
};

TEST_F(WalletSummaryTest, MarketPricesInEitherCurrency) {
    struct Case {
        const char* name;
        QByteArray config;
        double price;
    };
    const Case cases[] = {{"euro", "", 100}, {"dollar", "useCurrencyEuro=false\n", 110}};
    const double received = nowDayCount() - 0.5;
    StorePrice(db(), {QStringLiteral("TST"), euro}, 100, received, QStringLiteral("kraken"));
    StorePrice(db(), {QStringLiteral("TST"), dollar}, 110, received, QStringLiteral("coinbase"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        configure(c.config);
        db().execSQL(QStringLiteral("update cryptocurrency set crypto_updatedate = 0 where crypto_id = 25"));
        service_.answerPrice(tsteur, "1");
        service_.answerPrice(tstusd, "1");
        const TWalletSummary summary = walletSummary(stores(), TSummaryPrices::Market);
        const double p = c.price;
        EXPECT_EQ(figures(summary),
                  (std::vector<Figures>{
                      {QStringLiteral("AbC-Savings-Key"), QStringLiteral("TST"), 2, 155, true, p, 2 * p,
                       2 * p - 155},
                      // Bitcoin takes no market prices: no price, and nothing for the market totals
                      {QStringLiteral("COLD-btc-01"), QStringLiteral("BTC"), 0.5, 10000, false, 0, 0, 0},
                      {QStringLiteral("xyz-trading"), QStringLiteral("TST"), 0.5, 37.5, true, p, 0.5 * p,
                       0.5 * p - 37.5},
                  }));
        EXPECT_EQ(summary.totalValue, 10192.5);
        EXPECT_EQ(summary.totalMarketValue, 2.5 * p);
        EXPECT_EQ(summary.totalProfit, 2.5 * p - 155 - 37.5);
        EXPECT_TRUE(summary.lines[0].priceReceived);
        EXPECT_EQ(summary.lines[0].pricedate, received);
        EXPECT_EQ(summary.lines[0].priceSource, QLatin1String(p == 100 ? "kraken" : "coinbase"));
        // The summary shows what is stored; it never asks the market.
        EXPECT_TRUE(service_.requests().isEmpty());
    }
}

TEST_F(WalletSummaryTest, ACoinWithoutAReceivedPriceHasItsRowsPrice) {
    db().execSQL(
        QStringLiteral("update cryptocurrency set crypto_marketvalueeuro = 90 where crypto_id = 25"));
    const TWalletSummary summary = walletSummary(stores(), TSummaryPrices::Market, [](const TWallet& w) {
        return w.wallet_pk != QStringLiteral("xyz-trading");
    });
    ASSERT_EQ(summary.lines.size(), 2u);
    EXPECT_TRUE(service_.requests().isEmpty());
    EXPECT_TRUE(summary.lines[0].hasMarketPrice);
    EXPECT_FALSE(summary.lines[0].priceReceived);
    EXPECT_EQ(summary.lines[0].marketPrice, 90);
    EXPECT_EQ(summary.totalValue, 10155);
    EXPECT_EQ(summary.totalMarketValue, 180);
}

// Never had a price: none received and 0 in the coin's row (as a seeded or imported coin, or
// one whose request failed, has). Both wallets of the coin show none, rather than a market
// value of 0 and a loss of their whole book value.
TEST_F(WalletSummaryTest, TheWalletsOfACoinWithoutAPriceAllShowNone) {
    const TWalletSummary summary = walletSummary(stores(), TSummaryPrices::Market);
    ASSERT_EQ(summary.lines.size(), 3u);
    EXPECT_FALSE(summary.lines[0].hasMarketPrice);
    EXPECT_FALSE(summary.lines[2].hasMarketPrice);
    EXPECT_EQ(summary.totalProfit, 0);
    EXPECT_FALSE(walletLots(stores(), QStringLiteral("xyz-trading")).hasMarketPrice);
    EXPECT_TRUE(service_.requests().isEmpty());
}

TEST_F(WalletSummaryTest, BookOnlyAsksForNoPrice) {
    service_.answerPrice(tsteur, "100");
    const TWalletSummary summary = walletSummary(stores(), TSummaryPrices::BookOnly);
    EXPECT_TRUE(service_.requests().isEmpty());
    ASSERT_EQ(summary.lines.size(), 3u);
    EXPECT_EQ(summary.lines[0].balance, 2);
    EXPECT_EQ(summary.lines[0].value, 155);
    EXPECT_FALSE(summary.lines[0].hasMarketPrice);
    EXPECT_EQ(summary.totalValue, 10192.5);
    EXPECT_EQ(summary.totalMarketValue, 0);
}

TEST_F(WalletSummaryTest, TotalsCountOnlyTheWalletsIncluded) {
    db().execSQL(
        QStringLiteral("update cryptocurrency set crypto_marketvalueeuro = 100 where crypto_id = 25"));
    const TWalletSummary summary = walletSummary(stores(), TSummaryPrices::Market, [](const TWallet& w) {
        return w.wallet_name != QStringLiteral("Savings");
    });
    ASSERT_EQ(summary.lines.size(), 2u);
    EXPECT_EQ(summary.lines[0].wallet_name, QStringLiteral("Cold Storage"));
    EXPECT_EQ(summary.totalValue, 10037.5);
    EXPECT_EQ(summary.totalMarketValue, 50);
    EXPECT_EQ(summary.totalProfit, 12.5);
}

// Market prices off: no coin has a price, not even one stored before, and nothing is asked.
TEST_F(WalletSummaryTest, PricesOffMeansNoPrice) {
    configure("useMarketSync=false\n");
    db().execSQL(
        QStringLiteral("update cryptocurrency set crypto_marketvalueeuro = 100, crypto_updatedate = 45000 "
                       "where crypto_id = 25"));
    const TWalletSummary summary = walletSummary(stores(), TSummaryPrices::Market);
    for (const TWalletSummaryLine& line : summary.lines) {
        EXPECT_FALSE(line.hasMarketPrice) << line.wallet_pk.toStdString();
    }
    EXPECT_EQ(summary.totalMarketValue, 0);
    EXPECT_EQ(summary.totalProfit, 0);
    EXPECT_FALSE(walletLots(stores(), QStringLiteral("AbC-Savings-Key")).hasMarketPrice);
    EXPECT_TRUE(service_.requests().isEmpty());
}

TEST_F(WalletSummaryTest, AWalletWhoseCoinIsGone) {
    configure("useMarketSync=false\n");
    db().execSQL(QStringLiteral("update wallets set wallet_crypto = 99 where wallet_pk = 'COLD-btc-01'"));
    const TWalletSummary summary = walletSummary(stores(), TSummaryPrices::Market);
    ASSERT_EQ(summary.lines.size(), 3u);
    // The missing coin reads with its creation values: no symbol, and no price.
    EXPECT_EQ(summary.lines[1].crypto_short, QString());
    EXPECT_EQ(summary.lines[1].balance, 0.5);
    EXPECT_FALSE(summary.lines[1].hasMarketPrice);
    EXPECT_EQ(summary.lines[1].profit, 0);
}

TEST_F(WalletSummaryTest, LotsAreValuedAtTheCoinsPriceWhenItHasOne) {
    StorePrice(db(), {QStringLiteral("TST"), euro}, 100, nowDayCount(), QStringLiteral("kraken"));
    const TWalletLots savings = walletLots(stores(), QStringLiteral("AbC-Savings-Key"));
    ASSERT_EQ(savings.lots.Count(), 2);
    EXPECT_TRUE(savings.hasMarketPrice);
    EXPECT_EQ(savings.marketPrice, 100);
    EXPECT_EQ(lotMarketValue(*savings.lots.Get(0), savings.marketPrice), 100);
    EXPECT_EQ(lotProfit(*savings.lots.Get(0), savings.marketPrice), 25);

    // Bitcoin takes no market prices: its stored price values nothing.
    const TWalletLots cold = walletLots(stores(), QStringLiteral("COLD-btc-01"));
    ASSERT_EQ(cold.lots.Count(), 1);
    EXPECT_FALSE(cold.hasMarketPrice);

    const TWalletLots none = walletLots(stores(), QStringLiteral("no such wallet"));
    EXPECT_EQ(none.lots.Count(), 0);
}
