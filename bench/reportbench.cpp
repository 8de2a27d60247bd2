#include "reportbench.h"

#include "app/datetime.h"
#include "app/format.h"
#include "app/services.h"
#include "reports/report.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <random>
#include <vector>

namespace {

constexpr int walletCount = 50;
constexpr int movementCount = 100'000;

struct TBenchWallet {
    QString pk;
    double balance = 0;
    double value = 0;
    double buyfee = 0;
    int lines = 0;
};

// Takes coins out at the wallet's average cost: close enough to the lots for timing the report.
struct TTaken {
    double amount = 0;
    double value = 0;
    double buyfee = 0;
};

TTaken take(TBenchWallet& w, double amount) {
    TTaken t;
    if (w.balance <= 0 || amount <= 0) {
        return t;
    }
    t.amount = std::min(amount, w.balance);
    const double share = t.amount / w.balance;
    t.value = w.value * share;
    t.buyfee = w.buyfee * share;
    w.balance -= t.amount;
    w.value -= t.value;
    w.buyfee -= t.buyfee;
    return t;
}

void addLine(TBenchWallet& w, double when, const QString& description, double import, double importValue,
             double buyFee, double shellFee, double shellPrice, double profit, int moveId) {
    w.lines += 1;
    connector().execSQL(QString::fromLatin1(THistoryController::insertStatement()),
                        {w.pk, w.lines, when, description, QString(), shellPrice, import, importValue, buyFee,
                         shellFee, w.balance, w.value, profit, moveId});
}

// Movements, wallets, history lines and final lots as a replay would leave them, in one
// transaction.
void generate() {
    std::mt19937 random(20240101);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<TBenchWallet> wallets(walletCount);
    TTransaction tx(connector());
    for (int i = 0; i < walletCount; ++i) {
        wallets[i].pk = QStringLiteral("bc1q%1wallet%2").arg(i * 7919, 8, 16, QLatin1Char('0')).arg(i);
        connector().execSQL(QStringLiteral("insert into wallets (wallet_pk, wallet_name, wallet_user, "
                                           "wallet_crypto) values (?, ?, 0, ?)"),
                            {wallets[i].pk, QStringLiteral("Wallet %1").arg(i), 1 + i % 5});
    }
    const double start = 44000;
    for (int id = 1; id <= movementCount; ++id) {
        const double when = start + id * 0.01;
        TBenchWallet& w = wallets[random() % walletCount];
        const double r = unit(random);
        const QString moveConcept = QStringLiteral("movement %1").arg(id);
        if (r < 0.6 || w.balance <= 0) {
            const double coins = std::round(unit(random) * 1e6) / 1e4 + 0.01;
            const double money = std::round(coins * 2000 * (0.5 + unit(random)) * 100) / 100;
            const double fee = std::round(money) / 1000;
            connector().execSQL(
                QStringLiteral("insert into moves (move_id, move_type, move_datetime, move_concept, "
                               "move_wallet_input, move_input_cryptos, move_cefi_output, "
                               "move_comision_buy) values (?, 0, ?, ?, ?, ?, ?, ?)"),
                {id, when, moveConcept, w.pk, coins, money, fee});
            w.balance += coins;
            w.value += money;
            w.buyfee += fee;
            addLine(w, when,
                    QStringLiteral("Buy %1 coins by %2 €").arg(coins, 0, 'f', 4).arg(money, 0, 'f', 2), coins,
                    money, fee, 0, 0, 0, id);
        } else if (r < 0.8) {
            TBenchWallet& to =
                wallets[(&w - wallets.data() + 1 + random() % (walletCount - 1)) % walletCount];
            const double coins = std::round(w.balance * unit(random) * 1e4) / 1e4;
            connector().execSQL(
                QStringLiteral("insert into moves (move_id, move_type, move_datetime, move_concept, "
                               "move_wallet_output, move_wallet_input, move_output_cryptos, "
                               "move_input_cryptos, move_output_fee) values (?, 1, ?, ?, ?, ?, ?, ?, ?)"),
                {id, when, moveConcept, w.pk, to.pk, coins, coins, 0.0001});
            take(w, 0.0001);
            addLine(w, when, QStringLiteral("Pay Fee 0.0001"), -0.0001, 0, 0, 0, 0, 0, id);
            const TTaken sent = take(w, coins);
            addLine(w, when, QStringLiteral("Send %1 to %2").arg(coins, 0, 'f', 4).arg(to.pk), -coins, 0, 0,
                    0, 0, 0, id);
            to.balance += sent.amount;
            to.value += sent.value;
            to.buyfee += sent.buyfee;
            addLine(to, when, QStringLiteral("Input %1 from %2").arg(coins, 0, 'f', 4).arg(w.pk), sent.amount,
                    sent.value, sent.buyfee, 0, 0, 0, id);
        } else {
            const double coins = std::round(w.balance * unit(random) * 1e4) / 1e4;
            const double money = std::round(coins * 2000 * (0.5 + unit(random)) * 100) / 100;
            const double fee = std::round(money) / 1000;
            connector().execSQL(
                QStringLiteral("insert into moves (move_id, move_type, move_datetime, move_concept, "
                               "move_wallet_output, move_output_cryptos, move_cefi_input, "
                               "move_comision_shell) values (?, 2, ?, ?, ?, ?, ?, ?)"),
                {id, when, moveConcept, w.pk, coins, money, fee});
            const TTaken sold = take(w, coins);
            const double profit = money - sold.value;
            addLine(w, when,
                    QStringLiteral("Shell %1 (value: %2 €) for %3 € (Profit: %4 €), Fee: %5  €")
                        .arg(coins, 0, 'f', 4)
                        .arg(sold.value, 0, 'f', 2)
                        .arg(money, 0, 'f', 2)
                        .arg(profit, 0, 'f', 2)
                        .arg(fee, 0, 'f', 2),
                    -coins, sold.value, sold.buyfee, fee, money, profit, id);
        }
    }
    for (const TBenchWallet& w : wallets) {
        if (w.balance > 0) {
            connector().execSQL(
                QStringLiteral("insert into fifowallet (fifo_pk, fifo_id, fifo_amount, fifo_value, "
                               "fifo_buyfee) values (?, 1, ?, ?, ?)"),
                {w.pk, w.balance, w.value, w.buyfee});
        }
    }
    tx.commit();
}

} // namespace

void benchReport() {
    QTemporaryDir dir;
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir.path());
    openServices(QStringLiteral("myfile.sql3"));

    QElapsedTimer timer;
    timer.start();
    generate();
    std::printf("report: generated %d movements over %d wallets in %lld ms\n", movementCount, walletCount,
                static_cast<long long>(timer.elapsed()));

    TReportOptions options;
    options.from = dayCountToDateTime(44000).date();
    options.to = dayCountToDateTime(44000 + movementCount * 0.01 + 1).date();
    options.showAcountMoves = true;
    options.showAcountsCeroBalance = true;
    const QString path = dir.filePath(QStringLiteral("report.html"));

    // Wall-clock time, and the processor time of this process (steadier on a busy machine).
    for (int run = 0; run < 3; ++run) {
        timer.restart();
        const std::clock_t cpu = std::clock();
        const QStringList lines = buildReport(options);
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

    closeServices();
    QDir::setCurrent(previous);
}
