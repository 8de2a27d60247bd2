#include "gridbench.h"

#include "app/book.h"
#include "app/mainform.h"
#include "app/mainmodels.h"
#include "generate.h"
#include "settings/config.h"
#include "storage/connector.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

constexpr int lineCount = 100000;
const char* const walletKey = "bench-wallet-0001";

// One wallet of the seeded coin 1 with lineCount history lines, written in one transaction
// straight into the tables (the lines are what is measured here, not how a replay makes them).
void buildDatabase(TDatabaseConnector& db) {
    TTransaction tx(db);
    db.execSQL(QStringLiteral("insert into wallets (wallet_pk, wallet_name, wallet_user, wallet_crypto) "
                              "values (?, ?, 0, 1)"),
               {QString::fromLatin1(walletKey), QStringLiteral("Bench wallet")});
    const QString insert = QString::fromLatin1(THistoryController::insertStatement());
    double balance = 0;
    double value = 0;
    for (int i = 1; i <= lineCount; ++i) {
        const double amount = 0.001 * (i % 7 + 1);
        balance += amount;
        value += amount * 25000;
        db.execSQL(insert,
                   {QString::fromLatin1(walletKey), i, 45000.0 + i / 96.0,
                    QStringLiteral("Buy %1 coins by %2 €").arg(amount).arg(amount * 25000),
                    QStringLiteral("bench"), 0.0, amount, amount * 25000, 0.1, 0.0, balance, value, 0.0, i});
    }
    db.execSQL(
        QStringLiteral("insert into fifowallet (fifo_pk, fifo_id, fifo_amount, fifo_value, fifo_buyfee) "
                       "values (?, 1, ?, ?, 0)"),
        {QString::fromLatin1(walletKey), balance, value});
    tx.commit();
}

double msSince(const QElapsedTimer& t) {
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

} // namespace

void benchLowerGrid() {
    std::unique_ptr<QApplication> ownApp;
    static int argc = 1;
    static char name[] = "tallvex-bench";
    static char* argv[] = {name, nullptr};
    if (QCoreApplication::instance() == nullptr) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        ownApp = std::make_unique<QApplication>(argc, argv);
    }

    QTemporaryDir dir;
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir.path());
    writeOfflineConfig();

    QElapsedTimer timer;
    timer.start();
    TBook book(QStringLiteral("myfile.sql3"));
    buildDatabase(book.db());
    std::printf("lower grid: built %d history lines in %.0f ms\n", lineCount, msSince(timer));

    // The rows alone, as the history controller's query reads them.
    {
        timer.restart();
        const TResultSet rows = book.db().openQuery(
            QStringLiteral("select * from walletshistory where hist_pk = ? order by hist_id"),
            {QString::fromLatin1(walletKey)});
        std::printf("lower grid: the query alone read %d rows in %.1f ms\n", rows.rowCount(), msSince(timer));
    }

    // The model: read the wallet's lines and hand them to the grid's model.
    {
        TDetailGridModel model;
        timer.restart();
        model.setHistory(book.history().List(QString::fromLatin1(walletKey)), currencySymbol());
        const double fill = msSince(timer);
        timer.restart();
        QString last;
        for (int c = 0; c < TDetailGridModel::ColumnCount; ++c) {
            last += model.cell(model.rowCount() - 1, c);
        }
        std::printf("lower grid: model filled with %d lines in %.1f ms (last row's texts in %.3f ms)\n",
                    model.rowCount(), fill, msSince(timer));
    }

    // The window: select the wallet as a click does, then paint the lower grid, then jump to
    // its last line and paint again.
    {
        Tmainform::aboutBoxAtStart = false;
        Tmainform form(book);
        form.show();
        QCoreApplication::processEvents();
        auto* wallets = form.findChild<QTableView*>(QStringLiteral("gridWallets"));
        auto* movements = form.findChild<QTableView*>(QStringLiteral("gridMovements"));
        timer.restart();
        wallets->selectionModel()->setCurrentIndex(
            wallets->model()->index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        movements->viewport()->repaint();
        std::printf("lower grid: wallet selected and %d lines shown in %.1f ms\n",
                    movements->model()->rowCount(), msSince(timer));
        timer.restart();
        movements->verticalScrollBar()->setValue(movements->verticalScrollBar()->maximum());
        movements->viewport()->repaint();
        std::printf("lower grid: scrolled to the last line and painted in %.1f ms\n", msSince(timer));
    }

    resetConfig();
    QDir::setCurrent(previous);
}
