#include "app/mainform.h"
#include "dialogs/importexchange.h"
#include "dialogs/importrowsmodel.h"
#include "helpers/guitest.h"
#include "settings/fsettings.h"
#include "widgets/metrobutton.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QtTest>

#include <memory>

namespace {

QString fixture(const char* name) {
    return QStringLiteral(TALLVEX_TEST_DATA "/importers/") + QLatin1String(name);
}

const char* const allFormats[] = {
    "kraken_ledgers_2019.csv",
    "kraken_ledgers_amountusd.csv",
    "kraken_ledgers_wallet.csv",
    "kraken_ledgers_2024.csv",
    "kraken_trades.csv",
    "binance_trades.csv",
    "binance_trades_old.csv",
    "binance_transactions.csv",
    "binance_transactions_nouser.csv",
    "coinbase.csv",
    "coinbase_old.csv",
    "bitpanda.csv",
    "bitpanda_notax.csv",
    "generic.csv",
};

QPushButton* importButton(QWidget* w) {
    return child<QPushButton>(w, "btnImport");
}

int count(TDatabaseConnector& db, const char* table) {
    return static_cast<int>(
        db.openQuery(QStringLiteral("select count(*) from ") + QLatin1String(table)).field(0).asInteger());
}

// With TALLVEX_SCREENSHOTS set to a folder, the window is saved there to be looked at.
void saveShot(QWidget* w, const char* name) {
    const QString folder = qEnvironmentVariable("TALLVEX_SCREENSHOTS");
    if (!folder.isEmpty()) {
        w->grab().save(folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
    }
}

// The row of the model that came from a line of a file.
int rowOf(const TImportRowsModel* model, const char* file, int line) {
    for (int r = 0; r < model->rowCount(); ++r) {
        if (model->row(r)->file.endsWith(QLatin1String(file)) && model->row(r)->line == line) {
            return r;
        }
    }
    return -1;
}

} // namespace

class ImportExchangeTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() {
        dir_ = std::make_unique<TGuiTestDir>(QByteArray("useMarketSync=false\n"));
        TfImportExchange::chooseFiles = [this](QWidget*) { return chosen_; };
    }
    void cleanup() { dir_.reset(); }

    void everyFormatIsShownWithItsRowsAndTotals() {
        TfImportExchange window(book());
        window.resize(1500, 900);
        window.show();
        auto* model = qobject_cast<TImportRowsModel*>(child<QTableView>(&window, "tblRows")->model());
        QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QVERIFY(!importButton(&window)->isEnabled());
        QCOMPARE(importButton(&window)->text(), QStringLiteral("Import 0 movements"));

        for (const char* file : allFormats) {
            chosen_ << fixture(file);
        }
        QTest::mouseClick(child<QPushButton>(&window, "btnChooseFiles"), Qt::LeftButton);
        auto* files = child<QTableWidget>(&window, "tblFiles");
        QCOMPARE(files->rowCount(), 14);
        QCOMPARE(files->item(0, 0)->text(), QStringLiteral("kraken_ledgers_2019.csv"));
        QCOMPARE(files->item(0, 1)->text(), QStringLiteral("Kraken ledgers.csv"));
        QCOMPARE(files->item(10, 1)->text(), QStringLiteral("Coinbase transaction history (older header)"));
        QCOMPARE(model->rowCount(), static_cast<int>(window.preview().rows.size()));
        const int movements = window.preview().movementCount();
        QVERIFY(movements > 0);
        QCOMPARE(importButton(&window)->text(), QStringLiteral("Import %1 movements").arg(movements));
        QVERIFY(child<QLabel>(&window, "lblTotals")
                    ->text()
                    .startsWith(QStringLiteral("%1 rows: %2 new, ")
                                    .arg(model->rowCount())
                                    .arg(window.preview().count(TImportStatus::New))));
        // The note about Kraken's trades.csv is not shown: the ledger is among the files.
        QVERIFY(child<QLabel>(&window, "lblNotes")->isHidden());
        const int swap = rowOf(model, "kraken_ledgers_2019.csv", 10);
        QVERIFY(swap >= 0);
        QCOMPARE(model->data(model->index(swap, TImportRowsModel::colStatus), Qt::DisplayRole).toString(),
                 QStringLiteral("needs a price: the money value of 0.2994 ETH on 2019-06-01"));
        QCOMPARE(model->data(model->index(swap, TImportRowsModel::colDate), Qt::DisplayRole).toString(),
                 QStringLiteral("2019-06-01 14:00:00"));
        saveShot(&window, "import-all-formats");
    }

    void aTypedValueLetsATradeIn() {
        TfImportExchange window(book());
        window.show();
        window.setFiles({fixture("kraken_trades.csv")});
        QVERIFY(!child<QLabel>(&window, "lblNotes")->isHidden());
        auto* model = qobject_cast<TImportRowsModel*>(child<QTableView>(&window, "tblRows")->model());
        const int row = rowOf(model, "kraken_trades.csv", 5);
        const QModelIndex value = model->index(row, TImportRowsModel::colValue);
        QVERIFY(model->flags(value) & Qt::ItemIsEditable);
        QVERIFY(!(model->flags(model->index(0, TImportRowsModel::colValue)) & Qt::ItemIsEditable));
        QCOMPARE(importButton(&window)->text(), QStringLiteral("Import 2 movements"));
        QVERIFY(!model->setData(value, QStringLiteral("lots"), Qt::EditRole));
        QVERIFY(model->setData(value, QStringLiteral("1000,5"), Qt::EditRole));
        QTRY_COMPARE(importButton(&window)->text(), QStringLiteral("Import 4 movements"));
        QCOMPARE(window.preview().rows[static_cast<size_t>(row)].status, TImportStatus::New);
        QCOMPARE(model->data(model->index(row, TImportRowsModel::colValue), Qt::DisplayRole).toString(),
                 QStringLiteral("1000.50"));
        saveShot(&window, "import-kraken-trades");
        // Emptied again, the row waits again.
        QVERIFY(model->setData(model->index(row, TImportRowsModel::colValue), QString(), Qt::EditRole));
        QTRY_COMPARE(importButton(&window)->text(), QStringLiteral("Import 2 movements"));
    }

    void aCoinCanBeKeptInTheUsersOwnWallet() {
        TWallet mine;
        mine.wallet_pk = QStringLiteral("bc1-mine");
        mine.wallet_name = QStringLiteral("Cold storage");
        mine.wallet_crypto = 1;
        book().wallets().Save(mine);
        TfImportExchange window(book());
        window.show();
        window.setFiles({fixture("generic.csv")});
        auto* wallets = child<QTableWidget>(&window, "tblWallets");
        QCOMPARE(wallets->rowCount(), 2); // BTC and ETH at "generic"
        auto* btc = child<QComboBox>(&window, "cmbWallet_generic:BTC");
        QCOMPARE(btc->itemText(0), QStringLiteral("generic:BTC (a new wallet)"));
        QCOMPARE(btc->itemText(1), QStringLiteral("Cold storage (bc1-mine)"));
        QCOMPARE(child<QComboBox>(&window, "cmbWallet_generic:ETH")->count(), 1);
        btc->setCurrentIndex(1);
        QCOMPARE(window.preview().rows[0].movements[0].move_wallet_input, QStringLiteral("bc1-mine"));
        QCOMPARE(window.preview().newWallets.size(), size_t(1)); // generic:ETH only
        saveShot(&window, "import-generic");
    }

    void importAsksBeforeAddingCoinsThenStoresOnce() {
        TfImportExchange window(book());
        window.show();
        window.setFiles({fixture("coinbase.csv")});
        QCOMPARE(window.preview().newCoins.size(), size_t(1)); // SOL
        const int movements = window.preview().movementCount();

        TMessageBoxSpy boxes(QMessageBox::No);
        QTest::mouseClick(importButton(&window), Qt::LeftButton);
        QCOMPARE(boxes.texts(),
                 QStringList{QStringLiteral("These coins are not in the catalog: Solana (SOL).\n\nAdd "
                                            "them to the catalog and import?")});
        QCOMPARE(count(book().db(), "moves"), 0);

        boxes.answerWith(QMessageBox::Yes);
        QTest::mouseClick(importButton(&window), Qt::LeftButton);
        QCOMPARE(count(book().db(), "moves"), movements);
        QCOMPARE(window.importedMovements(), movements);
        QCOMPARE(importButton(&window)->text(), QStringLiteral("Import 0 movements"));
        QVERIFY(!importButton(&window)->isEnabled());
        QCOMPARE(window.preview().count(TImportStatus::AlreadyImported), 5);
        QVERIFY(book().fifo().Sums(QStringLiteral("coinbase:SOL")).balance > 1.99);
        saveShot(&window, "import-coinbase-done");
    }

    void anUnreadableFileIsRefusedAndTheShownFilesStay() {
        TfImportExchange window(book());
        window.show();
        window.setFiles({fixture("bitpanda.csv")});
        const size_t rows = window.preview().rows.size();
        TMessageBoxSpy boxes;
        window.setFiles({fixture("generic.csv"), fixture("kraken_malformed.csv")});
        QCOMPARE(boxes.errors(),
                 QStringList{fixture("kraken_malformed.csv") +
                             QStringLiteral(", line 3: \"0.0O25\" in the column \"amount\" is not a "
                                            "number.")});
        QCOMPARE(window.preview().rows.size(), rows);
        QCOMPARE(child<QTableWidget>(&window, "tblFiles")->item(0, 0)->text(),
                 QStringLiteral("bitpanda.csv"));
    }

    void theFormatCanBeForced() {
        TfImportExchange window(book());
        window.show();
        window.setFiles({fixture("generic.csv")});
        auto* format = child<QComboBox>(&window, "cmbFormat");
        TMessageBoxSpy boxes;
        format->setCurrentIndex(format->findData(QStringLiteral("bitpanda")));
        QCOMPARE(boxes.errors().size(), 1); // a generic file has no Bitpanda header
        format->setCurrentIndex(format->findData(QStringLiteral("generic")));
        QCOMPARE(window.preview().rows.size(), size_t(6));
    }

    void openedFromTheMainWindowAndFromTheSettings() {
        Tmainform::aboutBoxAtStart = false;
        Tmainform form(book());
        form.resize(1555, 812);
        form.show();
        auto* button = child<TMetroButton>(&form, "btnImportExchange");
        QCOMPARE(button->geometry(), QRect(774, 0, 129, 98));
        QCOMPARE(button->text(), QStringLiteral("Import"));
        QVERIFY(!button->icon().isNull());
        saveShot(&form, "import-mainform");
        QString title;
        answerNextModal([&title](QWidget* w) { title = w->windowTitle(); });
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(lastModalAnswered());
        QCOMPARE(title, QStringLiteral("Import from an exchange"));

        TfSettings settings(book());
        settings.show();
        saveShot(&settings, "import-settings");
        title.clear();
        answerNextModal([&title](QWidget* w) { title = w->windowTitle(); });
        QTest::mouseClick(child<QToolButton>(&settings, "btnImportExchange"), Qt::LeftButton);
        QVERIFY(lastModalAnswered());
        QCOMPARE(title, QStringLiteral("Import from an exchange"));
    }

private:
    TBook& book() { return dir_->book(); }
    std::unique_ptr<TGuiTestDir> dir_;
    QStringList chosen_;
};

QTEST_MAIN(ImportExchangeTest)
#include "tst_importexchange.moc"
