#include "taxbench.h"

#include "app/book.h"
#include "generate.h"
#include "reports/report.h"
#include "settings/config.h"
#include "tax/taxview.h"
#include "taxes/ftaxes.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace {

constexpr int walletCount = 50;
constexpr int movementCount = 100'000;
constexpr int yearShown = 2015; // a whole year in the middle of the generated ten

// Wall-clock and processor milliseconds: the medians of three runs (the processor time of
// this process is steadier on a busy machine).
struct TTimes {
    double wall = 0;
    double cpu = 0;
};

TTimes median(const std::function<void()>& work) {
    std::vector<double> walls;
    std::vector<double> cpus;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer t;
        t.start();
        const std::clock_t cpu = std::clock();
        work();
        cpus.push_back(1000.0 * static_cast<double>(std::clock() - cpu) / CLOCKS_PER_SEC);
        walls.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
    }
    std::sort(walls.begin(), walls.end());
    std::sort(cpus.begin(), cpus.end());
    return {walls[1], cpus[1]};
}

} // namespace

void benchTaxView() {
    QTemporaryDir dir;
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir.path());
    writeOfflineConfig();
    TBook book(QStringLiteral("myfile.sql3"));
    writeMixedHistory(QStringLiteral("bench"), movementCount, walletCount, 4);
    book.importFiles(QStringLiteral("bench"));

    for (const TTaxScope scope : {TTaxScope::Global, TTaxScope::Wallet}) {
        for (const TTaxFees fees : {TTaxFees::Leave, TTaxFees::Dispose}) {
            TTaxSettings settings;
            settings.scope = scope;
            settings.fees = fees;
            TTaxYear year;
            QString text;
            const TTimes whole = median([&] {
                year = computeTaxYear(book.stores(), settings, yearShown);
                text = taxTsv(year);
            });
            std::printf(
                "tax view %d, %s/%s: %zu disposals, %zu warnings, %lld TSV lines: computed and written "
                "in %.0f ms (%.0f ms processor time)\n",
                yearShown, qPrintable(scopeName(scope)), qPrintable(feesName(fees)), year.disposals.size(),
                year.warnings.size(), static_cast<long long>(text.count(QLatin1Char('\n'))), whole.wall,
                whole.cpu);
            std::fflush(stdout);
        }
    }

    TReportOptions options;
    options.from = QDate(yearShown, 1, 1);
    options.to = QDate(yearShown, 12, 31);
    options.showAcounts = false;
    options.showTaxes = true;
    const TTimes report = median([&] { buildReport(book.stores(), options); });
    std::printf("report of %d with its tax section: built in %.0f ms (%.0f ms processor time)\n", yearShown,
                report.wall, report.cpu);

    // The window as the user opens it: computed, filled and painted once.
    TTaxSettings stored;
    stored.custodial = {QStringLiteral("wallet-001"), QStringLiteral("wallet-002")};
    book.setTaxSettings(stored);
    int windowYear = 0;
    const TTimes window = median([&book, &windowYear] {
        TfTaxes form(book);
        form.show();
        QApplication::processEvents();
        form.grab();
        windowYear = form.year();
    });
    std::printf(
        "window \"Taxes (Spain)\" opened and painted in %.0f ms (%.0f ms processor time; year %d shown)\n",
        window.wall, window.cpu, windowYear);
    std::fflush(stdout);

    resetConfig();
    QDir::setCurrent(previous);
}
