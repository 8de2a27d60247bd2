#include "fixture.h"
#include "priceservice.h"

#include "app/datetime.h"
#include "prices/download.h"
#include "prices/marketprices.h"
#include "prices/priceservice.h"
#include "prices/pricestore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <QUrlQuery>

#include <cmath>
#include <limits>

using namespace std::chrono_literals;

namespace {

// Runs the event loop until the condition holds or `ms` have passed.
bool waitUntil(const std::function<bool()>& done, int ms = 5000) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return done();
}

QByteArray path(const QByteArray& target) {
    return target.indexOf('?') < 0 ? target : target.left(target.indexOf('?'));
}

QString queryItem(const QByteArray& target, const char* name) {
    const qsizetype at = target.indexOf('?');
    return at < 0 ? QString()
                  : QUrlQuery(QString::fromLatin1(target.mid(at + 1)))
                        .queryItemValue(QLatin1String(name), QUrl::FullyDecoded);
}

// A Ticker answer with the given last prices under the given keys.
QByteArray ticker(const QList<std::pair<const char*, const char*>>& prices) {
    QByteArray result;
    for (const auto& [key, price] : prices) {
        result += QByteArray(result.isEmpty() ? "" : ",") + '"' + key + R"(":{"a":["1","1","1"],"c":[")" +
                  price + R"(","0.5"]})";
    }
    return R"({"error":[],"result":{)" + result + "}}";
}

TTestPriceService::TAnswer ok(const QByteArray& body) {
    return {200, body, {}, false, 0};
}

const QByteArray tickerPath = "/0/public/Ticker";

} // namespace

// A database, the services played on 127.0.0.1 (marketDataUrl points every provider there)
// and trusted, and a fixed clock.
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
        stores().cryptos.Save(coin);
        return coin.crypto_id;
    }

    // A refresh run to its end; nullopt when none started.
    std::optional<TRefreshOutcome> refreshed(TPriceService& prices, bool force = false) {
        std::optional<TRefreshOutcome> outcome;
        const QMetaObject::Connection c = QObject::connect(&prices, &TPriceService::refreshFinished,
                                                           [&](const TRefreshOutcome& o) { outcome = o; });
        if (prices.refresh(force)) {
            EXPECT_TRUE(waitUntil([&] { return outcome.has_value(); }));
        }
        QObject::disconnect(c);
        return outcome;
    }

    // A fill run to its end: whether it completed.
    bool filled(TPriceService& prices, const TPair& pair, QDate from, QDate to) {
        std::optional<bool> complete;
        prices.fillDailyCloses(pair, from, to, [&](bool c) { complete = c; });
        EXPECT_FALSE(complete.has_value()); // never from within the call
        EXPECT_TRUE(waitUntil([&] { return complete.has_value(); }));
        return complete.value_or(false);
    }

    TDownload download(const QUrl& url) {
        TDownloader downloader;
        std::optional<TDownload> result;
        downloader.get(url, [&](const TDownload& d) { result = d; });
        EXPECT_FALSE(result.has_value());
        EXPECT_TRUE(waitUntil([&] { return result.has_value(); }, 8000));
        return result.value_or(TDownload{});
    }

    QUrl at(const char* target) const { return QUrl(service_.baseUrl() + QLatin1String(target)); }
    double now() const { return dateTimeToDayCount(now_); }

    TTestPriceService service_;
    QDateTime now_{QDate(2024, 3, 1), QTime(12, 0)};
};

TEST_F(PriceTest, DownloadTakesOnlyStatus200WithinItsLimits) {
    struct TCase {
        const char* name;
        TTestPriceService::TAnswer answer;
        QByteArray body;   // when it succeeds
        const char* error; // the start of the reason otherwise
    };
    const QByteArray oneMiB(1 << 20, 'x');
    const TCase cases[] = {
        {"ok", ok("body \xc3\xa9"), "body \xc3\xa9", nullptr},
        {"ok, empty", ok(""), "", nullptr},
        {"exactly the limit", ok(oneMiB), oneMiB, nullptr},
        {"one byte over the limit", ok(oneMiB + "y"), {}, "answer larger than 1048576 bytes"},
        {"not found", {404, R"({"errors":[]})", {}, false, 0}, {}, "HTTP status 404"},
        {"server error", {500, "oops", {}, false, 0}, {}, "HTTP status 500"},
        {"redirect is not followed", {302, "", "Location: /elsewhere\r\n", false, 0}, {}, "HTTP status 302"},
        {"no content", {204, "", {}, false, 0}, {}, "HTTP status 204"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        service_.answer("/x", c.answer);
        service_.clearRequests();
        const TDownload d = download(at("/x"));
        EXPECT_EQ(d.ok(), c.error == nullptr) << d.error.toStdString();
        if (c.error == nullptr) {
            EXPECT_EQ(d.body, c.body);
        } else {
            EXPECT_TRUE(d.error.startsWith(QLatin1String(c.error))) << d.error.toStdString();
            EXPECT_TRUE(d.body.isEmpty());
        }
        EXPECT_EQ(service_.requests(), QList<QByteArray>{"/x"});
    }
    EXPECT_EQ(TDownloadSettings{}.maxBodyBytes, 1 << 20);

    // Only https is asked, and never by return of call.
    service_.clearRequests();
    EXPECT_EQ(download(QUrl(QStringLiteral("http://127.0.0.1:1/x"))).error,
              QStringLiteral("not an https address"));
    EXPECT_EQ(download(QUrl()).error, QStringLiteral("not an https address"));
    EXPECT_TRUE(service_.requests().isEmpty());
}

TEST_F(PriceTest, SlowAnswerTimesOutAndTheLoopRunsMeanwhile) {
    EXPECT_EQ(TDownloadSettings{}.timeout, 10s);
    setDownloadSettings({TTestPriceService::trustingConfiguration(), 300ms});
    service_.answer("/slow", {200, "late", {}, false, 2000});
    service_.answer("/silent", {200, {}, {}, true, 0});

    // The failure is logged with its address and reason.
    static QStringList logged;
    logged.clear();
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext& context, const QString& text) {
            if (QLatin1String(context.category) == QLatin1String("tallvex.prices")) {
                logged.append(text);
            }
        });
    for (const char* target : {"/slow", "/silent"}) {
        int ticks = 0;
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
        ticker.start(20);
        QElapsedTimer clock;
        clock.start();
        const TDownload d = download(at(target));
        EXPECT_EQ(d.error, QStringLiteral("no answer within 300 ms"));
        EXPECT_GE(clock.elapsed(), 250);
        EXPECT_LT(clock.elapsed(), 1900); // before the slow answer would come
        EXPECT_GE(ticks, 5);
    }
    qInstallMessageHandler(previous);
    ASSERT_EQ(logged.size(), 2);
    EXPECT_TRUE(logged[0].contains(service_.baseUrl() + QStringLiteral("/slow")));
    EXPECT_TRUE(logged[0].contains(QStringLiteral("no answer within 300 ms")));
}

TEST_F(PriceTest, CertificateIsAlwaysVerified) {
    service_.answer("/x", ok("1"));
    ASSERT_TRUE(download(at("/x")).ok());
    service_.clearRequests();

    // The system's authorities do not know the test certificate.
    setDownloadSettings({});
    EXPECT_FALSE(download(at("/x")).ok());
    // Turning verification off in the configuration given changes nothing.
    TDownloadSettings lax;
    lax.sslConfiguration.setPeerVerifyMode(QSslSocket::VerifyNone);
    setDownloadSettings(lax);
    EXPECT_FALSE(download(at("/x")).ok());
    EXPECT_TRUE(service_.requests().isEmpty());
}

TEST_F(PriceTest, LocationsStayUnderTheBaseAddress) {
    struct TCase {
        const char* base;
        QString path;
        QString expected; // empty: no valid location
    };
    const TCase cases[] = {
        {"https://api.example.org", QStringLiteral("/0/public/Ticker"),
         QStringLiteral("https://api.example.org/0/public/Ticker")},
        {"https://api.example.org:8443/v1/", QStringLiteral("/x"),
         QStringLiteral("https://api.example.org:8443/v1/x")},
        {"https://h",
         QStringLiteral("/markets/kraken/") + pathSegment(QStringLiteral("a/../b?c=1#d eur")) +
             QStringLiteral("/price"),
         QStringLiteral("https://h/markets/kraken/a%2F..%2Fb%3Fc%3D1%23d%20eur/price")},
        {"http://api.example.org", QStringLiteral("/x"), QString()},
        {"api.example.org", QStringLiteral("/x"), QString()},
        {"https://h/?x", QStringLiteral("/x"), QString()},
        {"https://h/#x", QStringLiteral("/x"), QString()},
        {"https://", QStringLiteral("/x"), QString()},
        {"", QStringLiteral("/x"), QString()},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.base);
        const QUrl url = locationUnder(QLatin1String(c.base), c.path);
        EXPECT_EQ(url.isValid() ? QString::fromLatin1(url.toEncoded()) : QString(), c.expected);
    }
}

TEST_F(PriceTest, KrakenPairNamesAndAnswerKeys) {
    struct TCase {
        TPair pair;
        QString name;
        QStringList keys; // answer keys that name it
        QStringList others;
    };
    const TCase cases[] = {
        {{QStringLiteral("BTC"), euro},
         QStringLiteral("XBTEUR"),
         {QStringLiteral("XXBTZEUR"), QStringLiteral("XBTEUR")},
         {QStringLiteral("XXBTZUSD"), QStringLiteral("BTCEUR")}},
        {{QStringLiteral("ETH"), dollar},
         QStringLiteral("ETHUSD"),
         {QStringLiteral("XETHZUSD"), QStringLiteral("ETHUSD")},
         {QStringLiteral("XETHZEUR")}},
        {{QStringLiteral("DOT"), euro},
         QStringLiteral("DOTEUR"),
         {QStringLiteral("DOTEUR")},
         {QStringLiteral("DOTUSD")}},
        {{QStringLiteral("A/B"), euro}, QString(), {}, {}},
        {{QStringLiteral("É"), euro}, QString(), {}, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.pair.text().toStdString());
        EXPECT_EQ(TKrakenProvider::krakenPair(c.pair), c.name);
        for (const QString& key : c.keys) {
            EXPECT_TRUE(TKrakenProvider::keyNamesPair(key, c.pair)) << key.toStdString();
        }
        for (const QString& key : c.others) {
            EXPECT_FALSE(TKrakenProvider::keyNamesPair(key, c.pair)) << key.toStdString();
        }
    }
}

TEST_F(PriceTest, ProviderComesFromTheConfiguration) {
    struct TCase {
        const char* lines;
        TProviderKind kind;
    };
    const TCase cases[] = {{"", TProviderKind::Kraken},
                           {"marketDataProvider=coinbase\n", TProviderKind::Coinbase},
                           {"marketDataProvider=Custom\n", TProviderKind::Custom},
                           {"marketDataProvider=kraken\n", TProviderKind::Kraken},
                           {"marketDataProvider=somewhere\n", TProviderKind::Kraken}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.lines);
        configure(c.lines);
        EXPECT_EQ(configuredProviderKind(), c.kind);
    }
    writeFile(QStringLiteral("config.cfg"), "");
    resetConfig();
    EXPECT_TRUE(getConfig().marketDataUrl().isEmpty()); // each service at its own address
    EXPECT_EQ(getConfig().marketDataProvider(), QStringLiteral("kraken"));
}

TEST_F(PriceTest, KrakenGivesEveryPriceInOneRequest) {
    service_.setHandler([](const QByteArray& target) -> std::optional<TTestPriceService::TAnswer> {
        if (path(target) == tickerPath) {
            return ok(TTestPriceService::recorded("kraken_ticker.json"));
        }
        return std::nullopt;
    });
    const int btc = addCoin(QStringLiteral("BTC"));
    addCoin(QStringLiteral(" dot")); // blanks and small letters name the same market
    addCoin(QStringLiteral("BTC"));  // a second coin of one symbol is asked once

    TPriceService prices(stores());
    int changes = 0;
    QObject::connect(&prices, &TPriceService::pricesChanged, [&] { ++changes; });
    const auto outcome = refreshed(prices);
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(outcome->ok()) << outcome->failures.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(outcome->asked, 4);
    EXPECT_EQ(outcome->received, 4);
    EXPECT_EQ(changes, 1);
    ASSERT_EQ(service_.requests().size(), 1);
    EXPECT_EQ(queryItem(service_.requests()[0], "pair"), QStringLiteral("XBTEUR,XBTUSD,DOTEUR,DOTUSD"));

    const auto stored = StoredPrice(db(), QStringLiteral("BTC"), euro);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->price, 61234.5);
    EXPECT_NEAR(stored->pricedate, now(), 1e-9);
    EXPECT_EQ(stored->source, QStringLiteral("kraken"));
    EXPECT_EQ(StoredPrice(db(), QStringLiteral("BTC"), dollar)->price, 66500.1);
    EXPECT_EQ(StoredPrice(db(), QStringLiteral("DOT"), euro)->price, 6.1234);
    EXPECT_EQ(CoinQuote(db(), stores().cryptos.Load(btc)).price, 61234.5);
    configure("useCurrencyEuro=false\n");
    EXPECT_EQ(CoinQuote(db(), stores().cryptos.Load(btc)).price, 66500.1);
    EXPECT_NEAR(stores().cryptos.Load(btc).crypto_updatedate, now(), 1e-9);
}

TEST_F(PriceTest, FailedRefreshKeepsTheLastGoodPricesAndRecordsTheAttempt) {
    QByteArray body = TTestPriceService::recorded("kraken_ticker.json");
    service_.setHandler([&](const QByteArray& target) -> std::optional<TTestPriceService::TAnswer> {
        return path(target) == tickerPath ? std::optional(ok(body)) : std::nullopt;
    });
    const int btc = addCoin(QStringLiteral("BTC"));
    TPriceService prices(stores());
    ASSERT_TRUE(refreshed(prices)->ok());
    const double firstAttempt = now();

    struct TCase {
        const char* name;
        QByteArray body;
        const char* failure;
    };
    const TCase cases[] = {
        // Kraken's errors come with status 200.
        {"error array", TTestPriceService::recorded("kraken_too_many_requests.json"),
         "BTC-EUR: EGeneral:Too many requests"},
        {"not JSON", "<html>down for maintenance</html>", "BTC-EUR: not an answer of Kraken's"},
        {"pair missing", ticker({{"XXBTZUSD", "1"}}), "BTC-EUR: missing from Kraken's answer"},
        {"negative price", ticker({{"XXBTZEUR", "-61234.5"}, {"XXBTZUSD", "-1"}}),
         "BTC-EUR: no acceptable price in Kraken's answer"},
        {"zero price", ticker({{"XXBTZEUR", "0"}, {"XXBTZUSD", "0.00000"}}),
         "BTC-EUR: no acceptable price in Kraken's answer"},
        {"price above 10^12", ticker({{"XXBTZEUR", "1e13"}, {"XXBTZUSD", "10000000000000"}}),
         "BTC-EUR: no acceptable price in Kraken's answer"},
        {"not a number", ticker({{"XXBTZEUR", "nan"}, {"XXBTZUSD", "inf"}}),
         "BTC-EUR: no acceptable price in Kraken's answer"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        body = c.body;
        now_ = now_.addSecs(120);
        service_.clearRequests();
        const auto outcome = refreshed(prices);
        ASSERT_TRUE(outcome);
        EXPECT_FALSE(outcome->ok());
        EXPECT_EQ(outcome->failures.value(0), QLatin1String(c.failure));
        // Errors that are not "unknown pair" are not asked of the fallback.
        EXPECT_EQ(service_.requests().size(), 1);
        const auto stored = StoredPrice(db(), QStringLiteral("BTC"), euro);
        EXPECT_EQ(stored->price, 61234.5);
        EXPECT_NEAR(stored->pricedate, firstAttempt, 1e-9);
        EXPECT_EQ(CoinQuote(db(), stores().cryptos.Load(btc)).price, 61234.5);
        EXPECT_NEAR(stores().cryptos.Load(btc).crypto_updatedate, now(), 1e-9);
    }
}

TEST_F(PriceTest, OneUnknownPairSendsTheBatchOneByOneAndIsRemembered) {
    service_.setHandler([](const QByteArray& target) -> std::optional<TTestPriceService::TAnswer> {
        if (path(target) == tickerPath) {
            const QString pairs = queryItem(target, "pair");
            if (pairs.contains(QLatin1String("FOO"))) {
                return ok(TTestPriceService::recorded("kraken_unknown_pair.json"));
            }
            return ok(ticker({{"XXBTZEUR", "61234.5"}, {"XXBTZUSD", "66500.1"}}));
        }
        if (target == "/v2/prices/FOO-EUR/spot") {
            return ok(R"({"data":{"base":"FOO","currency":"EUR","amount":"1.25"}})");
        }
        if (target == "/v2/prices/FOO-USD/spot") {
            return TTestPriceService::TAnswer{
                404, TTestPriceService::recorded("coinbase_not_found.json"), {}, false, 0};
        }
        return std::nullopt;
    });
    addCoin(QStringLiteral("BTC"));
    addCoin(QStringLiteral("FOO"));
    TPriceService prices(stores());
    auto outcome = refreshed(prices);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->received, 3);
    EXPECT_EQ(outcome->failures, QStringList{QStringLiteral("FOO-USD: not listed by Coinbase")});
    QStringList asked;
    for (const QByteArray& target : service_.requests()) {
        asked.append(path(target) == tickerPath ? queryItem(target, "pair") : QString::fromLatin1(target));
    }
    asked.sort();
    EXPECT_EQ(asked, (QStringList{QStringLiteral("/v2/prices/FOO-EUR/spot"),
                                  QStringLiteral("/v2/prices/FOO-USD/spot"), QStringLiteral("FOOEUR"),
                                  QStringLiteral("FOOUSD"), QStringLiteral("XBTEUR"),
                                  QStringLiteral("XBTEUR,XBTUSD,FOOEUR,FOOUSD"), QStringLiteral("XBTUSD")}));
    EXPECT_EQ(StoredPrice(db(), QStringLiteral("BTC"), dollar)->source, QStringLiteral("kraken"));
    EXPECT_EQ(StoredPrice(db(), QStringLiteral("FOO"), euro)->price, 1.25);
    EXPECT_EQ(StoredPrice(db(), QStringLiteral("FOO"), euro)->source, QStringLiteral("coinbase"));
    EXPECT_FALSE(StoredPrice(db(), QStringLiteral("FOO"), dollar));

    // Kraken is not asked again for what it does not list.
    service_.clearRequests();
    outcome = refreshed(prices, true);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->received, 3);
    ASSERT_EQ(service_.requests().size(), 3); // the batch and FOO's two from Coinbase, in any order
    QStringList batches;
    for (const QByteArray& target : service_.requests()) {
        if (path(target) == tickerPath) {
            batches.append(queryItem(target, "pair"));
        }
    }
    EXPECT_EQ(batches, QStringList{QStringLiteral("XBTEUR,XBTUSD")});
}

TEST_F(PriceTest, CoinbaseAndCustomServices) {
    struct TCase {
        const char* name;
        QByteArray config;
        QByteArray eurTarget;
        QByteArray usdTarget;
        QString source;
    };
    const TCase cases[] = {
        {"coinbase", "marketDataProvider=coinbase\n", "/v2/prices/BTC-EUR/spot", "/v2/prices/BTC-USD/spot",
         QStringLiteral("coinbase")},
        {"custom", "marketDataProvider=custom\n", "/markets/kraken/btceur/price",
         "/markets/kraken/btcusd/price", QStringLiteral("custom")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        configure(c.config);
        const bool custom = c.source == QLatin1String("custom");
        service_.answer(c.eurTarget, ok(custom ? TTestPriceService::recorded("custom_price.json")
                                               : TTestPriceService::recorded("coinbase_spot.json")));
        // A pair the service does not know: no fallback behind these services.
        service_.answer(c.usdTarget,
                        {404, TTestPriceService::recorded("coinbase_not_found.json"), {}, false, 0});
        service_.clearRequests();
        stores().cryptos.DeleteAll();
        addCoin(QStringLiteral("btc"));
        TPriceService prices(stores());
        const auto outcome = refreshed(prices);
        ASSERT_TRUE(outcome);
        EXPECT_EQ(outcome->received, 1);
        ASSERT_EQ(outcome->failures.size(), 1);
        EXPECT_TRUE(outcome->failures[0].startsWith(QLatin1String("BTC-USD: ")))
            << outcome->failures[0].toStdString();
        QList<QByteArray> requests = service_.requests();
        std::sort(requests.begin(), requests.end());
        EXPECT_EQ(requests, (QList<QByteArray>{c.eurTarget, c.usdTarget}));
        EXPECT_EQ(StoredPrice(db(), QStringLiteral("BTC"), euro)->price, custom ? 27000.5 : 61234.5);
        EXPECT_EQ(StoredPrice(db(), QStringLiteral("BTC"), euro)->source, c.source);
    }

    // Prices of 0, below it or above 10^12 are refused from every service, and the price stored
    // stays.
    for (const char* price : {"-3", "0", "1e13"}) {
        service_.answer(
            "/v2/prices/BTC-EUR/spot",
            ok(QByteArray(R"({"data":{"base":"BTC","currency":"EUR","amount":")") + price + "\"}}"));
        service_.answer("/markets/kraken/btceur/price",
                        ok(QByteArray(R"({"result":{"price":)") + price + "}}"));
        for (const char* config : {"marketDataProvider=coinbase\n", "marketDataProvider=custom\n"}) {
            SCOPED_TRACE(std::string(config) + price);
            configure(config);
            const double before = StoredPrice(db(), QStringLiteral("BTC"), euro)->price;
            TPriceService prices(stores());
            const auto outcome = refreshed(prices, true);
            ASSERT_TRUE(outcome);
            EXPECT_EQ(outcome->received, 0);
            EXPECT_TRUE(
                outcome->failures.join(QLatin1Char('|')).contains(QLatin1String("no acceptable price")));
            EXPECT_EQ(StoredPrice(db(), QStringLiteral("BTC"), euro)->price, before);
        }
    }

    // The custom service has no address of its own.
    writeFile(QStringLiteral("config.cfg"), "marketDataProvider=custom\n");
    resetConfig();
    service_.clearRequests();
    TPriceService prices(stores());
    const auto outcome = refreshed(prices, true);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->failures.value(0), QStringLiteral("BTC-EUR: not an https address"));
    EXPECT_TRUE(service_.requests().isEmpty());
}

TEST_F(PriceTest, SlowAndOversizedAnswersFailWithoutBlocking) {
    setDownloadSettings({TTestPriceService::trustingConfiguration(), 300ms});
    addCoin(QStringLiteral("BTC"));
    TPriceService prices(stores());
    struct TCase {
        const char* name;
        TTestPriceService::TAnswer answer;
        const char* failure;
    };
    const TCase cases[] = {
        {"slow",
         {200, TTestPriceService::recorded("kraken_ticker.json"), {}, false, 1500},
         "no answer within 300 ms"},
        {"oversized", ok(ticker({{"XXBTZEUR", "1"}}) + QByteArray(1 << 20, ' ')),
         "answer larger than 1048576 bytes"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        service_.setHandler([&](const QByteArray&) { return std::optional(c.answer); });
        std::optional<TRefreshOutcome> outcome;
        QObject::connect(
            &prices, &TPriceService::refreshFinished, &prices, [&](const TRefreshOutcome& o) { outcome = o; },
            Qt::SingleShotConnection);
        ASSERT_TRUE(prices.refresh(true));
        EXPECT_FALSE(outcome.has_value()); // the call only starts the request
        EXPECT_TRUE(prices.refreshing());
        EXPECT_FALSE(prices.refresh(true)); // one refresh at a time
        ASSERT_TRUE(waitUntil([&] { return outcome.has_value(); }));
        EXPECT_EQ(outcome->failures.value(0), QStringLiteral("BTC-EUR: ") + QLatin1String(c.failure));
        EXPECT_FALSE(StoredPrice(db(), QStringLiteral("BTC"), euro));
    }
}

TEST_F(PriceTest, OnlyDueCoinsThatTakePricesAreAsked) {
    service_.setHandler([](const QByteArray&) {
        return std::optional(ok(TTestPriceService::recorded("kraken_ticker.json")));
    });
    struct TCase {
        const char* name;
        double updatedate;
        bool asked;
    };
    const TCase cases[] = {
        {"60 seconds ago", now() - 60.0 / 86400, false},
        {"90 seconds ago", now() - 90.0 / 86400, true},
        {"never", 0, true},
        {"in the future", now() + 1, false},
        {"infinitely far", -std::numeric_limits<double>::infinity(), true},
    };
    const int id = addCoin(QStringLiteral("BTC"));
    TPriceService prices(stores());
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        stores().cryptos.SetUpdateDate({id}, c.updatedate);
        service_.clearRequests();
        EXPECT_EQ(refreshed(prices).has_value(), c.asked);
        EXPECT_EQ(service_.requests().size(), c.asked ? 1 : 0);
        // A forced refresh asks whatever the date.
        stores().cryptos.SetUpdateDate({id}, c.updatedate);
        EXPECT_TRUE(refreshed(prices, true));
    }

    // Coins whose flag is clear (the seeded ones) are never asked, nor anything with market
    // prices turned off.
    stores().cryptos.SetUseSync(id, false);
    service_.clearRequests();
    EXPECT_FALSE(refreshed(prices, true));
    stores().cryptos.SetUseSync(id, true);
    configure("useMarketSync=false\n");
    EXPECT_FALSE(refreshed(prices, true));
    EXPECT_TRUE(service_.requests().isEmpty());
}

TEST_F(PriceTest, SavingAWalletTurnsOnThePricesOfItsCoin) {
    ASSERT_FALSE(stores().cryptos.Load(1).crypto_usesync); // seeded coins start without
    TWallet wallet;
    wallet.wallet_pk = QStringLiteral("pk");
    wallet.wallet_name = QStringLiteral("Savings");
    wallet.wallet_crypto = 1;
    stores().wallets.Save(wallet);
    EXPECT_TRUE(stores().cryptos.Load(1).crypto_usesync);
    EXPECT_FALSE(stores().cryptos.Load(2).crypto_usesync);

    stores().cryptos.SetUseSync(1, false);
    EXPECT_FALSE(stores().cryptos.Load(1).crypto_usesync);
    wallet.wallet_crypto = 2; // moved to another coin: that one takes prices too
    stores().wallets.Save(wallet);
    EXPECT_TRUE(stores().cryptos.Load(2).crypto_usesync);
}

// What is taken as a price of one coin: above 0, finite, at most 10^12.
TEST(AcceptablePrice, RefusesZeroNegativeNonFiniteAndHuge) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double price;
        bool taken;
    } cases[] = {
        {61234.5, true},       {0.000000000001, true},    {1e12, true},  {0, false},   {-0.0, false},
        {-61234.5, false},     {1e12 * 1.0000001, false}, {1e13, false}, {inf, false}, {-inf, false},
        {std::nan(""), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.price);
        EXPECT_EQ(acceptablePrice(c.price).has_value(), c.taken);
    }
}

// However a price reaches the store (a service's answer, the book's operation, a close of a
// day), one that is refused never replaces the good one stored.
TEST_F(PriceTest, ARefusedPriceNeverReplacesTheStoredOne) {
    const TPair btceur{QStringLiteral("BTC"), euro};
    const QDate day(2024, 2, 27);
    StorePrice(db(), btceur, 61234.5, now() - 1, QStringLiteral("kraken"));
    StoreDailyCloses(db(), {btceur, {{day, 51900.0}}, {}, false}, QStringLiteral("kraken"), now(),
                     now_.date());
    const double refused[] = {0, -61234.5, 1e13, std::numeric_limits<double>::infinity(), std::nan("")};
    for (const double price : refused) {
        SCOPED_TRACE(price);
        EXPECT_THROW(StorePrice(db(), btceur, price, now(), QStringLiteral("kraken")), TError);
        // with a good price beside it: nothing of the batch is stored
        EXPECT_THROW(
            book().storePrices({{{QStringLiteral("BTC"), dollar}, 66500.1, now(), QStringLiteral("kraken")},
                                {btceur, price, now(), QStringLiteral("kraken")}}),
            TError);
        EXPECT_THROW(StoreDailyCloses(db(), {btceur, {{day, price}}, {}, false}, QStringLiteral("kraken"),
                                      now(), now_.date()),
                     TError);
        const auto stored = StoredPrice(db(), QStringLiteral("BTC"), euro);
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->price, 61234.5);
        EXPECT_NEAR(stored->pricedate, now() - 1, 1e-9);
        EXPECT_FALSE(StoredPrice(db(), QStringLiteral("BTC"), dollar));
        EXPECT_EQ(DailyClose(db(), QStringLiteral("BTC"), euro, day), 51900.0);
    }
    try {
        StorePrice(db(), btceur, 0, now(), QStringLiteral("kraken"));
        ADD_FAILURE() << "a price of 0 was stored";
    } catch (const TError& e) {
        EXPECT_EQ(
            e.message(),
            QStringLiteral(
                "The price 0 of BTC-EUR is refused: a price is above 0 and at most 1000000000000 (10^12)."));
    }
}

TEST_F(PriceTest, MarketPriceIsTheStoredPriceOfTheConfiguredCurrency) {
    TCrypto coin;
    coin.crypto_name = QStringLiteral("Bitcoin");
    coin.crypto_short = QStringLiteral(" btc");
    coin.crypto_marketvalueeuro = 40000;
    coin.crypto_marketvaluedolar = 44000;
    // Without a received price, the row's own.
    EXPECT_EQ(CoinQuote(db(), coin).price, 40000);
    StorePrice(db(), {QStringLiteral("BTC"), euro}, 0.000123456789, now(), QStringLiteral("kraken"));
    StorePrice(db(), {QStringLiteral("BTC"), dollar}, 55000, now(), QStringLiteral("coinbase"));
    EXPECT_EQ(CoinQuote(db(), coin).price, 0.000123456789); // all its decimals
    configure("useCurrencyEuro=false\n");
    EXPECT_EQ(CoinQuote(db(), coin).price, 55000);
}

TEST_F(PriceTest, DailyClosesAreStoredAndNeverAskedTwice) {
    service_.setHandler([](const QByteArray& target) -> std::optional<TTestPriceService::TAnswer> {
        if (path(target) == "/0/public/OHLC") {
            return ok(TTestPriceService::recorded("kraken_ohlc.json"));
        }
        return std::nullopt;
    });
    const TPair btceur{QStringLiteral("BTC"), euro};
    const QDate today = now_.date();
    TPriceService prices(stores());
    EXPECT_TRUE(filled(prices, btceur, QDate(2024, 2, 26), today));
    ASSERT_EQ(service_.requests().size(), 1);
    const QByteArray request = service_.requests()[0];
    EXPECT_EQ(queryItem(request, "pair"), QStringLiteral("XBTEUR"));
    EXPECT_EQ(queryItem(request, "interval"), QStringLiteral("1440"));
    EXPECT_EQ(queryItem(request, "since"), QStringLiteral("1708905599"));

    EXPECT_EQ(DailyClose(db(), QStringLiteral("BTC"), euro, QDate(2024, 2, 26)), 47850.5);
    EXPECT_EQ(DailyClose(db(), QStringLiteral("BTC"), euro, QDate(2024, 2, 27)), 51900.0);
    EXPECT_FALSE(DailyClose(db(), QStringLiteral("BTC"), euro, QDate(2024, 2, 28))); // no trades that day
    EXPECT_EQ(DailyClose(db(), QStringLiteral("BTC"), euro, QDate(2024, 2, 29)), 56800.25);
    EXPECT_FALSE(DailyClose(db(), QStringLiteral("BTC"), euro, today)); // not final yet
    EXPECT_FALSE(DailyClose(db(), QStringLiteral("BTC"), dollar, QDate(2024, 2, 29)));
    EXPECT_EQ(DailyCloses(db(), btceur, QDate(2024, 2, 1), today).size(), 3u);

    // Known days, and a day known to have had no market, are not asked again that day.
    service_.clearRequests();
    EXPECT_TRUE(filled(prices, btceur, QDate(2024, 2, 26), today));
    EXPECT_TRUE(filled(prices, btceur, QDate(2024, 2, 28), QDate(2024, 2, 28)));
    EXPECT_TRUE(filled(prices, btceur, today, today.addDays(5)));
    EXPECT_TRUE(service_.requests().isEmpty());

    // A day later the day without a market is asked again (and yesterday is final now).
    now_ = now_.addDays(1).addSecs(1);
    EXPECT_EQ(MissingCloseDays(db(), btceur, QDate(2024, 2, 26), QDate(2024, 3, 1), now()),
              (QList<QDate>{QDate(2024, 2, 28), QDate(2024, 3, 1)}));
    EXPECT_TRUE(filled(prices, btceur, QDate(2024, 2, 28), QDate(2024, 2, 28)));
    ASSERT_EQ(service_.requests().size(), 1);
    EXPECT_EQ(queryItem(service_.requests()[0], "since"), QStringLiteral("1709078399"));
}

TEST_F(PriceTest, DaysBeforeKrakensHistoryComeFromCoinbase) {
    service_.setHandler([](const QByteArray& target) -> std::optional<TTestPriceService::TAnswer> {
        if (path(target) == "/0/public/OHLC") {
            return ok(TTestPriceService::recorded("kraken_ohlc.json")); // the newest days only
        }
        if (target == "/v2/prices/BTC-EUR/spot?date=2020-01-01") {
            return ok(R"({"data":{"base":"BTC","currency":"EUR","amount":"6410.44"}})");
        }
        if (target == "/v2/prices/BTC-EUR/spot?date=2020-01-02") {
            return TTestPriceService::TAnswer{
                404, TTestPriceService::recorded("coinbase_not_found.json"), {}, false, 0};
        }
        return TTestPriceService::TAnswer{500, "busy", {}, false, 0};
    });
    const TPair btceur{QStringLiteral("BTC"), euro};
    TPriceService prices(stores());
    EXPECT_TRUE(filled(prices, btceur, QDate(2020, 1, 1), QDate(2020, 1, 2)));
    EXPECT_EQ(DailyClose(db(), QStringLiteral("BTC"), euro, QDate(2020, 1, 1)), 6410.44);
    EXPECT_FALSE(DailyClose(db(), QStringLiteral("BTC"), euro, QDate(2020, 1, 2)));
    // What Kraken sent along is kept as well.
    EXPECT_EQ(DailyClose(db(), QStringLiteral("BTC"), euro, QDate(2024, 2, 27)), 51900.0);
    EXPECT_EQ(service_.requests().size(), 3);

    // A day that could not be had is not remembered: it is asked again next time.
    service_.clearRequests();
    EXPECT_FALSE(filled(prices, btceur, QDate(2020, 1, 3), QDate(2020, 1, 3)));
    EXPECT_FALSE(filled(prices, btceur, QDate(2020, 1, 3), QDate(2020, 1, 3)));
    EXPECT_EQ(service_.requests().size(), 4);
    EXPECT_EQ(MissingCloseDays(db(), btceur, QDate(2020, 1, 1), QDate(2020, 1, 3), now()),
              QList<QDate>{QDate(2020, 1, 3)});

    // Nothing is asked with market prices turned off.
    configure("useMarketSync=false\n");
    EXPECT_FALSE(filled(prices, btceur, QDate(2020, 1, 3), QDate(2020, 1, 3)));
    EXPECT_TRUE(filled(prices, btceur, QDate(2020, 1, 1), QDate(2020, 1, 2))); // all stored already
    EXPECT_EQ(service_.requests().size(), 4);

    // The custom service has no history, and nothing else is asked in its place.
    configure("marketDataProvider=custom\n");
    service_.clearRequests();
    TPriceService custom(stores());
    EXPECT_FALSE(filled(custom, btceur, QDate(2020, 1, 3), QDate(2020, 1, 3)));
    EXPECT_TRUE(service_.requests().isEmpty());
}
