#include "marketprices.h"

#include "app/datetime.h"
#include "app/logging.h"
#include "app/services.h"
#include "settings/config.h"
#include "storage/cryptos.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslSocket>
#include <QTimer>
#include <QUrl>

#include <cmath>
#include <memory>

namespace {

TDownloadSettings& settingsRef() {
    static TDownloadSettings settings;
    return settings;
}

// Only the ASCII capitals are made small: the service's pair names are ASCII.
QString asciiLower(const QString& text) {
    QString result = text;
    for (QChar& c : result) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) {
            c = QChar(c.unicode() + ('a' - 'A'));
        }
    }
    return result;
}

} // namespace

void setDownloadSettings(const TDownloadSettings& settings) {
    settingsRef() = settings;
}

const TDownloadSettings& downloadSettings() {
    return settingsRef();
}

QUrl priceLocation(const QString& pair) {
    QUrl url(getConfig().marketDataUrl().trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty() || url.hasQuery() ||
        url.hasFragment()) {
        return {};
    }
    QString path = url.path(QUrl::FullyEncoded);
    while (path.endsWith(QLatin1Char('/'))) {
        path.chop(1);
    }
    // Every character outside letters, digits and "-._~" is percent-encoded, so no symbol can
    // add a segment, a query or a fragment to the address.
    path += QStringLiteral("/markets/kraken/") + QString::fromLatin1(QUrl::toPercentEncoding(pair)) +
            QStringLiteral("/price");
    url.setPath(path, QUrl::TolerantMode);
    return url;
}

QString DownloadText(const QUrl& location) {
    if (!location.isValid() || location.scheme() != QLatin1String("https")) {
        return downloadFailure;
    }
    const TDownloadSettings& settings = downloadSettings();

    QNetworkRequest request(location);
    QSslConfiguration ssl = settings.sslConfiguration;
    ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
    request.setSslConfiguration(ssl);
    // A redirect is an answer other than 200, hence a failure: it is never followed.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);

    // One client per request, destroyed (with its reply) when this function returns.
    QNetworkAccessManager client;
    std::unique_ptr<QNetworkReply> reply(client.get(request));

    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    bool timedOut = false;
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        reply->abort();
        loop.quit();
    });
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished()) {
        deadline.start(settings.timeout);
        // Timers, sockets and repaints go on while we wait; keys and clicks wait until the
        // request is over, so nothing can start a second operation in the middle of this one.
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        deadline.stop();
    }

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (timedOut || !reply->isFinished() || reply->error() != QNetworkReply::NoError || status != 200) {
        qCWarning(lcPrices).noquote()
            << "price request failed:" << reply->url().toString() << "-"
            << (timedOut ? QStringLiteral("no answer within %1 ms").arg(settings.timeout.count())
                : status != 200 && reply->error() == QNetworkReply::NoError
                    ? QStringLiteral("HTTP status %1").arg(status)
                    : reply->errorString());
        return downloadFailure;
    }
    return QString::fromUtf8(reply->readAll());
}

double FetchPrice(const QString& pair) {
    const QString body = DownloadText(priceLocation(pair));
    if (body == downloadFailure) {
        return priceFailure;
    }
    // Anything but {"result": {"price": <number>}} is no price.
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body.toUtf8(), &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        return priceFailure;
    }
    const QJsonValue result = document.object().value(QLatin1String("result"));
    if (!result.isObject()) {
        return priceFailure;
    }
    const QJsonValue price = result.toObject().value(QLatin1String("price"));
    if (!price.isDouble() || !std::isfinite(price.toDouble())) {
        return priceFailure;
    }
    return price.toDouble();
}

void TCrypto::RefreshMarketPrice() {
    if (!crypto_usesync || !getConfig().useMarketSync()) {
        return;
    }
    // A date in the future or one that is not a number gives no refresh either.
    const double elapsed = nowDayCount() - crypto_updatedate;
    if (!(elapsed > priceRefreshInterval)) {
        return;
    }
    const QString symbol = asciiLower(crypto_short);
    crypto_marketvalueeuro = FetchPrice(symbol + QStringLiteral("eur"));
    crypto_marketvaluedolar = FetchPrice(symbol + QStringLiteral("usd"));
    if (crypto_marketvalueeuro == priceFailure || crypto_marketvaluedolar == priceFailure) {
        crypto_marketvalueeuro = 0;
        crypto_marketvaluedolar = 0;
        // Only this record: the stored row keeps the flag on, so the coin is tried again once
        // the interval has passed.
        crypto_usesync = false;
    }
    // The time of the attempt, successful or not, so that refilling the grids within the
    // interval makes no request.
    crypto_updatedate = nowDayCount();
    Save();
}

double TCrypto::MarketPrice() {
    RefreshMarketPrice();
    processPendingEvents();
    return getConfig().useCurrencyEuro() ? crypto_marketvalueeuro : crypto_marketvaluedolar;
}
