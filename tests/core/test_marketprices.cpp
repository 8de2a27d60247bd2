#include "fixture.h"
#include "priceservice.h"

#include "app/datetime.h"
#include "prices/marketprices.h"

#include <QElapsedTimer>
#include <QTimer>

#include <cmath>
#include <limits>

using namespace std::chrono_literals;

namespace {

const QByteArray btceur = "/markets/kraken/btceur/price";
const QByteArray btcusd = "/markets/kraken/btcusd/price";

} // namespace

// A database, the service on 127.0.0.1 configured as the market-data host and trusted, and a
// fixed clock.
class PriceTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        ASSERT_TRUE(service_.listening());
        configure("");
        setDownloadSettings({TTestPriceService::trustingConfiguration(), 5s});
        setClock([this] { return now_; });
    }
    void TearDown() override {
        setClock({});
        setDownloadSettings({});
        setProcessEventsCallback({});
        DbTest::TearDown();
    }

    // config.cfg pointing at the service, plus the given lines.
    void configure(const QByteArray& lines) {
        writeFile(QStringLiteral("config.cfg"),
                  "marketDataUrl=" + service_.baseUrl().toUtf8() + "\n" + lines);
        resetConfig();
    }

    // A coin added by the user: its flag is stored set.
    int addCoin(const QString& symbol, double updatedate = 0) {
        TCrypto coin;
        coin.crypto_name = QStringLiteral("Coin ") + symbol;
        coin.crypto_short = symbol;
        coin.crypto_updatedate = updatedate;
        coin.Save();
        return coin.crypto_id;
    }

    double now() const { return dateTimeToDayCount(now_); }

    TTestPriceService service_;
    QDateTime now_{QDate(2024, 3, 1), QTime(12, 0)};
};

TEST_F(PriceTest, DownloadTextTakesOnlyStatus200) {
    struct TCase {
        const char* name;
        TTestPriceService::TAnswer answer;
        QString expected;
    };
    const TCase cases[] = {
        {"ok", {200, "body \xc3\xa9", {}, false}, QStringLiteral("body é")},
        {"ok, empty", {200, "", {}, false}, QString()},
        {"not found", {404, R"({"error":"Instrument not found"})", {}, false}, downloadFailure},
        {"server error", {500, "oops", {}, false}, downloadFailure},
        {"redirect is not followed",
         {302, "", "Location: /markets/kraken/btcusd/price\r\n", false},
         downloadFailure},
        {"no content", {204, "", {}, false}, downloadFailure},
    };
    service_.answerPrice(btcusd, "1");
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        service_.answer(btceur, c.answer);
        service_.clearRequests();
        EXPECT_EQ(DownloadText(priceLocation(QStringLiteral("btceur"))), c.expected);
        EXPECT_EQ(service_.requests(), QList<QByteArray>{btceur});
    }
}

TEST_F(PriceTest, FetchPriceReadsOnlyResultPrice) {
    struct TCase {
        QByteArray body;
        double expected;
    };
    const TCase cases[] = {
        {R"({"result":{"price":27000},"allowance":{}})", 27000},
        {R"({"result":{"price":0.000123}})", 0.000123},
        {R"({"result":{"price":-1.5e3}})", -1500},
        {"not json", priceFailure},
        {"error", priceFailure},
        {"", priceFailure},
        {R"([{"result":{"price":1}}])", priceFailure},
        {R"({"result":1})", priceFailure},
        {R"({"result":[{"price":1}]})", priceFailure},
        {R"({"result":{}})", priceFailure},
        {R"({"result":{"price":"5"}})", priceFailure},
        {R"({"result":{"price":null}})", priceFailure},
        {R"({"result":{"Price":5}})", priceFailure},
        {R"({"Result":{"price":5}})", priceFailure},
        {R"({"price":5})", priceFailure},
        {R"({"result":{"price":1e999}})", priceFailure},
        {R"({"result":{"price":5})", priceFailure}, // cut short
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.body.toStdString());
        service_.answer(btceur, {200, c.body, {}, false});
        EXPECT_EQ(FetchPrice(QStringLiteral("btceur")), c.expected);
    }
    EXPECT_EQ(FetchPrice(QStringLiteral("dogeeur")), priceFailure); // a pair the service does not list
}

TEST_F(PriceTest, ARequestThatIsNeverAnsweredTimesOut) {
    EXPECT_EQ(TDownloadSettings{}.timeout, 10s);
    setDownloadSettings({TTestPriceService::trustingConfiguration(), 300ms});
    service_.answer(btceur, {200, {}, {}, true});

    // Timers and sockets keep running while the request waits.
    bool timerFired = false;
    QTimer::singleShot(20ms, [&] { timerFired = true; });
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(FetchPrice(QStringLiteral("btceur")), priceFailure);
    EXPECT_GE(clock.elapsed(), 250);
    EXPECT_LT(clock.elapsed(), 4000);
    EXPECT_EQ(service_.requests(), QList<QByteArray>{btceur});
    EXPECT_TRUE(timerFired);
}

TEST_F(PriceTest, CertificateIsAlwaysVerified) {
    service_.answerPrice(btceur, "5");
    ASSERT_EQ(FetchPrice(QStringLiteral("btceur")), 5);
    service_.clearRequests();

    // The system's authorities do not know the test certificate.
    setDownloadSettings({});
    EXPECT_EQ(FetchPrice(QStringLiteral("btceur")), priceFailure);
    // Turning verification off in the configuration given changes nothing.
    TDownloadSettings lax;
    lax.sslConfiguration.setPeerVerifyMode(QSslSocket::VerifyNone);
    setDownloadSettings(lax);
    EXPECT_EQ(DownloadText(priceLocation(QStringLiteral("btceur"))), downloadFailure);
    // The request never reached the service.
    EXPECT_TRUE(service_.requests().isEmpty());
}

TEST_F(PriceTest, PriceLocationKeepsThePairInOneSegment) {
    struct TCase {
        QByteArray base;
        QString pair;
        QString expected; // empty: no valid location
    };
    const TCase cases[] = {
        {"https://api.example.org", QStringLiteral("btceur"),
         QStringLiteral("https://api.example.org/markets/kraken/btceur/price")},
        {"https://api.example.org:8443/v1/", QStringLiteral("ethusd"),
         QStringLiteral("https://api.example.org:8443/v1/markets/kraken/ethusd/price")},
        {"https://h", QStringLiteral("a/../b?c=1#d eur"),
         QStringLiteral("https://h/markets/kraken/a%2F..%2Fb%3Fc%3D1%23d%20eur/price")},
        {"https://h", QStringLiteral("%2Féeur"),
         QStringLiteral("https://h/markets/kraken/%252F%C3%A9eur/price")},
        {"http://api.example.org", QStringLiteral("btceur"), QString()},
        {"ftp://api.example.org", QStringLiteral("btceur"), QString()},
        {"api.example.org", QStringLiteral("btceur"), QString()},
        {"https://h/?x", QStringLiteral("btceur"), QString()},
        {"https://h/#x", QStringLiteral("btceur"), QString()},
        {"https://", QStringLiteral("btceur"), QString()},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.base.toStdString() + " " + c.pair.toStdString());
        writeFile(QStringLiteral("config.cfg"), "marketDataUrl=" + c.base + "\n");
        resetConfig();
        const QUrl url = priceLocation(c.pair);
        EXPECT_EQ(url.isValid() ? QString::fromLatin1(url.toEncoded()) : QString(), c.expected);
    }
    EXPECT_EQ(DownloadText(QUrl()), downloadFailure);
}

TEST_F(PriceTest, RefreshAsksEuroThenDollarAndSavesTheRow) {
    service_.answerPrice(btceur, "54321.5");
    service_.answerPrice(btcusd, "60000");
    service_.answerPrice("/markets/kraken/etheur/price", "3000.25");
    service_.answerPrice("/markets/kraken/ethusd/price", "3300");

    TCrypto btc = cryptoController->Load(addCoin(QStringLiteral("BTC")));
    btc.RefreshMarketPrice();
    EXPECT_EQ(service_.requests(), (QList<QByteArray>{btceur, btcusd}));
    EXPECT_EQ(btc.crypto_marketvalueeuro, 54321.5);
    EXPECT_EQ(btc.crypto_marketvaluedolar, 60000);
    EXPECT_TRUE(btc.crypto_usesync);
    const TCrypto stored = cryptoController->Load(btc.crypto_id);
    EXPECT_EQ(stored.crypto_marketvalueeuro, 54321.5);
    EXPECT_EQ(stored.crypto_marketvaluedolar, 60000);
    EXPECT_NEAR(stored.crypto_updatedate, now(), 1e-9);
    EXPECT_TRUE(stored.crypto_usesync);

    service_.clearRequests();
    TCrypto eth = cryptoController->Load(addCoin(QStringLiteral("eth")));
    EXPECT_EQ(eth.MarketPrice(), 3000.25);
    EXPECT_EQ(service_.requests(),
              (QList<QByteArray>{"/markets/kraken/etheur/price", "/markets/kraken/ethusd/price"}));
}

TEST_F(PriceTest, OnlyAsciiCapitalsAreMadeSmallAndTheSymbolIsEncoded) {
    TCrypto odd = cryptoController->Load(addCoin(QStringLiteral("Ab/..?É#")));
    odd.RefreshMarketPrice();
    EXPECT_EQ(service_.requests(), (QList<QByteArray>{"/markets/kraken/ab%2F..%3F%C3%89%23eur/price",
                                                      "/markets/kraken/ab%2F..%3F%C3%89%23usd/price"}));
}

TEST_F(PriceTest, RefreshOnlyAfterTheInterval) {
    service_.answerPrice(btceur, "1");
    service_.answerPrice(btcusd, "2");
    struct TCase {
        const char* name;
        double updatedate;
        bool fetched;
    };
    const TCase cases[] = {
        {"60 seconds ago", now() - 60.0 / 86400, false},
        {"90 seconds ago", now() - 90.0 / 86400, true},
        {"never", 0, true},
        {"in the future", now() + 1, false},
        {"not a number", std::numeric_limits<double>::quiet_NaN(), false},
        {"infinitely far", -std::numeric_limits<double>::infinity(), true},
    };
    const int id = addCoin(QStringLiteral("BTC"));
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        service_.clearRequests();
        TCrypto btc = cryptoController->Load(id);
        btc.crypto_updatedate = c.updatedate;
        btc.RefreshMarketPrice();
        EXPECT_EQ(service_.requests().size(), c.fetched ? 2 : 0);
        if (!c.fetched) {
            EXPECT_TRUE(std::isnan(c.updatedate) ? std::isnan(btc.crypto_updatedate)
                                                 : btc.crypto_updatedate == c.updatedate);
        }
    }

    // An elapsed time of exactly 0.001 day is not more than the interval.
    service_.clearRequests();
    now_ = QDateTime(QDate(1899, 12, 30), QTime(0, 1, 26, 400));
    ASSERT_EQ(nowDayCount() - 0.0, 0.001);
    TCrypto btc = cryptoController->Load(id);
    btc.crypto_updatedate = 0;
    btc.RefreshMarketPrice();
    EXPECT_TRUE(service_.requests().isEmpty());
}

TEST_F(PriceTest, OneFailedCurrencyZeroesBothAndTheRowKeepsItsFlag) {
    service_.answer(btceur, {404, "", {}, false});
    service_.answerPrice(btcusd, "60000");
    const int id = addCoin(QStringLiteral("BTC"));
    TCrypto seen = cryptoController->Load(id);
    seen.crypto_marketvalueeuro = 10;
    seen.crypto_marketvaluedolar = 11;

    seen.RefreshMarketPrice();
    EXPECT_EQ(service_.requests(), (QList<QByteArray>{btceur, btcusd})); // both are always asked
    EXPECT_EQ(seen.crypto_marketvalueeuro, 0);
    EXPECT_EQ(seen.crypto_marketvaluedolar, 0);
    EXPECT_FALSE(seen.crypto_usesync); // the fill that saw the failure shows "----"
    TCrypto stored = cryptoController->Load(id);
    EXPECT_TRUE(stored.crypto_usesync);
    EXPECT_EQ(stored.crypto_marketvalueeuro, 0);
    EXPECT_EQ(stored.crypto_marketvaluedolar, 0);
    EXPECT_NEAR(stored.crypto_updatedate, now(), 1e-9);

    // A fill within the interval shows the stored 0 without asking again.
    service_.clearRequests();
    EXPECT_EQ(stored.MarketPrice(), 0);
    EXPECT_TRUE(stored.crypto_usesync);
    EXPECT_TRUE(service_.requests().isEmpty());

    // Once the interval has passed the coin is tried again.
    service_.answerPrice(btceur, "55000");
    now_ = now_.addSecs(90);
    TCrypto later = cryptoController->Load(id);
    EXPECT_EQ(later.MarketPrice(), 55000);
    EXPECT_EQ(service_.requests().size(), 2);
    EXPECT_EQ(cryptoController->Load(id).crypto_marketvaluedolar, 60000);
}

TEST_F(PriceTest, DollarFailingIsLikeBothFailing) {
    service_.answerPrice(btceur, "50000");
    service_.answer(btcusd, {200, "<html>maintenance</html>", {}, false});
    TCrypto btc = cryptoController->Load(addCoin(QStringLiteral("BTC")));
    btc.RefreshMarketPrice();
    EXPECT_EQ(btc.crypto_marketvalueeuro, 0);
    EXPECT_FALSE(btc.crypto_usesync);
    EXPECT_EQ(cryptoController->Load(btc.crypto_id).crypto_marketvalueeuro, 0);
}

TEST_F(PriceTest, TwoWalletsOfOneCoinMakeOnePairOfRequests) {
    service_.answerPrice(btceur, "50000");
    service_.answerPrice(btcusd, "55000");
    const int id = addCoin(QStringLiteral("BTC"));
    for (const char* pk : {"pk-one", "pk-two"}) {
        TWallet wallet;
        wallet.wallet_pk = QLatin1String(pk);
        wallet.wallet_name = QLatin1String(pk);
        wallet.wallet_crypto = id;
        wallet.Save();
    }
    // As the wallets grid fills: each wallet loads its coin afresh.
    int shown = 0;
    for (const auto& wallet : walletController->List()) {
        TCrypto coin = cryptoController->Load(wallet->wallet_crypto);
        coin.RefreshMarketPrice();
        ASSERT_TRUE(coin.crypto_usesync);
        EXPECT_EQ(coin.MarketPrice(), 50000);
        ++shown;
    }
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(service_.requests(), (QList<QByteArray>{btceur, btcusd}));
}

TEST_F(PriceTest, WithoutSyncNothingIsFetched) {
    service_.answerPrice(btceur, "1");
    service_.answerPrice(btcusd, "2");
    TCrypto stale;
    stale.crypto_name = QStringLiteral("Bitcoin");
    stale.crypto_short = QStringLiteral("BTC");
    stale.crypto_marketvalueeuro = 40000;
    stale.crypto_marketvaluedolar = 44000;
    stale.Save();
    int repaints = 0;
    setProcessEventsCallback([&] { ++repaints; });

    configure("useMarketSync=false\n");
    TCrypto coin = cryptoController->Load(stale.crypto_id);
    EXPECT_EQ(coin.MarketPrice(), 40000);
    EXPECT_EQ(repaints, 1);
    configure("useMarketSync=false\nuseCurrencyEuro=false\n");
    EXPECT_EQ(coin.MarketPrice(), 44000);

    // A coin whose flag is clear, as the seeded ones are, is not fetched either.
    configure("");
    TCrypto seeded = cryptoController->Load(1);
    ASSERT_FALSE(seeded.crypto_usesync);
    seeded.MarketPrice();
    EXPECT_TRUE(service_.requests().isEmpty());
}

TEST_F(PriceTest, MarketPriceGivesTheConfiguredCurrency) {
    service_.answerPrice(btceur, "50000");
    service_.answerPrice(btcusd, "55000");
    configure("useCurrencyEuro=false\n");
    TCrypto btc = cryptoController->Load(addCoin(QStringLiteral("BTC")));
    EXPECT_EQ(btc.MarketPrice(), 55000);
    configure("useCurrencyEuro=true\n");
    EXPECT_EQ(btc.MarketPrice(), 50000);
    EXPECT_EQ(service_.requests().size(), 2);
}
