#include "reportbench.h"

#include "app/book.h"
#include "app/datetime.h"
#include "generate.h"
#include "reports/report.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>

namespace {
constexpr int walletCount = 50;
constexpr int movementCount = 100'000;
} // namespace

void benchReport() {
    QTemporaryDir dir;
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir.path());
    TBook book(QStringLiteral("myfile.sql3"));

    QElapsedTimer timer;
    timer.start();
    writeMixedHistory(QStringLiteral("bench"), movementCount, walletCount, 3);
    book.importFiles(QStringLiteral("bench"));
    std::printf("report: %d movements over %d wallets generated, imported and replayed in %lld ms\n",
                movementCount, walletCount, static_cast<long long>(timer.elapsed()));

    TReportOptions options;
    options.from = dayCountToDateTime(40000).date();
    options.to = dayCountToDateTime(40000 + 3651).date();
    options.showAcountMoves = true;
    options.showAcountsCeroBalance = true;
    const QString path = dir.filePath(QStringLiteral("report.html"));

    // Wall-clock time, and the processor time of this process (steadier on a busy machine).
    for (int run = 0; run < 3; ++run) {
        timer.restart();
        const std::clock_t cpu = std::clock();
        const QStringList lines = buildReport(book.stores(), options);
        const qint64 built = timer.elapsed();
        saveReport(lines, path);
        const qint64 total = timer.elapsed();
        const double cpuMs = 1000.0 * static_cast<double>(std::clock() - cpu) / CLOCKS_PER_SEC;
        std::printf("report: %lld lines (%.1f MB) built in %lld ms, written in %lld ms: %lld ms together "
                    "(%.0f ms processor time)\n",
                    static_cast<long long>(lines.size()), static_cast<double>(QFileInfo(path).size()) / 1e6,
                    static_cast<long long>(built), static_cast<long long>(total - built),
                    static_cast<long long>(total), cpuMs);
    }

    QDir::setCurrent(previous);
}
