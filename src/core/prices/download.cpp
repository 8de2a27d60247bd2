#include "download.h"

#include "app/logging.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslSocket>
#include <QTimer>

#include <memory>

namespace {

TDownloadSettings& settingsRef() {
    static TDownloadSettings settings;
    return settings;
}

bool isHttps(const QUrl& url) {
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}

} // namespace

void setDownloadSettings(const TDownloadSettings& settings) {
    settingsRef() = settings;
}

const TDownloadSettings& downloadSettings() {
    return settingsRef();
}

QUrl locationUnder(const QString& base, const QString& path) {
    QUrl url(base.trimmed(), QUrl::StrictMode);
    if (!isHttps(url) || url.hasQuery() || url.hasFragment()) {
        return {};
    }
    QString basePath = url.path(QUrl::FullyEncoded);
    while (basePath.endsWith(QLatin1Char('/'))) {
        basePath.chop(1);
    }
    url.setPath(basePath + path, QUrl::TolerantMode);
    return url;
}

QString pathSegment(const QString& text) {
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

TDownloader::TDownloader(QObject* parent) : QObject(parent), manager_(new QNetworkAccessManager(this)) {}

TDownloader::~TDownloader() {
    // The replies go with their manager; none of them may call back into what is being
    // destroyed.
    for (QNetworkReply* reply : manager_->findChildren<QNetworkReply*>()) {
        disconnect(reply, nullptr, this, nullptr);
    }
    delete manager_;
}

void TDownloader::finish(const TDownload& result, const TDone& done) {
    --pending_;
    if (!result.ok()) {
        qCWarning(lcPrices).noquote()
            << "price request failed:"
            << (result.url.isEmpty() ? QStringLiteral("(no address)") : result.url.toString()) << "-"
            << result.error;
    }
    done(result);
}

void TDownloader::get(const QUrl& url, TDone done) {
    ++pending_;
    if (!isHttps(url)) {
        const TDownload result{url, 0, {}, tr("not an https address")};
        QTimer::singleShot(0, this, [this, result, done = std::move(done)] { finish(result, done); });
        return;
    }
    const TDownloadSettings& settings = downloadSettings();
    QNetworkRequest request(url);
    QSslConfiguration ssl = settings.sslConfiguration;
    ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
    request.setSslConfiguration(ssl);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setRawHeader("Accept", "application/json");
    request.setHeader(QNetworkRequest::UserAgentHeader, QByteArray("Tallvex/" TALLVEX_VERSION));

    QNetworkReply* reply = manager_->get(request);
    struct TState {
        QByteArray body;
        QString failure; // set when this side gave up on the request
    };
    auto state = std::make_shared<TState>();
    const qint64 limit = settings.maxBodyBytes;
    const auto tooLarge = [state, reply, limit](qint64 size) {
        if (size > limit) {
            state->failure = tr("answer larger than %1 bytes").arg(QString::number(limit));
            reply->abort();
            return true;
        }
        return false;
    };

    auto* deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, this, [state, reply, settings] {
        state->failure = tr("no answer within %1 ms").arg(QString::number(settings.timeout.count()));
        reply->abort();
    });
    deadline->start(settings.timeout);

    connect(reply, &QNetworkReply::metaDataChanged, this, [state, reply, tooLarge] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (state->failure.isEmpty() && length.isValid()) {
            tooLarge(length.toLongLong());
        }
    });
    connect(reply, &QNetworkReply::readyRead, this, [state, reply, tooLarge] {
        if (!state->failure.isEmpty() || tooLarge(state->body.size() + reply->bytesAvailable())) {
            return;
        }
        state->body += reply->readAll();
    });
    connect(reply, &QNetworkReply::finished, this,
            [this, state, reply, deadline, limit, done = std::move(done)] {
                deadline->stop();
                reply->deleteLater();
                TDownload result;
                result.url = reply->url();
                result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
                if (state->failure.isEmpty() && reply->error() == QNetworkReply::NoError) {
                    state->body += reply->readAll();
                    if (state->body.size() > limit) {
                        state->failure = tr("answer larger than %1 bytes").arg(QString::number(limit));
                    }
                }
                if (!state->failure.isEmpty()) {
                    result.error = state->failure;
                } else if (result.status != 0 && result.status != 200) {
                    result.error = tr("HTTP status %1").arg(QString::number(result.status));
                } else if (reply->error() != QNetworkReply::NoError) {
                    result.error = reply->errorString();
                } else if (result.status != 200) {
                    result.error = tr("no HTTP status");
                }
                if (result.ok()) {
                    result.body = std::move(state->body);
                }
                finish(result, done);
            });
}
