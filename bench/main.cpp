// Prints the time of import, replay and export for generated histories, and how the replay
// grows with the number of movements and with the length of a wallet's lot queue.
#include "app/services.h"
#include "engine/replay.h"
#include "settings/exchange.h"

#include "gridbench.h"
#include "reportbench.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>
#include <sys/resource.h>
#include <vector>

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

// A seeded history: about 60% purchases, 25% sales and 15% transfers over `wallets` wallets.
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

// One wallet: `buys` purchases, then `sales` small sales that eat the queue from the front.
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

double seconds(const std::function<void()>& work) {
    QElapsedTimer t;
    t.start();
    work();
    return static_cast<double>(t.nsecsElapsed()) / 1e9;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Figures {
    double import = 0, replay = 0, exported = 0;
};

// Median of `runs` runs of import, replay and export on a fresh database.
Figures measure(const std::function<void(const QString&)>& generate, int runs) {
    std::vector<double> imports, replays, exports;
    for (int r = 0; r < runs; ++r) {
        QTemporaryDir dir;
        QDir::setCurrent(dir.path());
        generate(QStringLiteral("bench"));
        openServices(QStringLiteral("myfile.sql3"));
        imports.push_back(seconds([] { ImportData(QStringLiteral("bench")); }));
        replays.push_back(seconds([] { RecomputeBalances(); }));
        exports.push_back(seconds([] { ExportData(QStringLiteral("out")); }));
        closeServices();
    }
    return {median(imports), median(replays), median(exports)};
}

void print(const char* what, int movements, const Figures& f) {
    std::printf("%-34s %8d moves  import %7.3f s (%8.0f/s)  replay %7.3f s (%8.0f/s)  export %7.3f s\n", what,
                movements, f.import, movements / f.import, f.replay, movements / f.replay, f.exported);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    const bool quick = app.arguments().contains(QStringLiteral("--quick"));
    const QString home = QDir::currentPath();

    // Writes the export files of a generated history into the current directory, so that the
    // command-line program can be measured on them (time, memory).
    if (const qsizetype at = app.arguments().indexOf(QStringLiteral("--write-mixed")); at > 0) {
        writeMixedHistory(app.arguments().value(at + 2, QStringLiteral("bench")),
                          app.arguments().value(at + 1).toInt(), 50, 2);
        return 0;
    }
    if (app.arguments().contains(QStringLiteral("--grid-only"))) {
        benchLowerGrid();
        return 0;
    }
    if (app.arguments().contains(QStringLiteral("--replay-only"))) {
        QTemporaryDir dir;
        QDir::setCurrent(dir.path());
        writeMixedHistory(QStringLiteral("bench"), 100000, 50, 1);
        openServices(QStringLiteral("myfile.sql3"));
        ImportData(QStringLiteral("bench"));
        for (int i = 0; i < 5; ++i) {
            std::printf("replay %.3f s\n", seconds([] { RecomputeBalances(); }));
        }
        closeServices();
        return 0;
    }
    if (const qsizetype at = app.arguments().indexOf(QStringLiteral("--size")); at > 0) {
        const int n = app.arguments().value(at + 1).toInt();
        print(QStringLiteral("%1 movements").arg(n).toUtf8().constData(), n,
              measure([n](const QString& p) { writeMixedHistory(p, n, 50, 2); }, 1));
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::printf("peak memory %.1f MiB\n", usage.ru_maxrss / 1024.0);
        return 0;
    }
    if (app.arguments().contains(QStringLiteral("--mixed-once"))) {
        print("100k movements, 50 wallets", 100000,
              measure([](const QString& p) { writeMixedHistory(p, 100000, 50, 1); }, 1));
        return 0;
    }
    std::printf("Mixed history over 50 wallets (median of 3 runs):\n");
    print("100k movements, 50 wallets", 100000,
          measure([](const QString& p) { writeMixedHistory(p, 100000, 50, 1); }, 3));

    std::printf("\nLong queue: one wallet, purchases then small sales (median of 3 runs):\n");
    print("20k buys + 20k sales, 1 wallet", 40000,
          measure([](const QString& p) { writeLongQueue(p, 20000, 20000); }, 3));

    std::printf("\nGrowth with the number of movements (50 wallets, one run each):\n");
    for (int n : {1000, 10000, 100000, 1000000}) {
        if (quick && n > 100000) {
            break;
        }
        print(QStringLiteral("%1 movements").arg(n).toUtf8().constData(), n,
              measure([n](const QString& p) { writeMixedHistory(p, n, 50, 2); }, 1));
    }
    std::printf("\nMain window, lower grid:\n");
    std::fflush(stdout);
    benchLowerGrid();
    std::printf("\nReport:\n");
    std::fflush(stdout);
    benchReport();
    QDir::setCurrent(home);

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("\nPeak memory of the process (largest run): %.1f MiB\n", usage.ru_maxrss / 1024.0);
    QDir::setCurrent(home);
    return 0;
}
