#include "replaybench.h"

#include "app/book.h"
#include "barewriter.h"
#include "generate.h"
#include "settings/exchange.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <limits>

namespace {

constexpr int movementCount = 100'000;
constexpr int walletCount = 50;

} // namespace

void benchReplayRatio(int rounds) {
    QTemporaryDir dir;
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir.path());
    writeOfflineConfig();
    writeMixedHistory(QStringLiteral("bench"), movementCount, walletCount, 1);
    TBook book(QStringLiteral("myfile.sql3"));
    ImportData(book.stores(), QStringLiteral("bench"));
    const long long cacheSize = book.db().openQuery(QStringLiteral("PRAGMA cache_size")).field(0).asInteger();
    sqlite3* bare = openBareWriter(dir.filePath(QStringLiteral("myfile.sql3")).toStdString(), cacheSize);

    // Every timed run then finds the other's rows to delete, as a replay usually does.
    bareReplay(bare);

    double bestReplay = std::numeric_limits<double>::max();
    double bestBare = std::numeric_limits<double>::max();
    TBareCounts counts;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer t;
        t.start();
        book.replay().RecomputeBalances();
        const double replay = static_cast<double>(t.nsecsElapsed()) / 1e9;
        if (i == 0) {
            const auto count = [&book](const char* table) {
                return book.db()
                    .openQuery(QStringLiteral("select count(*) from %1").arg(QLatin1String(table)))
                    .field(0)
                    .asInteger();
            };
            std::printf("  the replay wrote %lld history lines and %lld lots\n", count("walletshistory"),
                        count("fifowallet"));
        }
        t.restart();
        counts = bareReplay(bare);
        const double floor = static_cast<double>(t.nsecsElapsed()) / 1e9;
        std::printf("  round %d: replay %.3f s, bare writer %.3f s\n", i + 1, replay, floor);
        std::fflush(stdout);
        bestReplay = std::min(bestReplay, replay);
        bestBare = std::min(bestBare, floor);
    }
    sqlite3_close(bare);
    std::printf(
        "Replay of %d movements: best %.3f s; bare SQLite writer (%lld lines, %lld lots): best %.3f s;"
        " ratio %.2f\n",
        movementCount, bestReplay, counts.lines, counts.lots, bestBare, bestReplay / bestBare);
    std::fflush(stdout);
    QDir::setCurrent(previous);
}
