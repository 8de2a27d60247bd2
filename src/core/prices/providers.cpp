#include "providers.h"

#include "download.h"
#include "settings/config.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QUrlQuery>

#include <cmath>

namespace {

const QString krakenHost = QStringLiteral("https://api.kraken.com");
const QString coinbaseHost = QStringLiteral("https://api.coinbase.com");
const QString unknownPair = QStringLiteral("EQuery:Unknown asset pair");

// Runs the callback from the event loop, as every answer comes.
void later(TDownloader& context, std::function<void()> callback) {
    QTimer::singleShot(0, &context, std::move(callback));
}

QUrl withQuery(QUrl url, const QList<std::pair<QString, QString>>& items) {
    if (url.isValid()) {
        QUrlQuery query;
        for (const auto& [key, value] : items) {
            query.addQueryItem(key, value);
        }
        url.setQuery(query);
    }
    return url;
}

// A price given as a JSON number or as a decimal text.
std::optional<double> priceValue(const QJsonValue& value) {
    if (value.isDouble()) {
        return acceptablePrice(value.toDouble());
    }
    if (value.isString()) {
        bool ok = false;
        const double price = value.toString().trimmed().toDouble(&ok);
        if (ok) {
            return acceptablePrice(price);
        }
    }
    return std::nullopt;
}

std::optional<QJsonObject> jsonObject(const QByteArray& body) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        return std::nullopt;
    }
    return document.object();
}

// Kraken's envelope: {"error": [texts], "result": {...}}, with status 200 for its errors too.
struct TKrakenReply {
    QJsonObject result;
    QStringList errors; // Kraken's own errors, or why the answer could not be read
    bool unknownPair = false;
};

TKrakenReply readKraken(const TDownload& download) {
    TKrakenReply reply;
    if (!download.ok()) {
        reply.errors.append(download.error);
        return reply;
    }
    const std::optional<QJsonObject> object = jsonObject(download.body);
    if (!object || !object->value(QLatin1String("error")).isArray()) {
        reply.errors.append(QCoreApplication::translate("TPriceProvider", "not an answer of Kraken's"));
        return reply;
    }
    for (const QJsonValue error : object->value(QLatin1String("error")).toArray()) {
        reply.errors.append(error.toString());
        reply.unknownPair = reply.unknownPair || error.toString() == unknownPair;
    }
    reply.result = object->value(QLatin1String("result")).toObject();
    return reply;
}

// Only ASCII letters change case: the services' pair names are ASCII.
QString asciiCase(const QString& text, bool upper) {
    const QChar first = upper ? QLatin1Char('a') : QLatin1Char('A');
    const QChar last = upper ? QLatin1Char('z') : QLatin1Char('Z');
    QString result = text;
    for (QChar& c : result) {
        if (c >= first && c <= last) {
            c = QChar(upper ? c.unicode() - ('a' - 'A') : c.unicode() + ('a' - 'A'));
        }
    }
    return result;
}

QString asciiUpper(const QString& text) {
    return asciiCase(text, true);
}

bool isAsciiAlphanumeric(const QString& text) {
    for (const QChar c : text) {
        if (!((c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
              (c >= QLatin1Char('0') && c <= QLatin1Char('9')))) {
            return false;
        }
    }
    return !text.isEmpty();
}

QString krakenAsset(const QString& symbol) {
    return symbol == QLatin1String("BTC") ? QStringLiteral("XBT") : symbol;
}

qint64 dayStartUtc(QDate day) {
    return QDateTime(day, QTime(0, 0), Qt::UTC).toSecsSinceEpoch();
}

} // namespace

std::optional<double> acceptablePrice(double price) {
    if (!std::isfinite(price) || price <= 0 || price > maxAcceptablePrice) {
        return std::nullopt;
    }
    return price;
}

// --- Kraken ---

QString TKrakenProvider::krakenPair(const TPair& pair) {
    const QString asset = krakenAsset(asciiUpper(pair.symbol));
    const QString currency = asciiUpper(pair.currency);
    return isAsciiAlphanumeric(asset) && isAsciiAlphanumeric(currency) ? asset + currency : QString();
}

bool TKrakenProvider::keyNamesPair(const QString& key, const TPair& pair) {
    const QString asset = krakenAsset(asciiUpper(pair.symbol));
    const QString currency = asciiUpper(pair.currency);
    const QString x = QStringLiteral("X");
    const QString z = QStringLiteral("Z");
    return key == asset + currency || key == x + asset + z + currency || key == x + asset + currency ||
           key == asset + z + currency;
}

void TKrakenProvider::fetchCurrent(const QList<TPair>& pairs,
                                   std::function<void(const TPriceAnswer&)> answer) {
    QList<TPair> batch;
    for (const TPair& pair : pairs) {
        const QString name = krakenPair(pair);
        if (name.isEmpty() || unlisted_.contains(name)) {
            later(downloader_, [answer, pair] {
                answer({pair, std::nullopt,
                        QCoreApplication::translate("TPriceProvider", "not listed by Kraken"), true});
            });
        } else {
            batch.append(pair);
        }
    }
    if (!batch.isEmpty()) {
        askBatch(batch, answer);
    }
}

void TKrakenProvider::askBatch(const QList<TPair>& pairs,
                               const std::function<void(const TPriceAnswer&)>& answer) {
    QStringList names;
    for (const TPair& pair : pairs) {
        names.append(krakenPair(pair));
    }
    const QUrl url = withQuery(locationUnder(base_, QStringLiteral("/0/public/Ticker")),
                               {{QStringLiteral("pair"), names.join(QLatin1Char(','))}});
    downloader_.get(url, [this, pairs, names, answer](const TDownload& download) {
        const TKrakenReply reply = readKraken(download);
        if (reply.unknownPair) {
            if (pairs.size() > 1) {
                // One unknown pair spoils the batch: each pair on its own finds out which.
                for (const TPair& pair : pairs) {
                    askBatch({pair}, answer);
                }
                return;
            }
            unlisted_.insert(names.first());
            answer({pairs.first(), std::nullopt,
                    QCoreApplication::translate("TPriceProvider", "not listed by Kraken"), true});
            return;
        }
        for (const TPair& pair : pairs) {
            TPriceAnswer result{pair, std::nullopt, {}, false};
            if (!reply.errors.isEmpty()) {
                result.error = reply.errors.join(QStringLiteral("; "));
                answer(result);
                continue;
            }
            for (auto it = reply.result.constBegin(); it != reply.result.constEnd(); ++it) {
                if (keyNamesPair(it.key(), pair)) {
                    // "c": the last trade, [price, volume], the price as a decimal text
                    result.price =
                        priceValue(it.value().toObject().value(QLatin1String("c")).toArray().at(0));
                    if (!result.price) {
                        result.error = QCoreApplication::translate("TPriceProvider",
                                                                   "no acceptable price in Kraken's answer");
                    }
                    break;
                }
            }
            if (!result.price && result.error.isEmpty()) {
                result.error = QCoreApplication::translate("TPriceProvider", "missing from Kraken's answer");
            }
            answer(result);
        }
    });
}

void TKrakenProvider::fetchCloses(const TPair& pair, const QList<QDate>& days,
                                  std::function<void(const TCloseAnswer&)> answer) {
    const QString name = krakenPair(pair);
    if (days.isEmpty() || name.isEmpty() || unlisted_.contains(name)) {
        later(downloader_, [answer, pair, empty = days.isEmpty()] {
            answer({pair,
                    {},
                    empty ? QString() : QCoreApplication::translate("TPriceProvider", "not listed by Kraken"),
                    !empty});
        });
        return;
    }
    // Candles after `since`; Kraken gives the newest ones only, however early it is.
    const QUrl url = withQuery(locationUnder(base_, QStringLiteral("/0/public/OHLC")),
                               {{QStringLiteral("pair"), name},
                                {QStringLiteral("interval"), QStringLiteral("1440")},
                                {QStringLiteral("since"), QString::number(dayStartUtc(days.first()) - 1)}});
    downloader_.get(url, [this, pair, name, answer](const TDownload& download) {
        const TKrakenReply reply = readKraken(download);
        TCloseAnswer result{pair, {}, {}, false};
        if (reply.unknownPair) {
            unlisted_.insert(name);
            result.unlisted = true;
            result.error = QCoreApplication::translate("TPriceProvider", "not listed by Kraken");
        } else if (!reply.errors.isEmpty()) {
            result.error = reply.errors.join(QStringLiteral("; "));
        } else {
            QJsonArray rows;
            bool found = false;
            for (auto it = reply.result.constBegin(); it != reply.result.constEnd(); ++it) {
                if (keyNamesPair(it.key(), pair)) {
                    rows = it.value().toArray();
                    found = true;
                }
            }
            if (!found) {
                result.error = QCoreApplication::translate("TPriceProvider", "missing from Kraken's answer");
            }
            // [time, open, high, low, close, vwap, volume, count]; time is the day's start in UTC
            for (const QJsonValue row : rows) {
                const QJsonArray fields = row.toArray();
                const QDate day = QDateTime::fromSecsSinceEpoch(fields.at(0).toInteger(), Qt::UTC).date();
                const std::optional<double> close = priceValue(fields.at(4));
                if (fields.size() < 5 || !fields.at(0).isDouble() || !close || !day.isValid()) {
                    result.error = QCoreApplication::translate("TPriceProvider",
                                                               "a candle of Kraken's answer cannot be read");
                    continue;
                }
                result.days[day] = close;
            }
            // Between its first and last candle, a day without one had no trades.
            if (!result.days.empty()) {
                for (QDate day = result.days.begin()->first; day < result.days.rbegin()->first;
                     day = day.addDays(1)) {
                    result.days.try_emplace(day, std::nullopt);
                }
            }
        }
        answer(result);
    });
}

// --- Coinbase ---

namespace {

QUrl coinbaseSpot(const QString& base, const TPair& pair, std::optional<QDate> day = std::nullopt) {
    const QUrl url = locationUnder(
        base, QStringLiteral("/v2/prices/") +
                  pathSegment(asciiUpper(pair.symbol) + QLatin1Char('-') + asciiUpper(pair.currency)) +
                  QStringLiteral("/spot"));
    return day ? withQuery(url, {{QStringLiteral("date"), day->toString(Qt::ISODate)}}) : url;
}

// {"data": {"base": "BTC", "currency": "EUR", "amount": "61234.50"}}
std::optional<double> coinbaseAmount(const QByteArray& body) {
    const std::optional<QJsonObject> object = jsonObject(body);
    if (!object) {
        return std::nullopt;
    }
    return priceValue(object->value(QLatin1String("data")).toObject().value(QLatin1String("amount")));
}

} // namespace

void TCoinbaseProvider::fetchCurrent(const QList<TPair>& pairs,
                                     std::function<void(const TPriceAnswer&)> answer) {
    for (const TPair& pair : pairs) {
        downloader_.get(coinbaseSpot(base_, pair), [pair, answer](const TDownload& download) {
            TPriceAnswer result{pair, std::nullopt, download.error, download.status == 404};
            if (download.ok()) {
                result.price = coinbaseAmount(download.body);
                if (!result.price) {
                    result.error = QCoreApplication::translate("TPriceProvider",
                                                               "no acceptable price in Coinbase's answer");
                }
            } else if (result.unlisted) {
                result.error = QCoreApplication::translate("TPriceProvider", "not listed by Coinbase");
            }
            answer(result);
        });
    }
}

void TCoinbaseProvider::fetchCloses(const TPair& pair, const QList<QDate>& days,
                                    std::function<void(const TCloseAnswer&)> answer) {
    if (days.isEmpty()) {
        later(downloader_, [pair, answer] { answer({pair, {}, {}, false}); });
        return;
    }
    // One request per day; the answer goes once all of them are back.
    auto result = std::make_shared<TCloseAnswer>(TCloseAnswer{pair, {}, {}, false});
    auto left = std::make_shared<qsizetype>(days.size());
    for (const QDate day : days) {
        downloader_.get(coinbaseSpot(base_, pair, day), [result, left, day,
                                                         answer](const TDownload& download) {
            if (download.ok()) {
                if (const std::optional<double> close = coinbaseAmount(download.body)) {
                    result->days[day] = close;
                } else {
                    result->error = QCoreApplication::translate("TPriceProvider",
                                                                "no acceptable price in Coinbase's answer");
                }
            } else if (download.status == 400 || download.status == 404) {
                result->days[day] = std::nullopt; // Coinbase has no price of the pair that day
            } else {
                result->error = download.error;
            }
            if (--*left == 0) {
                answer(*result);
            }
        });
    }
}

// --- Custom ---

void TCustomProvider::fetchCurrent(const QList<TPair>& pairs,
                                   std::function<void(const TPriceAnswer&)> answer) {
    for (const TPair& pair : pairs) {
        const QString name = asciiCase(pair.symbol + pair.currency, false);
        const QUrl url = locationUnder(base_, QStringLiteral("/markets/kraken/") + pathSegment(name) +
                                                  QStringLiteral("/price"));
        downloader_.get(url, [pair, answer](const TDownload& download) {
            TPriceAnswer result{pair, std::nullopt, download.error, download.status == 404};
            if (download.ok()) {
                const std::optional<QJsonObject> object = jsonObject(download.body);
                const QJsonValue price =
                    object ? object->value(QLatin1String("result")).toObject().value(QLatin1String("price"))
                           : QJsonValue();
                result.price = price.isDouble() ? acceptablePrice(price.toDouble()) : std::nullopt;
                if (!result.price) {
                    result.error =
                        QCoreApplication::translate("TPriceProvider", "no acceptable price in the answer");
                }
            }
            answer(result);
        });
    }
}

void TCustomProvider::fetchCloses(const TPair& pair, const QList<QDate>& days,
                                  std::function<void(const TCloseAnswer&)> answer) {
    later(downloader_, [pair, answer, empty = days.isEmpty()] {
        answer(
            {pair,
             {},
             empty ? QString()
                   : QCoreApplication::translate("TPriceProvider", "the custom service has no daily history"),
             false});
    });
}

// --- Choice ---

TProviderKind configuredProviderKind() {
    const QString name = getConfig().marketDataProvider().trimmed().toLower();
    if (name == QLatin1String("coinbase")) {
        return TProviderKind::Coinbase;
    }
    if (name == QLatin1String("custom")) {
        return TProviderKind::Custom;
    }
    return TProviderKind::Kraken;
}

std::unique_ptr<TPriceProvider> makeProvider(TProviderKind kind, TDownloader& downloader) {
    const QString url = getConfig().marketDataUrl().trimmed();
    switch (kind) {
    case TProviderKind::Coinbase:
        return std::make_unique<TCoinbaseProvider>(downloader, url.isEmpty() ? coinbaseHost : url);
    case TProviderKind::Custom:
        return std::make_unique<TCustomProvider>(downloader, url);
    case TProviderKind::Kraken:
        break;
    }
    return std::make_unique<TKrakenProvider>(downloader, url.isEmpty() ? krakenHost : url);
}
