#include "generate.h"

#include "settings/config.h"

#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <random>

namespace {

QString amount(double x, int decimals) {
    return QString::number(x, 'f', decimals);
}

void writeFile(const QString& name, const QByteArray& content) {
    QFile f(name);
    if (!f.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(name));
        std::exit(1);
    }
    f.write(content);
}

} // namespace

void writeMixedHistory(const QString& prefix, int movements, int wallets, unsigned seed) {
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> unit(0, 1);
    std::uniform_int_distribution<int> wallet(0, wallets - 1);
    QByteArray crypto = "1^Bitcoin^BTC\r\n2^Ethereum^ETH\r\n";
    QByteArray wall;
    for (int w = 0; w < wallets; ++w) {
        wall += QStringLiteral("wallet-%1^Wallet %1^0^%2\r\n")
                    .arg(w, 3, 10, QLatin1Char('0'))
                    .arg(1 + w % 2)
                    .toUtf8();
    }
    QByteArray movs;
    movs.reserve(movements * 120);
    for (int i = 0; i < movements; ++i) {
        const double kind = unit(rng);
        const QString day = amount(40000 + i * (3650.0 / movements), 12);
        const QString a = QStringLiteral("wallet-%1").arg(wallet(rng), 3, 10, QLatin1Char('0'));
        const QString b = QStringLiteral("wallet-%1").arg(wallet(rng), 3, 10, QLatin1Char('0'));
        const double coins = 0.001 + unit(rng) * 2;
        const double price = 20000 + unit(rng) * 40000;
        QString line;
        if (kind < 0.60) {
            line = QStringLiteral("%1^0^%2^buy %1^%3^^0.00^%4^%5^0.00^0.00^0.00^%6^0.00^0.00^0.00^")
                       .arg(i + 1)
                       .arg(day, a, amount(coins * price, 2), amount(coins * price * 0.001, 2),
                            amount(coins, 8));
        } else if (kind < 0.85) {
            const double sold = coins / 4;
            line =
                QStringLiteral("%1^2^%2^^^%3^%4^0.00^0.00^%5^0.00^0.00^0.00^%6^0.00^0.00^")
                    .arg(i + 1)
                    .arg(day, a, amount(sold * price, 2), amount(sold * price * 0.001, 2), amount(sold, 8));
        } else {
            const double sent = coins / 8;
            line = QStringLiteral("%1^1^%2^^%3^%4^0.00^0.00^0.00^0.00^0.00^0.0001^%5^%5^0.00^0.00^")
                       .arg(i + 1)
                       .arg(day, b, a, amount(sent, 8));
        }
        movs += line.toUtf8() + "\r\n";
    }
    writeFile(prefix + QStringLiteral("_cryp.exp"), crypto);
    writeFile(prefix + QStringLiteral("_wall.exp"), wall);
    writeFile(prefix + QStringLiteral("_movs.exp"), movs);
}

void writeLongQueue(const QString& prefix, int buys, int sales) {
    QByteArray movs;
    int id = 0;
    for (int i = 0; i < buys; ++i, ++id) {
        movs += QStringLiteral("%1^0^%2^^long^^0.00^%3^0.50^0.00^0.00^0.00^%4^0.00^0.00^0.00^\r\n")
                    .arg(id + 1)
                    .arg(amount(40000 + id * 0.01, 12), amount(1000 + i * 0.37, 2),
                         amount(1 + (i % 97) * 0.001, 8))
                    .toUtf8();
    }
    for (int i = 0; i < sales; ++i, ++id) {
        movs += QStringLiteral("%1^2^%2^^^long^%3^0.00^0.00^0.10^0.00^0.00^0.00^%4^0.00^0.00^\r\n")
                    .arg(id + 1)
                    .arg(amount(40000 + id * 0.01, 12), amount(31.5 + i * 0.01, 2), amount(0.0371, 8))
                    .toUtf8();
    }
    writeFile(prefix + QStringLiteral("_cryp.exp"), "1^Bitcoin^BTC\r\n");
    writeFile(prefix + QStringLiteral("_wall.exp"), "long^Long queue^0^1\r\n");
    writeFile(prefix + QStringLiteral("_movs.exp"), movs);
}

void writeOfflineConfig() {
    QFile config(QStringLiteral("config.cfg"));
    if (config.open(QIODevice::WriteOnly)) {
        config.write("useMarketSync=false\n");
    }
    config.close();
    resetConfig();
}
