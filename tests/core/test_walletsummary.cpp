#include "fixture.h"
#include "priceservice.h"

#include "app/datetime.h"
#include "engine/replay.h"
#include "engine/walletsummary.h"
#include "prices/marketprices.h"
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
        ImportData(QStringLiteral(TALLVEX_TEST_DATA "/mainform/saved"));
        db().execSQL(
            QStringLiteral("update cryptocurrency set crypto_usesync = 0, crypto_marketvalueeuro = ?, "
                           "crypto_marketvaluedolar = ? where crypto_id = ?"),
            {24000.0, 26000.0, 1});
        RecomputeBalances();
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        configure(c.config);
        db().execSQL(QStringLiteral("update cryptocurrency set crypto_updatedate = 0 where crypto_id = 25"));
        service_.answerPrice(tsteur, "100");
        service_.answerPrice(tstusd, "110");
        const TWalletSummary summary = walletSummary(TSummaryPrices::Market);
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
    }
}

TEST_F(WalletSummaryTest, AFailedRequestLeavesTheCoinWithoutAPrice) {
    // The service knows no Testcoin price: 404.
    const TWalletSummary summary = walletSummary(TSummaryPrices::Market, [](const TWallet& w) {
        return w.wallet_pk != QStringLiteral("xyz-trading");
    });
    ASSERT_EQ(summary.lines.size(), 2u);
    EXPECT_EQ(service_.requests(), (QList<QByteArray>{tsteur, tstusd}));
    EXPECT_FALSE(summary.lines[0].hasMarketPrice);
    EXPECT_EQ(summary.lines[0].profit, 0);
    EXPECT_EQ(summary.totalValue, 10155);
    EXPECT_EQ(summary.totalMarketValue, 0);
    EXPECT_EQ(summary.totalProfit, 0);
    // The stored row keeps its flag, so the coin is asked for again once the interval is over.
    EXPECT_TRUE(cryptoController->Load(25).crypto_usesync);
}

TEST_F(WalletSummaryTest, BookOnlyAsksForNoPrice) {
    service_.answerPrice(tsteur, "100");
    const TWalletSummary summary = walletSummary(TSummaryPrices::BookOnly);
    EXPECT_TRUE(service_.requests().isEmpty());
    ASSERT_EQ(summary.lines.size(), 3u);
    EXPECT_EQ(summary.lines[0].balance, 2);
    EXPECT_EQ(summary.lines[0].value, 155);
    EXPECT_FALSE(summary.lines[0].hasMarketPrice);
    EXPECT_EQ(summary.totalValue, 10192.5);
    EXPECT_EQ(summary.totalMarketValue, 0);
}

TEST_F(WalletSummaryTest, TotalsCountOnlyTheWalletsIncluded) {
    configure("useMarketSync=false\n");
    db().execSQL(
        QStringLiteral("update cryptocurrency set crypto_marketvalueeuro = 100 where crypto_id = 25"));
    const TWalletSummary summary = walletSummary(
        TSummaryPrices::Market, [](const TWallet& w) { return w.wallet_name != QStringLiteral("Savings"); });
    ASSERT_EQ(summary.lines.size(), 2u);
    EXPECT_EQ(summary.lines[0].wallet_name, QStringLiteral("Cold Storage"));
    EXPECT_EQ(summary.totalValue, 10037.5);
    // Without market sync the stored price is used and nothing is asked for.
    EXPECT_EQ(summary.totalMarketValue, 50);
    EXPECT_EQ(summary.totalProfit, 12.5);
    EXPECT_TRUE(service_.requests().isEmpty());
}

TEST_F(WalletSummaryTest, AWalletWhoseCoinIsGone) {
    configure("useMarketSync=false\n");
    db().execSQL(QStringLiteral("update wallets set wallet_crypto = 99 where wallet_pk = 'COLD-btc-01'"));
    const TWalletSummary summary = walletSummary(TSummaryPrices::Market);
    ASSERT_EQ(summary.lines.size(), 3u);
    // The missing coin reads with its creation values: no symbol, prices 0 but taken.
    EXPECT_EQ(summary.lines[1].crypto_short, QString());
    EXPECT_EQ(summary.lines[1].balance, 0.5);
    EXPECT_TRUE(summary.lines[1].hasMarketPrice);
    EXPECT_EQ(summary.lines[1].profit, -10000);
}

TEST_F(WalletSummaryTest, LotsAreValuedAtTheCoinsPriceEvenWithoutMarketPrices) {
    configure("useMarketSync=false\n");
    const TWalletLots cold = walletLots(QStringLiteral("COLD-btc-01"));
    ASSERT_EQ(cold.lots.Count(), 1);
    EXPECT_EQ(cold.marketPrice, 24000);
    EXPECT_EQ(lotMarketValue(*cold.lots.Get(0), cold.marketPrice), 12000);
    EXPECT_EQ(lotProfit(*cold.lots.Get(0), cold.marketPrice), 2000);

    const TWalletLots none = walletLots(QStringLiteral("no such wallet"));
    EXPECT_EQ(none.lots.Count(), 0);
}
