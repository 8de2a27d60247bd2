#include "pricebench.h"

#include "priceservice.h" // the in-process TLS service of the tests

#include "app/book.h"
#include "app/mainform.h"
#include "prices/download.h"
#include "prices/pricestore.h"
#include "settings/config.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrlQuery>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int coinCount = 30;
constexpr int answerDelayMs = 200;

QString symbolOf(int i) {
    return QStringLiteral("C%1").arg(i, 2, 10, QLatin1Char('0'));
}

// The price of coin i: 100 + i, in either currency.
QByteArray priceOf(const QString& symbol) {
    return QByteArray::number(100 + symbol.mid(1).toInt()) + ".5";
}

std::optional<TTestPriceService::TAnswer> answer(const QByteArray& target) {
    const qsizetype query = target.indexOf('?');
    const QByteArray path = query < 0 ? target : target.left(query);
    QByteArray body;
    if (path == "/0/public/Ticker") {
        const QStringList pairs = QUrlQuery(QString::fromLatin1(target.mid(query + 1)))
                                      .queryItemValue(QStringLiteral("pair"))
                                      .split(QLatin1Char(','));
        for (const QString& pair : pairs) {
            body += QByteArray(body.isEmpty() ? "" : ",") + '"' + pair.toLatin1() + R"(":{"c":[")" +
                    priceOf(pair.left(pair.size() - 3)) + R"(","1"]})";
        }
        body = R"({"error":[],"result":{)" + body + "}}";
    } else if (path.startsWith("/v2/prices/")) {
        const QString pair = QString::fromLatin1(path.mid(11, path.indexOf('/', 11) - 11));
        body = R"({"data":{"amount":")" + priceOf(pair.section(QLatin1Char('-'), 0, 0)) + R"("}})";
    } else {
        return std::nullopt;
    }
    return TTestPriceService::TAnswer{200, body, {}, false, answerDelayMs};
}

void run(const char* provider) {
    QTemporaryDir dir;
    const QString home = QDir::currentPath();
    QDir::setCurrent(dir.path());
    TTestPriceService service;
    service.setHandler(answer);
    setDownloadSettings({TTestPriceService::trustingConfiguration(), std::chrono::seconds(10)});
    {
        QFile config(QStringLiteral("config.cfg"));
        config.open(QIODevice::WriteOnly);
        config.write("marketDataUrl=" + service.baseUrl().toUtf8() + "\nmarketDataProvider=" + provider +
                     "\n");
    }
    resetConfig();
    TBook book(QStringLiteral("myfile.sql3"));
    for (int i = 1; i <= coinCount; ++i) {
        TCrypto coin;
        coin.crypto_name = QStringLiteral("Coin ") + symbolOf(i);
        coin.crypto_short = symbolOf(i);
        TWallet wallet;
        wallet.wallet_pk = QStringLiteral("wallet-%1").arg(i);
        wallet.wallet_name = QStringLiteral("Wallet %1").arg(i);
        wallet.wallet_crypto = book.saveCrypto(coin);
        book.saveWallet(wallet);
    }

    Tmainform::aboutBoxAtStart = false;
    QElapsedTimer clock;
    clock.start();
    Tmainform form(book);
    form.show();
    const double opened = static_cast<double>(clock.nsecsElapsed()) / 1e6;

    // The longest gap between two turns of a 1 ms timer is the longest stall of the loop.
    double longestStall = 0;
    QElapsedTimer sinceTick;
    sinceTick.start();
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longestStall = std::max(longestStall, static_cast<double>(sinceTick.nsecsElapsed()) / 1e6);
        sinceTick.restart();
    });
    ticker.start(1);

    const QAbstractItemModel* grid = form.findChild<QTableView*>(QStringLiteral("gridWallets"))->model();
    const auto pricesShown = [grid] {
        int shown = 0;
        for (int row = 0; row + 1 < grid->rowCount(); ++row) {
            const QString wallet = grid->data(grid->index(row, 0)).toString();
            const QString expected =
                QString::fromLatin1(priceOf(symbolOf(wallet.section(QLatin1Char(' '), 1).toInt())));
            shown += grid->data(grid->index(row, 3)).toString().startsWith(expected.left(expected.size() - 2))
                         ? 1
                         : 0;
        }
        return shown;
    };
    while (pricesShown() < coinCount && clock.elapsed() < 20000) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    const double allShown = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    ticker.stop();
    std::printf(
        "%-9s %2d coins, %3lld requests of %d ms: window shown %6.1f ms, all %d prices in the grid %7.1f ms, "
        "longest event-loop stall %5.1f ms\n",
        provider, coinCount, static_cast<long long>(service.requests().size()), answerDelayMs, opened,
        pricesShown(), allShown, longestStall);
    std::fflush(stdout);
    QDir::setCurrent(home);
    setDownloadSettings({});
    resetConfig();
}

} // namespace

void benchPrices() {
    run("kraken");
    run("coinbase");
}
