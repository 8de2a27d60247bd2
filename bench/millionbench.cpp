#include "millionbench.h"

#include "app/book.h"
#include "app/datetime.h"
#include "app/mainform.h"
#include "generate.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTableView>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct TRun {
    double seconds = 0;
    double peakMiB = 0;
    bool ok = false;
    QByteArray out;
};

// Runs `program` with `args` in the current folder, its output into a file, and measures it.
TRun runProcess(const QString& program, const QStringList& args) {
    const QByteArray outPath = QDir::current().filePath(QStringLiteral("child.out")).toLocal8Bit();
    std::vector<std::string> words{program.toStdString()};
    for (const QString& a : args) {
        words.push_back(a.toStdString());
    }
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (std::string& w : words) {
        argv.push_back(w.data());
    }
    argv.push_back(nullptr);
    // what the previous command wrote reaches the disk first: its writeback is not this one's
    ::sync();
    QElapsedTimer timer;
    timer.start();
    const pid_t pid = fork();
    if (pid == 0) {
        const int out = open(outPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int null = open("/dev/null", O_WRONLY);
        dup2(out, 1);
        dup2(null, 2);
        execv(argv[0], argv.data());
        _exit(127);
    }
    TRun run;
    int status = 0;
    rusage usage{};
    if (pid > 0 && wait4(pid, &status, 0, &usage) == pid) {
        run.seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
        run.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
        run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    QFile f(QString::fromLocal8Bit(outPath));
    if (f.open(QIODevice::ReadOnly)) {
        run.out = f.readAll();
    }
    return run;
}

void printRow(const char* what, const TRun& run, double full, const char* changes) {
    std::printf("  %-46s %8.3f s %8.1f MiB %7.2f %%  %s%s\n", what, run.seconds, run.peakMiB,
                full > 0 ? 100.0 * run.seconds / full : 100.0, changes, run.ok ? "" : "  (FAILED)");
    std::fflush(stdout);
}

// Now, `minutes` later: the commands' movements come after everything, as new ones do.
QString now(int minutes) {
    return QDateTime::currentDateTime().addSecs(60 * minutes).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

double msOf(const std::function<void()>& work) {
    QElapsedTimer t;
    t.start();
    work();
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

} // namespace

void benchMillion(int movements, const QString& otherCli) {
    const QString cli = otherCli.isEmpty() ? QStringLiteral(TALLVEX_CLI_PATH) : otherCli;
    const QString self = QCoreApplication::applicationFilePath();
    QTemporaryDir dir;
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir.path());
    writeOfflineConfig();
    writeMixedHistory(QStringLiteral("bench"), movements, 6, 5);
    const TRun imported = runProcess(cli, {QStringLiteral("import"), QStringLiteral("bench")});
    std::printf("%d movements over 6 wallets, imported (with their full replay) in %.1f s; each row a "
                "process of its own:\n",
                movements, imported.seconds);
    std::printf("  %-46s %10s %12s %9s  %s\n", "operation", "time", "peak memory", "of full",
                "what it changes");
    const TRun full = runProcess(cli, {QStringLiteral("recompute")});
    printRow("tallvex-cli recompute (the full replay)", full, 0, "everything");
    const double fullSeconds = full.seconds;

    const TRun added =
        runProcess(cli, {QStringLiteral("add"), QStringLiteral("buy"), QStringLiteral("--wallet"),
                         QStringLiteral("wallet-003"), QStringLiteral("--date"), now(1),
                         QStringLiteral("--coins"), QStringLiteral("0.5"), QStringLiteral("--money"),
                         QStringLiteral("30000"), QStringLiteral("--commission"), QStringLiteral("30")});
    printRow("tallvex-cli add buy dated now, one wallet", added, fullSeconds, "one lot, one history line");
    const QString id = QString::fromLatin1(added.out).trimmed();
    printRow("tallvex-cli remove ID of that movement", runProcess(cli, {QStringLiteral("remove"), id}),
             fullSeconds, "the same");
    const TRun transfer =
        runProcess(cli, {QStringLiteral("add"), QStringLiteral("transfer"), QStringLiteral("--from"),
                         QStringLiteral("wallet-001"), QStringLiteral("--to"), QStringLiteral("wallet-005"),
                         QStringLiteral("--date"), now(2), QStringLiteral("--coins"), QStringLiteral("0.2"),
                         QStringLiteral("--fee"), QStringLiteral("0.0001")});
    printRow("tallvex-cli add transfer dated now", transfer, fullSeconds, "two wallets' ends");

    QFile csv(QStringLiteral("two.csv"));
    if (csv.open(QIODevice::WriteOnly)) {
        csv.write("Date,Sent Amount,Sent Currency,Received Amount,Received Currency,Fee Amount,Fee Currency,"
                  "Net Worth Amount,Net Worth Currency,Label,Description,TxHash\n");
        csv.write(now(3).toLatin1() + ",3000,EUR,0.1,BTC,3,EUR,,,,,\n");
        csv.write(now(4).toLatin1() + ",0.05,BTC,1600,EUR,1.6,EUR,,,,,\n");
        csv.close();
    }
    printRow("tallvex-cli import-csv of a 2-row file",
             runProcess(cli, {QStringLiteral("import-csv"), QStringLiteral("two.csv")}), fullSeconds,
             "two movements, one new wallet");
    printRow("tallvex-cli undo (of that import)", runProcess(cli, {QStringLiteral("undo")}), fullSeconds,
             "the same, taken back");
    const int year = QDate::currentDate().year() - 1;
    printRow("tallvex-cli tax --year (last year)",
             runProcess(cli, {QStringLiteral("tax"), QStringLiteral("--year"), QString::number(year)}),
             fullSeconds, "nothing");
    printRow("tallvex-cli report of last year",
             runProcess(cli, {QStringLiteral("report"), QStringLiteral("--from"),
                              QStringLiteral("%1-01-01").arg(year), QStringLiteral("--to"),
                              QStringLiteral("%1-12-31").arg(year), QStringLiteral("--output"),
                              QStringLiteral("report.html")}),
             fullSeconds, "nothing");
    printRow("tallvex-cli balances", runProcess(cli, {QStringLiteral("balances")}), fullSeconds, "nothing");

    if (!otherCli.isEmpty()) {
        QDir::setCurrent(previous);
        return; // the window is this build's
    }
    const TRun window = runProcess(self, {QStringLiteral("--million-window")});
    std::printf("The main window on that book (offscreen), a process of its own, peak memory %.1f MiB:\n%s",
                window.peakMiB, window.out.constData());
    std::fflush(stdout);
    QDir::setCurrent(previous);
}

void benchMillionWindow() {
    TBook book(QStringLiteral("myfile.sql3"));
    Tmainform::aboutBoxAtStart = false;
    QElapsedTimer opening;
    opening.start();
    Tmainform form(book);
    form.show();
    QCoreApplication::processEvents();
    std::printf("  %-46s %8.1f ms\n", "window shown", static_cast<double>(opening.nsecsElapsed()) / 1e6);
    auto* wallets = form.findChild<QTableView*>(QStringLiteral("gridWallets"));
    const double now = dateTimeToDayCount(QDateTime::currentDateTime().addSecs(600));
    std::vector<double> later;
    for (int i = 0; i < 6; ++i) {
        TMovement m;
        m.move_datetime = now + (i + 1) / 86400.0;
        m.move_wallet_input = QStringLiteral("wallet-00%1").arg(i % 6);
        m.move_input_cryptos = 0.01;
        m.move_cefi_output = 300;
        m.move_comision_buy = 0.3;
        const double ms = msOf([&] {
            book.saveMovement(m);
            wallets->viewport()->repaint();
        });
        if (i == 0) {
            std::printf("  %-46s %8.1f ms\n", "first save, to the updated grid", ms);
        } else {
            later.push_back(ms);
        }
    }
    std::sort(later.begin(), later.end());
    std::printf("  %-46s %8.1f ms (worst %.1f ms)\n", "later saves, median", later[later.size() / 2],
                later.back());
    const double undo = msOf([&] {
        book.undo();
        wallets->viewport()->repaint();
    });
    std::printf("  %-46s %8.1f ms\n", "undo of the last one (Ctrl+Z)", undo);
    std::fflush(stdout);
}
