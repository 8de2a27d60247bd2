// Prints the time of import, replay and export for generated histories, and how the replay
// grows with the number of movements and with the length of a wallet's lot queue.
#include "app/book.h"
#include "barewriter.h"
#include "settings/exchange.h"

#include "generate.h"
#include "gridbench.h"
#include "importbench.h"
#include "incrementalbench.h"
#include "millionbench.h"
#include "pricebench.h"
#include "replaybench.h"
#include "reportbench.h"
#include "taxbench.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <sys/resource.h>
#include <vector>

namespace {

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
    double import = 0, replay = 0, exported = 0, bare = 0;
};

// Median of `runs` runs of import, replay and export on a fresh database; with `bare`, the
// bare SQLite writer of the same rows runs after them.
Figures measure(const std::function<void(const QString&)>& generate, int runs, bool bare = false) {
    std::vector<double> imports, replays, exports, bares;
    for (int r = 0; r < runs; ++r) {
        QTemporaryDir dir;
        QDir::setCurrent(dir.path());
        generate(QStringLiteral("bench"));
        TBook book(QStringLiteral("myfile.sql3"));
        imports.push_back(seconds([&book] { ImportData(book.stores(), QStringLiteral("bench")); }));
        replays.push_back(seconds([&book] { book.replay().RecomputeBalances(); }));
        exports.push_back(seconds([&book] { book.exportFiles(QStringLiteral("out")); }));
        if (bare) {
            const long long cacheSize =
                book.db().openQuery(QStringLiteral("PRAGMA cache_size")).field(0).asInteger();
            sqlite3* db =
                openBareWriter(dir.filePath(QStringLiteral("myfile.sql3")).toStdString(), cacheSize);
            bares.push_back(seconds([db] { bareReplay(db); }));
            sqlite3_close(db);
        }
    }
    return {median(imports), median(replays), median(exports), bare ? median(bares) : 0};
}

void print(const char* what, int movements, const Figures& f) {
    std::printf("%-34s %8d moves  import %7.3f s (%8.0f/s)  replay %7.3f s (%8.0f/s)  export %7.3f s\n", what,
                movements, f.import, movements / f.import, f.replay, movements / f.replay, f.exported);
    std::fflush(stdout);
}

// The replay's cost per movement from 1k to 1M movements (the queues grow to thousands of lots
// per wallet), and how the cost at 1M compares with the cost at 100k.
void growth(bool quick) {
    double at100k = 0;
    for (int n : {1000, 10000, 100000, 1000000}) {
        if (quick && n > 100000) {
            break;
        }
        const Figures f = measure([n](const QString& p) { writeMixedHistory(p, n, 50, 2); }, 1, true);
        print(QStringLiteral("%1 movements").arg(n).toUtf8().constData(), n, f);
        const double perMove = f.replay / n * 1e6;
        std::printf("%-34s replay %.2f us per movement (bare SQLite writer %.2f us)", "", perMove,
                    f.bare / n * 1e6);
        if (n == 100000) {
            at100k = perMove;
        } else if (n > 100000 && at100k > 0) {
            std::printf(" (%.2f x the cost at 100k)", perMove / at100k);
        }
        std::printf("\n");
        std::fflush(stdout);
    }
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
        // then the prefix, and the number of wallets (50 unless given)
        const int wallets = app.arguments().value(at + 3).toInt();
        writeMixedHistory(app.arguments().value(at + 2, QStringLiteral("bench")),
                          app.arguments().value(at + 1).toInt(), wallets > 0 ? wallets : 50, 2);
        return 0;
    }
    if (app.arguments().contains(QStringLiteral("--report-only"))) {
        benchReport();
        return 0;
    }
    if (app.arguments().contains(QStringLiteral("--prices-only"))) {
        benchPrices();
        return 0;
    }
    if (app.arguments().contains(QStringLiteral("--tax-only"))) {
        benchTaxView();
        return 0;
    }
    if (app.arguments().contains(QStringLiteral("--import-only"))) {
        benchExchangeImport();
        return 0;
    }
    if (app.arguments().contains(QStringLiteral("--grid-only"))) {
        benchLowerGrid();
        return 0;
    }
    if (const qsizetype at = app.arguments().indexOf(QStringLiteral("--replay-ratio")); at > 0) {
        // an optional number of rounds follows (1 under a profiler)
        const int rounds = app.arguments().value(at + 1).toInt();
        benchReplayRatio(rounds > 0 ? rounds : 5);
        return 0;
    }
    if (const qsizetype at = app.arguments().indexOf(QStringLiteral("--incremental")); at > 0) {
        // an optional number of movements follows (100,000 by default)
        const int n = app.arguments().value(at + 1).toInt();
        benchIncremental(n > 0 ? n : 100000);
        return 0;
    }
    if (app.arguments().contains(QStringLiteral("--million-window"))) {
        benchMillionWindow();
        return 0;
    }
    if (const qsizetype at = app.arguments().indexOf(QStringLiteral("--million")); at > 0) {
        // an optional number of movements follows (1,000,000 by default); --cli PATH runs another
        // build's command-line program
        const int n = app.arguments().value(at + 1).toInt();
        const qsizetype cli = app.arguments().indexOf(QStringLiteral("--cli"));
        benchMillion(n > 0 ? n : 1000000, cli > 0 ? app.arguments().value(cli + 1) : QString());
        return 0;
    }
    if (app.arguments().contains(QStringLiteral("--growth-only"))) {
        growth(quick);
        return 0;
    }
    if (app.arguments().contains(QStringLiteral("--replay-only"))) {
        QTemporaryDir dir;
        QDir::setCurrent(dir.path());
        writeMixedHistory(QStringLiteral("bench"), 100000, 50, 1);
        TBook book(QStringLiteral("myfile.sql3"));
        ImportData(book.stores(), QStringLiteral("bench"));
        for (int i = 0; i < 5; ++i) {
            std::printf("replay %.3f s\n", seconds([&book] { book.replay().RecomputeBalances(); }));
        }
        return 0;
    }
    if (const qsizetype at = app.arguments().indexOf(QStringLiteral("--size")); at > 0) {
        const int n = app.arguments().value(at + 1).toInt();
        print(QStringLiteral("%1 movements").arg(n).toUtf8().constData(), n,
              measure([n](const QString& p) { writeMixedHistory(p, n, 50, 2); }, 1));
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::printf("peak memory %.1f MiB\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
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

    std::printf("\nReplay beside a bare SQLite writer of the same rows (interleaved, best of 5):\n");
    benchReplayRatio(5);

    std::printf("\nLong queue: one wallet, purchases then small sales (median of 3 runs):\n");
    print("20k buys + 20k sales, 1 wallet", 40000,
          measure([](const QString& p) { writeLongQueue(p, 20000, 20000); }, 3));

    std::printf("\nGrowth with the number of movements (50 wallets, one run each):\n");
    growth(quick);
    std::printf("\nA saved change, from Save to the updated grid:\n");
    std::fflush(stdout);
    benchIncremental(100000);
    std::printf("\nMain window, lower grid:\n");
    std::fflush(stdout);
    benchLowerGrid();
    std::printf("\nReport:\n");
    std::fflush(stdout);
    benchReport();
    std::printf("\nMarket prices:\n");
    std::fflush(stdout);
    benchPrices();
    std::printf("\nTax view:\n");
    std::fflush(stdout);
    benchTaxView();
    std::printf("\nExchange files:\n");
    std::fflush(stdout);
    benchExchangeImport();
    if (!quick) {
        std::printf("\nA million movements:\n");
        std::fflush(stdout);
        benchMillion(1000000);
    }
    QDir::setCurrent(home);

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("\nPeak memory of the process (largest run): %.1f MiB\n",
                static_cast<double>(usage.ru_maxrss) / 1024.0);
    QDir::setCurrent(home);
    return 0;
}
