#pragma once

#include <QSslConfiguration>
#include <QString>
#include <QUrl>

#include <chrono>

// Market prices of the coins, read from a market-data service over HTTPS. The service's base
// address is the configuration's marketDataUrl; a price is asked for with
// GET <base>/markets/kraken/<pair>/price and comes back as {"result": {"price": <number>}}.

// What FetchPrice returns when no price could be had.
inline constexpr double priceFailure = -999999;
// What DownloadText returns when the request failed.
inline const QString downloadFailure = QStringLiteral("error");
// A coin's prices are fetched again once more than this many days have passed (86.4 s).
inline constexpr double priceRefreshInterval = 0.001;

// How the requests are made. Certificate verification is always on, whatever the
// configuration given; tests trust their own test certificate through it.
struct TDownloadSettings {
    QSslConfiguration sslConfiguration = QSslConfiguration::defaultConfiguration();
    // The whole request, from connecting to the last byte of the body.
    std::chrono::milliseconds timeout{10'000};
};

// The settings every request uses; tests replace them and put the defaults back with
// setDownloadSettings(TDownloadSettings{}).
void setDownloadSettings(const TDownloadSettings& settings);
const TDownloadSettings& downloadSettings();

// The address of the price of a lower-case pair such as "btceur" on the configured service;
// the pair is one percent-encoded path segment. An invalid URL when the configured base
// address is not an https address.
QUrl priceLocation(const QString& pair);

// The current price of the pair, or priceFailure when the request failed or its answer is
// not a price.
double FetchPrice(const QString& pair);

// The body of a GET of the location answered with status 200, or downloadFailure. Runs a
// local event loop that repaints but takes no user input while it waits.
QString DownloadText(const QUrl& location);
