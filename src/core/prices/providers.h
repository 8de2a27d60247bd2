#pragma once

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class TDownloader;

// A market: a coin's symbol priced in a currency, both in ASCII capitals ("BTC", "EUR").
struct TPair {
    QString symbol;
    QString currency;
    QString text() const { return symbol + QLatin1Char('-') + currency; }
    bool operator==(const TPair& other) const = default;
    bool operator<(const TPair& other) const {
        return symbol != other.symbol ? symbol < other.symbol : currency < other.currency;
    }
};

// One pair's current price, or why there is none.
struct TPriceAnswer {
    TPair pair;
    std::optional<double> price;
    QString error;         // when there is no price
    bool unlisted = false; // the service does not list the pair; another one may
};

// Daily closes of one pair. A day with a value had that close; a day present without one
// had no market (the pair was not traded then); a day absent is not known.
struct TCloseAnswer {
    TPair pair;
    std::map<QDate, std::optional<double>> days;
    QString error;         // why days asked for are missing, if any
    bool unlisted = false; // the service does not list the pair at all
};

enum class TProviderKind { Kraken, Coinbase, Custom };

// A market-data service. Every request is asynchronous: the callbacks run later from the
// event loop, never from within the call that asked.
class TPriceProvider {
public:
    virtual ~TPriceProvider() = default;
    virtual TProviderKind kind() const = 0;
    // The name stored as the source of its prices: "kraken", "coinbase", "custom".
    virtual QString name() const = 0;
    // The current prices of the pairs: `answer` once per pair.
    virtual void fetchCurrent(const QList<TPair>& pairs, std::function<void(const TPriceAnswer&)> answer) = 0;
    // The closes of the pair on the given days (ascending, none of them today or later):
    // `answer` once. An answer may carry more days than were asked.
    virtual void fetchCloses(const TPair& pair, const QList<QDate>& days,
                             std::function<void(const TCloseAnswer&)> answer) = 0;
};

// A service at a base address, asked through a downloader.
class THttpProvider : public TPriceProvider {
public:
    THttpProvider(TDownloader& downloader, QString baseUrl)
        : downloader_(downloader), base_(std::move(baseUrl)) {}

protected:
    TDownloader& downloader_;
    QString base_;
};

// The largest price of one coin taken: above it (a trillion in money) a price is a mistake of
// whoever gave it.
inline constexpr double maxAcceptablePrice = 1e12;
// A finite price above 0 and no more than maxAcceptablePrice; anything else is refused, so that
// it never replaces a good price.
std::optional<double> acceptablePrice(double price);

// Kraken's public REST service (no key). Current prices of all pairs in one Ticker request;
// when one unknown pair makes Kraken refuse the batch, the pairs are asked one by one and
// the ones it does not list are remembered and answered as unlisted from then on. Daily
// closes from its OHLC history, which reaches back about 720 days.
class TKrakenProvider final : public THttpProvider {
public:
    using THttpProvider::THttpProvider;
    TProviderKind kind() const override { return TProviderKind::Kraken; }
    QString name() const override { return QStringLiteral("kraken"); }
    void fetchCurrent(const QList<TPair>& pairs, std::function<void(const TPriceAnswer&)> answer) override;
    void fetchCloses(const TPair& pair, const QList<QDate>& days,
                     std::function<void(const TCloseAnswer&)> answer) override;

    // Kraken's name of a pair: "XBTEUR" for BTC-EUR; empty when the symbol cannot be one.
    static QString krakenPair(const TPair& pair);
    // Whether an answer key names the pair: Kraken may add its legacy prefixes, X before the
    // coin and Z before the currency ("XXBTZEUR"), or not ("DOTEUR").
    static bool keyNamesPair(const QString& key, const TPair& pair);

private:
    void askBatch(const QList<TPair>& pairs, const std::function<void(const TPriceAnswer&)>& answer);

    QSet<QString> unlisted_; // Kraken pair names it answered as unknown
};

// Coinbase's public prices: one request per pair, and one per day for past closes.
class TCoinbaseProvider final : public THttpProvider {
public:
    using THttpProvider::THttpProvider;
    TProviderKind kind() const override { return TProviderKind::Coinbase; }
    QString name() const override { return QStringLiteral("coinbase"); }
    void fetchCurrent(const QList<TPair>& pairs, std::function<void(const TPriceAnswer&)> answer) override;
    void fetchCloses(const TPair& pair, const QList<QDate>& days,
                     std::function<void(const TCloseAnswer&)> answer) override;
};

// A service of the user's own that answers GET <base>/markets/kraken/<pair>/price, the pair
// in small letters ("btceur"), with {"result": {"price": <number>}}. It has no history.
class TCustomProvider final : public THttpProvider {
public:
    using THttpProvider::THttpProvider;
    TProviderKind kind() const override { return TProviderKind::Custom; }
    QString name() const override { return QStringLiteral("custom"); }
    void fetchCurrent(const QList<TPair>& pairs, std::function<void(const TPriceAnswer&)> answer) override;
    void fetchCloses(const TPair& pair, const QList<QDate>& days,
                     std::function<void(const TCloseAnswer&)> answer) override;
};

// The configured service (marketDataProvider) at its own address, or at marketDataUrl when
// that is set.
std::unique_ptr<TPriceProvider> makeProvider(TProviderKind kind, TDownloader& downloader);
TProviderKind configuredProviderKind();
