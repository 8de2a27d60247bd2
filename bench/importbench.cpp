#include "importbench.h"

#include "app/book.h"
#include "importers/importer.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>
#include <random>

namespace {

// One ledger line of the current layout.
void line(QByteArray& out, int& n, const QString& refid, const QDateTime& when, const char* type,
          const char* asset, double amount, double fee) {
    ++n;
    out += "L" + QByteArray::number(n) + "-BENCH," + refid.toLatin1() + ',' +
           when.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")).toLatin1() + ',' + type +
           ",,currency,crypto," + asset + ",spot / main," + QByteArray::number(amount, 'f', 10) + ',' +
           QByteArray::number(fee, 'f', 10) + ",0\n";
}

QByteArray generateLedger(int rows) {
    std::mt19937_64 rng(13);
    std::uniform_real_distribution<double> unit(0, 1);
    QByteArray out = "txid,refid,time,type,subtype,aclass,subclass,asset,wallet,amount,fee,balance\n";
    out.reserve(rows * 110);
    QDateTime when(QDate(2019, 1, 1), QTime(0, 0), Qt::UTC);
    int n = 0;
    int event = 0;
    while (n < rows) {
        when = when.addSecs(600 + static_cast<int>(unit(rng) * 1800));
        const QString refid = QStringLiteral("R%1-BENCH").arg(++event);
        const double pick = unit(rng);
        const double btc = 0.001 + unit(rng) * 0.01;
        const double price = 20000 + unit(rng) * 40000;
        if (rows - n < 2 || pick < 0.05) {
            line(out, n, refid, when, "deposit", "BTC", btc, 0);
        } else if (pick < 0.10) {
            line(out, n, refid, when, "withdrawal", "BTC", -btc / 4, 0.0001);
        } else if (pick < 0.20) {
            line(out, n, refid, when, "staking", "ETH.S", btc, 0);
        } else if (pick < 0.55) {
            line(out, n, refid, when, "trade", "EUR", -btc * price, btc * price * 0.0026);
            line(out, n, refid, when, "trade", "BTC", btc, 0);
        } else if (pick < 0.80) {
            line(out, n, refid, when, "trade", "BTC", -btc / 2, 0);
            line(out, n, refid, when, "trade", "EUR", btc / 2 * price, btc / 2 * price * 0.0026);
        } else {
            line(out, n, refid, when, "trade", "BTC", -btc / 3, 0);
            line(out, n, refid, when, "trade", "ETH", btc / 3 * 15, btc / 3 * 15 * 0.0026);
        }
    }
    return out;
}

// Wall-clock and processor time of one step: on a busy machine the second tells what the
// step itself costs.
class TStopwatch {
public:
    TStopwatch() { restart(); }
    void restart() {
        wall_.start();
        cpu_ = std::clock();
    }
    double wall() const { return static_cast<double>(wall_.nsecsElapsed()) / 1e9; }
    double cpu() const { return static_cast<double>(std::clock() - cpu_) / CLOCKS_PER_SEC; }

private:
    QElapsedTimer wall_;
    std::clock_t cpu_ = 0;
};

} // namespace

double benchExchangeImport(int rows) {
    QTemporaryDir dir;
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir.path());
    {
        QFile f(QStringLiteral("ledgers.csv"));
        if (!f.open(QIODevice::WriteOnly) || f.write(generateLedger(rows)) < 0) {
            std::fprintf(stderr, "cannot write the ledger\n");
            return -1;
        }
    }
    TBook book(QStringLiteral("myfile.sql3"));

    TStopwatch total;
    TStopwatch t;
    const TImportBatch batch = readImportFiles({QStringLiteral("ledgers.csv")});
    const double read = t.wall(), readCpu = t.cpu();

    t.restart();
    TImportOptions options;
    options.closeLookup = [](const QString& symbol, const QString&, QDate) -> std::optional<double> {
        return symbol == QLatin1String("ETH") ? std::optional<double>(2000.0) : std::nullopt;
    };
    const TImportPreview preview = previewImport(book.stores(), batch, options);
    const double map = t.wall(), mapCpu = t.cpu();

    t.restart();
    // stored and replayed in one transaction, as the window and the command line do
    const TImportResult result = book.importExchangeRows(preview);
    const double storeAndReplay = t.wall(), storeAndReplayCpu = t.cpu();
    const double all = total.wall(), allCpu = total.cpu();

    t.restart();
    book.replay().RecomputeBalances();
    const double replay = t.wall(), replayCpu = t.cpu();

    std::printf("exchange import: %d ledger lines -> %zu rows, %d movements stored\n", rows,
                batch.rows.size(), result.movements);
    std::printf(
        "  wall:      read %.3f s, map %.3f s, store %.3f s, replay %.3f s; total %.3f s (goal < 3 s)\n",
        read, map, storeAndReplay - replay, replay, all);
    std::printf("  processor: read %.3f s, map %.3f s, store %.3f s, replay %.3f s; total %.3f s\n", readCpu,
                mapCpu, storeAndReplayCpu - replayCpu, replayCpu, allCpu);
    std::fflush(stdout);
    QDir::setCurrent(previous);
    return all;
}
