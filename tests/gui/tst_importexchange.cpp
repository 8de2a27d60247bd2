/*
 * Runs the exchange import window from choosing files to stored movements. Files, either fixtures
 * or small ones written on the spot, are turned into a preview; the table model shows its rows,
 * and typed values, wallet choices and answers about a deposit's origin change it before the
 * import button writes to the book. The tests compare the preview, the texts on screen and the
 * database, and also check that refused input leaves the earlier state in place. Modal questions
 * are answered by handlers that must be set up before the click that opens them.
 */
#include "app/datetime.h"
#include "app/mainform.h"
#include "dialogs/importexchange.h"
#include "dialogs/importrowsmodel.h"
#include "helpers/guitest.h"
#include "settings/fsettings.h"
#include "widgets/metrobutton.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QtTest>

#include <memory>

namespace {

// The macro is joined to the folder name when compiling, so it has to expand to a string literal.
QString fixture(const char* name) {
    return QStringLiteral(TALLVEX_TEST_DATA "/importers/") + QLatin1String(name);
}

// The order counts: the test that loads them all expects 14 files, the 2019 ledger in row 0 and
// the older Coinbase header in row 10.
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

// A count(*) query returns one row even for an empty table, so field 0 can be read without
// checking for the end. The table name is pasted into the SQL, so pass only literals.
int count(TDatabaseConnector& db, const char* table) {
    return static_cast<int>(
        db.openQuery(QStringLiteral("select count(*) from ") + QLatin1String(table)).field(0).asInteger());
}

// With TALLVEX_SCREENSHOTS set to a folder, the window is saved there to be looked at.
void saveShot(QWidget* w, const char* name) {
    const QString folder = qEnvironmentVariable("TALLVEX_SCREENSHOTS");
    // With the variable unset nothing is saved. The folder has to exist already, since saving a
    // picture does not create it.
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
    // Callers that build an index from the result should rule out -1 first, as that index would be
    // invalid.
    return -1;
}

// A file of the generic format holding the given rows under its header.
QString genericFile(const QString& folder, const char* name, const QByteArray& rows) {
    const QString path = folder + QLatin1Char('/') + QLatin1String(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        // The function returns a value, so QVERIFY, which returns without one, cannot be used
        // here; the run is aborted instead.
        qFatal("cannot write %s", qPrintable(path));
    }
    // There are twelve columns, so each row passed in needs eleven commas, with empty fields kept,
    // and its own line end.
    file.write("Date,Sent Amount,Sent Currency,Received Amount,Received Currency,Fee Amount,Fee "
               "Currency,Net Worth Amount,Net Worth Currency,Label,Description,TxHash\n" +
               rows);
    // The local QFile closes on return, which flushes the rows to disk before the window opens the
    // path.
    return path;
}

// Two deposits that no withdrawal explains: 0.1 ETH, then 0.01 BTC a day later.
const QByteArray twoDeposits = "2023-05-06 10:00:00,,,0.1,ETH,,,,,,from elsewhere,0xdef\n"
                               "2023-05-07 10:00:00,,,0.01,BTC,,,,,,from elsewhere,0xbee\n";

// Every stored movement as "type out>in coins money yyyy-MM-dd hh:mm", in replay order.
QStringList storedMoves(TDatabaseConnector& db) {
    QStringList moves;
    // Ordering by moment and then id keeps movements of the same moment in the order they were
    // stored, such as a purchase at cost 0 followed by its transfer.
    for (TResultSet r = db.openQuery(
             QStringLiteral("select move_type, move_wallet_output, move_wallet_input, move_input_cryptos, "
                            "move_cefi_output, move_datetime from moves order by move_datetime, move_id"));
         !r.eof(); r.next()) {
        // Both wallets go into one arg call, so a percent sign in the first is not taken as the
        // place for the second. An unused wallet leaves its side of the ">" empty, as in "0
        // >outside:ETH 0.1 0 ..." for a purchase.
        moves << QStringLiteral("%1 %2>%3 %4 %5 %6")
                     .arg(r.field(0).asInteger())
                     .arg(r.field(1).asString(), r.field(2).asString())
                     .arg(r.field(3).asFloat())
                     .arg(r.field(4).asFloat())
                     .arg(dayCountToDateTime(r.field(5).asFloat())
                              .toString(QStringLiteral("yyyy-MM-dd hh:mm")));
    }
    return moves;
}

// The text is read through the model's display role, so it is what the user sees in the grid and
// not the status value behind it.
QString statusOf(const TImportRowsModel* model, int row) {
    return model->data(model->index(row, TImportRowsModel::colStatus), Qt::DisplayRole).toString();
}

// What the user answers in "Where did it come from?": the origin's place in its list and, when
// it asks for them, the purchase's moment and cost or the wallet sent from.
struct TOriginAnswer {
    // Positions as the rows of the data table use them: 0 cost not known, 1 bought elsewhere, 2
    // from an own wallet, 3 and 4 the two kinds of income, 5 left out.
    int origin = 0;
    // Left invalid, the dialog's own moment is not touched; the purchase is then dated when the
    // coins arrived.
    QDateTime boughtAt;
    QString cost;
    QString wallet;
};

void answerOrigin(const TOriginAnswer& answer, QString* title = nullptr) {
    // The handler runs after this function has returned, so the answer is copied, while title is
    // only a pointer: the caller's string must live until the dialog has been answered.
    answerNextModal([answer, title](QWidget* w) {
        if (title != nullptr) {
            *title = w->windowTitle();
        }
        // The origin is set first, because the remaining fields only give details of that choice.
        child<QComboBox>(w, "cmbOrigin")->setCurrentIndex(answer.origin);
        if (answer.boughtAt.isValid()) {
            child<QDateTimeEdit>(w, "dtBoughtAt")->setDateTime(answer.boughtAt);
        }
        // Set even when empty, which clears a cost the dialog may have brought along from an
        // earlier choice.
        child<QLineEdit>(w, "edtCost")->setText(answer.cost);
        if (!answer.wallet.isEmpty()) {
            auto* wallets = child<QComboBox>(w, "cmbFromWallet");
            // The wallet is looked up by its key, stored as item data, and not by the text
            // displayed. An unknown key gives -1, which means no selection.
            wallets->setCurrentIndex(wallets->findData(answer.wallet));
        }
        // Pressing the real button runs the dialog's own checks, so a bad answer is refused here
        // as it would be for a user.
        w->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
}

} // namespace

// Makes the struct storable in a QVariant, which is how Qt Test carries the values of a data
// column. The macro has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(TOriginAnswer)

class ImportExchangeTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each test gets a book of its own in a new directory, as several of them count all stored
    // movements.
    void init() {
        dir_ = std::make_unique<TGuiTestDir>(QByteArray("useMarketSync=false\n"));
        // Replaces the file picker by a static hook, so no system dialog opens. The lambda reads
        // chosen_ at the time of the click, and the test object it captures outlives each window.
        TfImportExchange::chooseFiles = [this](QWidget*) { return chosen_; };
    }
    void cleanup() { dir_.reset(); }

    void everyFormatIsShownWithItsRowsAndTotals() {
        TfImportExchange window(book());
        window.resize(1500, 900);
        window.show();
        auto* model = qobject_cast<TImportRowsModel*>(child<QTableView>(&window, "tblRows")->model());
        // Attached while the model is still empty, so that the loading of the files is watched as
        // well; a model that breaks Qt's rules fails the test.
        QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QVERIFY(!importButton(&window)->isEnabled());
        QCOMPARE(importButton(&window)->text(), QStringLiteral("Import 0 movements"));

        for (const char* file : allFormats) {
            chosen_ << fixture(file);
        }
        // Goes through the button and the replaced picker, whereas the other tests hand their
        // files to setFiles directly.
        QTest::mouseClick(child<QPushButton>(&window, "btnChooseFiles"), Qt::LeftButton);
        auto* files = child<QTableWidget>(&window, "tblFiles");
        QCOMPARE(files->rowCount(), 14);
        QCOMPARE(files->item(0, 0)->text(), QStringLiteral("kraken_ledgers_2019.csv"));
        QCOMPARE(files->item(0, 1)->text(), QStringLiteral("Kraken ledgers.csv"));
        QCOMPARE(files->item(10, 1)->text(), QStringLiteral("Coinbase transaction history (older header)"));
        // Each row of the preview has a row in the grid, including those that bring no movement.
        QCOMPARE(model->rowCount(), static_cast<int>(window.preview().rows.size()));
        // Counted from the preview, so the button's text is compared with the data behind it and
        // not with a number that changes with the fixtures.
        const int movements = window.preview().movementCount();
        QVERIFY(movements > 0);
        QCOMPARE(importButton(&window)->text(), QStringLiteral("Import %1 movements").arg(movements));
        // Only the start of the line is compared; the counts of the other statuses come after it.
        QVERIFY(child<QLabel>(&window, "lblTotals")
                    ->text()
                    .startsWith(QStringLiteral("%1 rows: %2 new, ")
                                    .arg(model->rowCount())
                                    .arg(window.preview().count(TImportStatus::New))));
        // The note about Kraken's trades.csv is not shown: the ledger is among the files.
        QVERIFY(child<QLabel>(&window, "lblNotes")->isHidden());
        // Found by file and line, because its position in the grid depends on the other files
        // loaded.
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
        // Here the trades file is loaded without a ledger, so the note appears that stays hidden
        // when both are present.
        QVERIFY(!child<QLabel>(&window, "lblNotes")->isHidden());
        auto* model = qobject_cast<TImportRowsModel*>(child<QTableView>(&window, "tblRows")->model());
        const int row = rowOf(model, "kraken_trades.csv", 5);
        const QModelIndex value = model->index(row, TImportRowsModel::colValue);
        QVERIFY(model->flags(value) & Qt::ItemIsEditable);
        // The value can be typed only where a row takes one; row 0 shows that the column as a
        // whole is not open.
        QVERIFY(!(model->flags(model->index(0, TImportRowsModel::colValue)) & Qt::ItemIsEditable));
        QCOMPARE(importButton(&window)->text(), QStringLiteral("Import 2 movements"));
        // Text that is no number is refused by setData and changes nothing.
        QVERIFY(!model->setData(value, QStringLiteral("lots"), Qt::EditRole));
        // A comma is accepted as the decimal sign: "1000,5" is shown as 1000.50 below.
        QVERIFY(model->setData(value, QStringLiteral("1000,5"), Qt::EditRole));
        // The count is polled because the preview may be renewed only after setData has returned.
        // The priced row adds two movements, from 2 to 4.
        QTRY_COMPARE(importButton(&window)->text(), QStringLiteral("Import 4 movements"));
        QCOMPARE(window.preview().rows[static_cast<size_t>(row)].status, TImportStatus::New);
        // The index is built anew, since one obtained before the rows were rebuilt need not be
        // valid any longer.
        QCOMPARE(model->data(model->index(row, TImportRowsModel::colValue), Qt::DisplayRole).toString(),
                 QStringLiteral("1000.50"));
        saveShot(&window, "import-kraken-trades");
        // Emptied again, the row waits again.
        QVERIFY(model->setData(model->index(row, TImportRowsModel::colValue), QString(), Qt::EditRole));
        // Back from 4 to 2, so the typed value is not remembered once it has been cleared.
        QTRY_COMPARE(importButton(&window)->text(), QStringLiteral("Import 2 movements"));
    }

    void aCoinCanBeKeptInTheUsersOwnWallet() {
        TWallet mine;
        mine.wallet_pk = QStringLiteral("bc1-mine");
        mine.wallet_name = QStringLiteral("Cold storage");
        mine.wallet_crypto = 1;
        // The wallet is stored before the window opens, so it is there when the choices for each
        // coin are listed.
        book().wallets().Save(mine);
        TfImportExchange window(book());
        window.show();
        window.setFiles({fixture("generic.csv")});
        auto* wallets = child<QTableWidget>(&window, "tblWallets");
        QCOMPARE(wallets->rowCount(), 3); // ADA (a reward), BTC and ETH at "generic"
        // The object name of each list is made of a fixed prefix and the wallet key, which is the
        // exchange and the coin.
        auto* btc = child<QComboBox>(&window, "cmbWallet_generic:BTC");
        QCOMPARE(btc->itemText(0), QStringLiteral("generic:BTC (a new wallet)"));
        QCOMPARE(btc->itemText(1), QStringLiteral("Cold storage (bc1-mine)"));
        // The user's wallet holds BTC, so it is not offered for ETH, where the new wallet is the
        // only entry.
        QCOMPARE(child<QComboBox>(&window, "cmbWallet_generic:ETH")->count(), 1);
        btc->setCurrentIndex(1);
        // The preview follows the choice at once, before anything is imported.
        QCOMPARE(window.preview().rows[0].movements[0].move_wallet_input, QStringLiteral("bc1-mine"));
        QStringList registered;
        for (const TNewWallet& w : window.preview().newWallets) {
            registered << w.key;
        }
        // Sorted so that the comparison does not depend on the order in which the preview lists
        // its new wallets.
        registered.sort();
        // Not generic:BTC; the ETH withdrawn to and deposited from outside go through outside:ETH.
        QCOMPARE(registered, (QStringList{QStringLiteral("generic:ADA"), QStringLiteral("generic:ETH"),
                                          QStringLiteral("outside:ETH")}));
        saveShot(&window, "import-generic");
    }

    void importAsksBeforeAddingCoinsThenStoresOnce() {
        TfImportExchange window(book());
        window.show();
        window.setFiles({fixture("coinbase.csv")});
        QCOMPARE(window.preview().newCoins.size(), size_t(1)); // SOL
        // Remembered before the import, because the preview counts 0 movements afterwards.
        const int movements = window.preview().movementCount();

        // The first answer is No: the import must stop before anything is written, both coins and
        // movements.
        TMessageBoxSpy boxes(QMessageBox::No);
        QTest::mouseClick(importButton(&window), Qt::LeftButton);
        QCOMPARE(boxes.texts(),
                 QStringList{QStringLiteral("These coins are not in the catalog: Solana (SOL).\n\nAdd "
                                            "them to the catalog and import?")});
        QCOMPARE(count(book().db(), "moves"), 0);

        // The same spy now says yes, and a second click runs the import from the unchanged
        // preview.
        boxes.answerWith(QMessageBox::Yes);
        QTest::mouseClick(importButton(&window), Qt::LeftButton);
        QCOMPARE(count(book().db(), "moves"), movements);
        QCOMPARE(window.importedMovements(), movements);
        // After the import the preview is worked out again against the book, so the same rows are
        // recognized and none is left to import.
        QCOMPARE(importButton(&window)->text(), QStringLiteral("Import 0 movements"));
        QVERIFY(!importButton(&window)->isEnabled());
        QCOMPARE(window.preview().count(TImportStatus::AlreadyImported), 6); // with the staking income
        // A lower bound is enough for a balance added up in floating point; an exact comparison
        // could fail on rounding.
        QVERIFY(book().fifo().Sums(QStringLiteral("coinbase:SOL")).balance > 1.99);
        saveShot(&window, "import-coinbase-done");
    }

    void anUnreadableFileIsRefusedAndTheShownFilesStay() {
        TfImportExchange window(book());
        window.show();
        window.setFiles({fixture("bitpanda.csv")});
        const size_t rows = window.preview().rows.size();
        TMessageBoxSpy boxes;
        // The readable file comes first, to show that files are taken together or not at all:
        // generic.csv must not replace what is shown when the file after it fails.
        window.setFiles({fixture("generic.csv"), fixture("kraken_malformed.csv")});
        QCOMPARE(boxes.errors(),
                 QStringList{fixture("kraken_malformed.csv") +
                             QStringLiteral(", line 3: \"0.0O25\" in the column \"amount\" is not a "
                                            "number.")});
        // The earlier preview and file list are both still there, so the error costs the user
        // nothing already loaded.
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
        // The format is chosen by its key in the item data, so the test does not depend on the
        // order or wording of the list.
        format->setCurrentIndex(format->findData(QStringLiteral("bitpanda")));
        QCOMPARE(boxes.errors().size(), 1); // a generic file has no Bitpanda header
        format->setCurrentIndex(format->findData(QStringLiteral("generic")));
        // Forcing the right format reads the same file again and gives its six rows, so the failed
        // attempt did not lose the chosen file.
        QCOMPARE(window.preview().rows.size(), size_t(6));
    }

    void aDepositFromOutsideBecomesWhatTheUserChooses_data() {
        // The struct can be a column only because it was declared as a metatype above.
        QTest::addColumn<TOriginAnswer>("answer");
        QTest::addColumn<QString>("typedValue"); // when the choice then needs a price
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QStringList>("stored"); // "@" stands for the moment of the deposit
        // Two movements result: a purchase at cost 0 in the outside wallet and a transfer to the
        // exchange, both at the moment of the deposit.
        QTest::newRow("cost not known")
            << TOriginAnswer{0, {}, {}, {}} << QString()
            << QStringLiteral("from outside — choose · new: bought elsewhere, cost not "
                              "known (counted as 0 until you give it)")
            << QStringList{QStringLiteral("0 >outside:ETH 0.1 0 @"),
                           QStringLiteral("1 outside:ETH>generic:ETH 0.1 0 @")};
        // The purchase carries its own date and cost, "150,5" being read as 150.5, while the
        // transfer keeps the moment of the deposit.
        QTest::newRow("bought elsewhere at a cost")
            << TOriginAnswer{1, QDateTime(QDate(2023, 1, 2), QTime(9, 30)), QStringLiteral("150,5"), {}}
            << QString() << QStringLiteral("from outside — choose · new: bought elsewhere")
            << QStringList{QStringLiteral("0 >outside:ETH 0.1 150.5 2023-01-02 09:30"),
                           QStringLiteral("1 outside:ETH>generic:ETH 0.1 0 @")};
        // No moment is given, so the purchase falls on the arrival, and the status no longer warns
        // about an unknown cost.
        QTest::newRow("bought elsewhere when it arrived, cost known")
            << TOriginAnswer{1, {}, QStringLiteral("99"), {}} << QString()
            << QStringLiteral("from outside — choose · new: bought elsewhere")
            << QStringList{QStringLiteral("0 >outside:ETH 0.1 99 @"),
                           QStringLiteral("1 outside:ETH>generic:ETH 0.1 0 @")};
        // The coins are already in the book under eth-cold, so a single transfer is stored and no
        // purchase.
        QTest::newRow("from my wallet") << TOriginAnswer{2, {}, {}, QStringLiteral("eth-cold")} << QString()
                                        << QStringLiteral("from outside — choose · new: sent from eth-cold")
                                        << QStringList{QStringLiteral("1 eth-cold>generic:ETH 0.1 0 @")};
        // Income needs a money value at the moment of arrival, so this row first waits for the
        // typed 210. It is stored directly in the exchange's wallet, without passing through the
        // outside one.
        QTest::newRow("income, savings base")
            << TOriginAnswer{3, {}, {}, {}} << QStringLiteral("210")
            << QStringLiteral("from outside — choose · new: received as income")
            << QStringList{QStringLiteral("3 >generic:ETH 0.1 210 @")};
        // Differs from the row before in the movement type, 4 instead of 3, and its value is typed
        // with a decimal comma.
        QTest::newRow("income, general base")
            << TOriginAnswer{4, {}, {}, {}} << QStringLiteral("12,25")
            << QStringLiteral("from outside — choose · new: received as income")
            << QStringList{QStringLiteral("4 >generic:ETH 0.1 12.25 @")};
        // Nothing is stored for the deposit, so only the earlier purchase is expected in the book.
        QTest::newRow("left out") << TOriginAnswer{5, {}, {}, {}} << QString()
                                  << QStringLiteral("from outside — choose · skipped: a deposit from "
                                                    "outside, left out")
                                  << QStringList();
    }

    void aDepositFromOutsideBecomesWhatTheUserChooses() {
        QFETCH(TOriginAnswer, answer);
        QFETCH(QString, typedValue);
        QFETCH(QString, reason);
        QFETCH(QStringList, stored);
        // A wallet of the coin, with coins bought before, that the deposit may have come from.
        int eth = 0;
        for (const auto& c : book().cryptos().List()) {
            // The coin's id is looked up by its short name, so the test does not rely on the
            // catalog's numbering.
            eth = c->crypto_short == QLatin1String("ETH") ? c->crypto_id : eth;
        }
        QVERIFY(eth > 0);
        TWallet cold;
        cold.wallet_pk = QStringLiteral("eth-cold");
        cold.wallet_name = QStringLiteral("Cold ETH");
        cold.wallet_crypto = eth;
        book().wallets().Save(cold);
        TMovement bought;
        bought.move_type = TMovement::Buy;
        // Earlier than the deposit of May 2023 and for 1 ETH, so the wallet holds enough to have
        // sent the 0.1.
        bought.move_datetime = dateTimeToDayCount(QDateTime(QDate(2023, 1, 1), QTime(0, 0)));
        bought.move_wallet_input = cold.wallet_pk;
        bought.move_input_cryptos = 1;
        bought.move_cefi_output = 100;
        book().saveMovement(bought);

        TfImportExchange window(book());
        window.show();
        window.setFiles({genericFile(dir_->path(), "deposit.csv",
                                     "2023-05-06 10:00:00,,,0.1,ETH,,,,,,from elsewhere,0xdef\n")});
        auto* model = qobject_cast<TImportRowsModel*>(child<QTableView>(&window, "tblRows")->model());
        auto* outside = child<QLabel>(&window, "lblOutside");
        auto* origin = child<QPushButton>(&window, "btnDepositOrigin");
        QCOMPARE(outside->text(),
                 QStringLiteral(
                     "1 deposit from outside is counted as bought at cost 0: choose where it came from"));
        QVERIFY(!outside->isHidden());
        QVERIFY(!origin->isHidden());
        QVERIFY(!origin->isEnabled()); // no row chosen yet
        // Cut to 16 characters, "yyyy-MM-dd hh:mm", the form storedMoves uses. It stands in for
        // the "@" of the expected lines.
        const QString arrived =
            model->data(model->index(0, TImportRowsModel::colDate), Qt::DisplayRole).toString().left(16);

        // The question is about the current row, so one must be selected before the button can be
        // used.
        child<QTableView>(&window, "tblRows")->setCurrentIndex(model->index(0, TImportRowsModel::colKind));
        QVERIFY(origin->isEnabled());
        QString title;
        answerOrigin(answer, &title);
        // Returns after the dialog has been answered; the check after it makes sure that the
        // dialog did open.
        QTest::mouseClick(origin, Qt::LeftButton);
        QVERIFY(lastModalAnswered());
        QCOMPARE(title, QStringLiteral("Where did it come from?"));
        // Only the income rows give a typed value. They must first ask for a price and become new
        // once it is set.
        if (!typedValue.isEmpty()) {
            QCOMPARE(window.preview().rows[0].status, TImportStatus::NeedsPrice);
            QCOMPARE(statusOf(model, 0), QStringLiteral("from outside — choose · needs a price: the money "
                                                        "value of 0.10 ETH on 2023-05-06"));
            QVERIFY(model->setData(model->index(0, TImportRowsModel::colValue), typedValue, Qt::EditRole));
            QTRY_COMPARE(window.preview().rows[0].status, TImportStatus::New);
        }
        QCOMPARE(statusOf(model, 0), reason);
        // Only "cost not known" keeps the row counted at cost 0.
        QCOMPARE(outside->isHidden(), answer.origin != 0);

        // Yes is prepared for any question the import may ask; the check below makes sure that
        // none of the boxes was an error.
        TMessageBoxSpy boxes(QMessageBox::Yes);
        QTest::mouseClick(importButton(&window), Qt::LeftButton);
        QCOMPARE(boxes.errors(), QStringList());
        stored.replaceInStrings(QStringLiteral("@"), arrived);
        // The purchase made for eth-cold is the earliest movement, so it comes first in the order
        // storedMoves returns.
        stored.prepend(QStringLiteral("0 >eth-cold 1 100 2023-01-01 00:00")); // bought before
        QCOMPARE(storedMoves(book().db()), stored);
        // A deposit left out stays skipped and is never imported; the other choices must be
        // recognized as done after the import.
        if (window.preview().count(TImportStatus::Skipped) == 0) {
            QCOMPARE(window.preview().count(TImportStatus::AlreadyImported), 1);
        }
    }

    void choicesStayUntilOneIsRefused() {
        TfImportExchange window(book());
        window.resize(1366, 768);
        window.show();
        const QString file = genericFile(dir_->path(), "deposits.csv", twoDeposits);
        window.setFiles({file});
        auto* model = qobject_cast<TImportRowsModel*>(child<QTableView>(&window, "tblRows")->model());
        auto* grid = child<QTableView>(&window, "tblRows");
        auto* outside = child<QLabel>(&window, "lblOutside");
        QCOMPARE(outside->text(), QStringLiteral("2 deposits from outside are counted as bought at cost 0: "
                                                 "choose where they came from"));
        // Orange marks a row whose origin is still open. Once it is chosen, the same cell turns
        // green.
        QCOMPARE(model->data(model->index(0, TImportRowsModel::colStatus), Qt::ForegroundRole),
                 QVariant(QColor(255, 160, 90)));
        saveShot(&window, "import-deposits-outside");

        // A double click on the row asks as the button does.
        answerOrigin({1, QDateTime(QDate(2023, 4, 1), QTime(12, 0)), QStringLiteral("180"), {}});
        const QRect eth = grid->visualRect(model->index(0, TImportRowsModel::colKind));
        // A plain click first makes the row current, then the double click asks about it.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, eth.center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, eth.center());
        QVERIFY(lastModalAnswered());
        QCOMPARE(window.preview().rows[0].movements[0].move_cefi_output, 180.0);
        QCOMPARE(outside->text(),
                 QStringLiteral(
                     "1 deposit from outside is counted as bought at cost 0: choose where it came from"));
        QCOMPARE(model->data(model->index(0, TImportRowsModel::colStatus), Qt::ForegroundRole),
                 QVariant(QColor(140, 230, 140)));

        // A purchase after the coins arrived is refused with the row named; the BTC row stays
        // at cost 0, the ETH row keeps its choice, and nothing is stored.
        TMessageBoxSpy boxes;
        grid->setCurrentIndex(model->index(1, TImportRowsModel::colKind));
        // One day after the BTC arrived on 2023-05-07, which makes a purchase at this moment
        // impossible.
        const QDateTime late(QDate(2023, 5, 8), QTime(9, 0));
        answerOrigin({1, late, QStringLiteral("300"), {}});
        QTest::mouseClick(child<QPushButton>(&window, "btnDepositOrigin"), Qt::LeftButton);
        QVERIFY(lastModalAnswered());
        QCOMPARE(boxes.errors(),
                 QStringList{file + QStringLiteral(", line 3: the coins deposited cannot be bought after "
                                                   "they arrived (%1).")
                                        .arg(late.toString(Qt::ISODate))});
        // The refused answer leaves the BTC row as it was, and the ETH row keeps its 180: one bad
        // choice must not undo the others.
        QCOMPARE(window.preview().rows[1].movements[0].move_cefi_output, 0.0);
        QCOMPARE(window.preview().rows[0].movements[0].move_cefi_output, 180.0);
        QCOMPARE(outside->text(),
                 QStringLiteral(
                     "1 deposit from outside is counted as bought at cost 0: choose where it came from"));
        QCOMPARE(count(book().db(), "moves"), 0);

        // The dialog opens on the choice made; a cost that is no amount keeps it open.
        boxes.clear();
        grid->setCurrentIndex(model->index(0, TImportRowsModel::colKind));
        // Starts at a value that no choice has, so a handler that never ran could not pass as
        // origin 1.
        int shownOrigin = -1;
        QString shownCost;
        answerNextModal([&](QWidget* w) {
            shownOrigin = child<QComboBox>(w, "cmbOrigin")->currentIndex();
            shownCost = child<QLineEdit>(w, "edtCost")->text();
            saveShot(w, "import-deposit-origin");
            // The values shown are read before this line overwrites the cost.
            child<QLineEdit>(w, "edtCost")->setText(QStringLiteral("-5"));
            w->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
            // The dialog must still be open after OK, with the error reported and the earlier cost
            // of 180 kept in the preview.
            QVERIFY(w->isVisible());
        });
        QTest::mouseClick(child<QPushButton>(&window, "btnDepositOrigin"), Qt::LeftButton);
        QVERIFY(lastModalAnswered());
        QCOMPARE(shownOrigin, 1);
        QCOMPARE(shownCost, QStringLiteral("180.00"));
        QCOMPARE(boxes.errors(), QStringList{QStringLiteral("The cost \"-5\" is not an amount of money.")});
        QCOMPARE(window.preview().rows[0].movements[0].move_cefi_output, 180.0);

        // Both chosen: the line goes, and the choices survive the preview the import brings.
        answerOrigin({5, {}, {}, {}});
        grid->setCurrentIndex(model->index(1, TImportRowsModel::colKind));
        QTest::mouseClick(child<QPushButton>(&window, "btnDepositOrigin"), Qt::LeftButton);
        QVERIFY(lastModalAnswered());
        QVERIFY(outside->isHidden());
        boxes.answerWith(QMessageBox::Yes);
        QTest::mouseClick(importButton(&window), Qt::LeftButton);
        // Both belong to the ETH deposit, its purchase and its transfer; the BTC row adds none.
        QCOMPARE(count(book().db(), "moves"), 2);
        QCOMPARE(window.preview().rows[0].status, TImportStatus::AlreadyImported);
        QCOMPARE(window.preview().rows[1].status, TImportStatus::Skipped);
        QVERIFY(outside->isHidden());
    }

    // The question names the deposit by its file and line, whatever the file's name holds: a
    // "%1" in it is no place for the line number.
    void theOriginQuestionNamesTheFileAndLine() {
        TfImportExchange window(book());
        window.show();
        // The name holds both markers, so filling in the question's text must not put the date or
        // the line number into it.
        window.setFiles({genericFile(dir_->path(), "deposit %1 %2.csv",
                                     "2023-05-06 10:00:00,,,0.1,ETH,,,,,,from elsewhere,0xdef\n")});
        auto* model = qobject_cast<TImportRowsModel*>(child<QTableView>(&window, "tblRows")->model());
        const QString arrived =
            model->data(model->index(0, TImportRowsModel::colDate), Qt::DisplayRole).toString();
        child<QTableView>(&window, "tblRows")->setCurrentIndex(model->index(0, TImportRowsModel::colKind));
        QString question;
        // The first label of the dialog is taken as the question, so a label placed before it
        // would break this test.
        answerNextModal([&question](QWidget* w) { question = w->findChildren<QLabel*>().value(0)->text(); });
        QTest::mouseClick(child<QPushButton>(&window, "btnDepositOrigin"), Qt::LeftButton);
        QVERIFY(lastModalAnswered());
        // Joined with + instead of arg, so the expected text does not itself replace the markers
        // in the file name.
        QCOMPARE(question, QStringLiteral("The ETH deposited at Generic on ") + arrived +
                               QStringLiteral(" (deposit %1 %2.csv, line 2)."));
    }

    void aRewardWithoutAValueTakesATypedOne() {
        TfImportExchange window(book());
        window.show();
        window.setFiles(
            {genericFile(dir_->path(), "reward.csv", "2023-05-08 10:00:00,,,5,ADA,,,,,staking,,\n")});
        auto* model = qobject_cast<TImportRowsModel*>(child<QTableView>(&window, "tblRows")->model());
        QCOMPARE(window.preview().rows[0].kind, QStringLiteral("income"));
        QCOMPARE(statusOf(model, 0),
                 QStringLiteral("needs a price: the money value of 5.00 ADA on 2023-05-08"));
        // The row is income by its label and not an unexplained deposit, so the question about the
        // origin is not offered.
        QVERIFY(child<QLabel>(&window, "lblOutside")->isHidden());
        QVERIFY(child<QPushButton>(&window, "btnDepositOrigin")->isHidden());
        QVERIFY(
            model->setData(model->index(0, TImportRowsModel::colValue), QStringLiteral("2,5"), Qt::EditRole));
        QTRY_COMPARE(window.preview().rows[0].status, TImportStatus::New);
        // The typed money ends up in the movement's move_cefi_output, with the decimal comma read
        // as 2.5.
        QCOMPARE(window.preview().rows[0].movements[0].move_cefi_output, 2.5);
        TMessageBoxSpy boxes(QMessageBox::Yes);
        QTest::mouseClick(importButton(&window), Qt::LeftButton);
        QCOMPARE(count(book().db(), "moves"), 1);
    }

    void openedFromTheMainWindowAndFromTheSettings() {
        // Set before the main window is built, as the flag is about its start.
        Tmainform::aboutBoxAtStart = false;
        Tmainform form(book());
        // The button's place checked below is measured at this window size.
        form.resize(1555, 812);
        form.show();
        auto* button = child<TMetroButton>(&form, "btnImportExchange");
        QCOMPARE(button->geometry(), QRect(774, 0, 129, 98));
        QCOMPARE(button->text(), QStringLiteral("Import"));
        QVERIFY(!button->icon().isNull());
        saveShot(&form, "import-mainform");
        QString title;
        // The handler only reads the title, since the test is about which window opens and not
        // about its contents.
        answerNextModal([&title](QWidget* w) { title = w->windowTitle(); });
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(lastModalAnswered());
        QCOMPARE(title, QStringLiteral("Import from an exchange"));

        TfSettings settings(book());
        settings.show();
        saveShot(&settings, "import-settings");
        // Emptied so that the title from the first window cannot satisfy the second check.
        title.clear();
        answerNextModal([&title](QWidget* w) { title = w->windowTitle(); });
        QTest::mouseClick(child<QToolButton>(&settings, "btnImportExchange"), Qt::LeftButton);
        QVERIFY(lastModalAnswered());
        QCOMPARE(title, QStringLiteral("Import from an exchange"));
    }

private:
    // Valid only while a test runs: init creates the directory that owns the book and cleanup
    // destroys it.
    TBook& book() { return dir_->book(); }
    std::unique_ptr<TGuiTestDir> dir_;
    // What the replaced file picker returns. Only the test that loads all formats fills it, and
    // init does not empty it.
    QStringList chosen_;
};

// Supplies main() and the QApplication; the moc include after it is needed for the Q_OBJECT class
// defined here.
QTEST_MAIN(ImportExchangeTest)
#include "tst_importexchange.moc"
