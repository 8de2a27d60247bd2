#pragma once

#include <QByteArray>
#include <QObject>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>

class QNetworkAccessManager;

// How every price request is made. Certificate verification is always on, whatever the
// configuration given; tests trust their own test certificate through it.
struct TDownloadSettings {
    QSslConfiguration sslConfiguration = QSslConfiguration::defaultConfiguration();
    // The whole request, from connecting to the last byte of the body.
    std::chrono::milliseconds timeout{10'000};
    // A longer answer is refused without reading the rest.
    qint64 maxBodyBytes = 1 << 20;
};

// The settings requests use from their start on; tests replace them and put the defaults
// back with setDownloadSettings(TDownloadSettings{}).
void setDownloadSettings(const TDownloadSettings& settings);
const TDownloadSettings& downloadSettings();

// What one GET brought back.
struct TDownload {
    QUrl url;
    int status = 0;  // the HTTP status, 0 when there was no answer
    QByteArray body; // the answer when ok()
    QString error;   // why the request failed; empty for a status 200 within the limits
    bool ok() const { return error.isEmpty(); }
};

// GET requests over HTTPS on one network manager of the calling thread, never waiting: each
// answer comes back through its callback from the event loop. Only https addresses are
// asked; redirects are not followed (they count as failures, as does every status but 200).
// Failures are logged with their address and reason.
class TDownloader final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TDownloader)
public:
    using TDone = std::function<void(const TDownload&)>;

    explicit TDownloader(QObject* parent = nullptr);
    // Drops the requests under way without calling their callbacks.
    ~TDownloader() override;

    // Starts the request; `done` is called exactly once, later, never from within get().
    void get(const QUrl& url, TDone done);
    // Requests started whose callback has not run yet.
    int pending() const { return pending_; }

private:
    void finish(const TDownload& result, const TDone& done);

    QNetworkAccessManager* manager_;
    int pending_ = 0;
};

// The address of `path` (which starts with "/") under an https base address such as
// "https://api.example.org/v1"; an invalid URL when the base is not such an address (with a
// host, and without query or fragment).
QUrl locationUnder(const QString& base, const QString& path);
// A text as one percent-encoded path segment: nothing in it can add a segment, a query or a
// fragment to an address.
QString pathSegment(const QString& text);
