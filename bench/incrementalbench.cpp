#include "incrementalbench.h"

#include "app/book.h"
#include "app/datetime.h"
#include "app/mainform.h"
#include "generate.h"
#include "settings/exchange.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QTableView>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <sys/resource.h>
#include <vector>

namespace {

const QString soloKey = QStringLiteral("bench-solo");

double msOf(const std::function<void()>& work) {
    QElapsedTimer t;
    t.start();
    work();
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

// Median and worst of `runs` runs.
void report(const char* what, int runs, const std::function<void(int)>& work) {
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        ms.push_back(msOf([&] { work(i); }));
    }
    std::sort(ms.begin(), ms.end());
    std::printf("  %-62s median %8.1f ms  worst %8.1f ms\n", what, ms[ms.size() / 2], ms.back());
    std::fflush(stdout);
}

// A 51st wallet with 2,000 purchases and sales of its own over the whole period: nothing
// leaves it by transfer. Written straight into the stores, as the generated history is
// imported: the replays that follow are what is measured.
void addSoloWallet(TStores& stores) {
    TDatabaseConnector& db = stores.connector;
    TTransaction tx(db);
    db.execSQL(QStringLiteral("insert into wallets (wallet_pk, wallet_name, wallet_user, wallet_crypto) "
                              "values (?, 'Solo', 0, 1)"),
               {soloKey});
    for (int i = 0; i < 2000; ++i) {
        TMovement m;
        m.move_datetime = 40000 + i * 1.8 + 0.3;
        if (i % 3 == 2) {
            m.move_type = TMovement::Sell;
            m.move_wallet_output = soloKey;
            m.move_output_cryptos = 0.004;
            m.move_cefi_input = 120 + i * 0.01;
        } else {
            m.move_wallet_input = soloKey;
            m.move_input_cryptos = 0.005 + (i % 7) * 0.0001;
            m.move_cefi_output = 100 + i * 0.01;
            m.move_comision_buy = 0.1;
        }
        stores.movements.Save(m);
    }
    tx.commit();
}

int idAt(TDatabaseConnector& db, const QString& sql, const QVariantList& params = {}) {
    return static_cast<int>(db.openQuery(sql, params).field(0).asInteger());
}

} // namespace

void benchIncremental(int movements) {
    QTemporaryDir dir;
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir.path());
    writeOfflineConfig();
    writeMixedHistory(QStringLiteral("bench"), movements, 50, 1);
    TBook book(QStringLiteral("myfile.sql3"));
    ImportData(book.stores(), QStringLiteral("bench"));
    addSoloWallet(book.stores());
    std::printf("%d movements over 50 wallets, plus one wallet of 2,000 that sends nothing:\n",
                movements + 2000);
    report("full replay (RecomputeBalances)", movements >= 1000000 ? 1 : 3,
           [&book](int) { book.replay().RecomputeBalances(); });
    // the first movement of all: a purchase whose coins reach every wallet through transfers
    const int first =
        idAt(book.db(), QStringLiteral("select move_id from moves order by move_datetime, move_id limit 1"));
    const int middle =
        idAt(book.db(),
             QStringLiteral("select move_id from moves where move_wallet_input = ? and move_type = 0 "
                            "order by move_datetime limit 1 offset 660"),
             {soloKey});
    {
        Tmainform::aboutBoxAtStart = false;
        Tmainform form(book);
        form.show();
        QCoreApplication::processEvents();
        auto* wallets = form.findChild<QTableView*>(QStringLiteral("gridWallets"));
        // the history of wallet-007 is the one shown below, selected as a click does
        for (int r = 0; r < wallets->model()->rowCount(); ++r) {
            if (wallets->model()->index(r, 0).data().toString() == QLatin1String("Wallet 007")) {
                wallets->selectionModel()->setCurrentIndex(wallets->model()->index(r, 0),
                                                           QItemSelectionModel::ClearAndSelect |
                                                               QItemSelectionModel::Rows);
            }
        }
        // Every change is saved through the books, which replay what it reaches and announce
        // it; the window updates its grids from the announcement.
        const auto save = [&](const TMovement& m) {
            book.saveMovement(m);
            wallets->viewport()->repaint();
        };
        report("Save to grid, full replay and refill (recomputeAndRefresh)", 1,
               [&](int) { form.recomputeAndRefresh(); });
        // the first movement stored again as it is: a change that reaches every wallet
        report("first change after start: the first movement stored again", 1,
               [&](int) { save(book.movements().Load(first)); });

        const double now = dateTimeToDayCount(QDateTime::currentDateTime());
        report("purchase dated now into wallet-012 (not shown below)", 7, [&](int i) {
            TMovement m;
            m.move_datetime = now + i / 86400.0;
            m.move_wallet_input = QStringLiteral("wallet-012");
            m.move_input_cryptos = 0.01;
            m.move_cefi_output = 300;
            m.move_comision_buy = 0.3;
            save(m);
        });
        report("purchase dated now into wallet-007 (its history shown below)", 5, [&](int i) {
            TMovement m;
            m.move_datetime = now + (10 + i) / 86400.0;
            m.move_wallet_input = QStringLiteral("wallet-007");
            m.move_input_cryptos = 0.01;
            m.move_cefi_output = 300;
            save(m);
        });
        report("edit in the middle of bench-solo's history", 5, [&](int i) {
            TMovement m = book.movements().Load(middle);
            m.move_input_cryptos = 0.006 + i * 0.0001;
            save(m);
        });
        report("edit of the first movement (reaches every wallet)", 3, [&](int i) {
            TMovement m = book.movements().Load(first);
            m.move_input_cryptos += 0.001 * (i + 1);
            save(m);
        });
        // Undo puts the rows of the journal entry back and replays what they reach, as the
        // change itself did; the window follows the announcement.
        for (int i = 0; i < 5; ++i) {
            TMovement m;
            m.move_datetime = now + (20 + i) / 86400.0;
            m.move_wallet_input = QStringLiteral("wallet-007");
            m.move_input_cryptos = 0.01;
            m.move_cefi_output = 300;
            save(m);
        }
        report("undo of a purchase into wallet-007 (Ctrl+Z), to the grid", 5, [&](int) {
            book.undo();
            wallets->viewport()->repaint();
        });
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("  peak memory of the process %.1f MiB\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
    QDir::setCurrent(previous);
}
