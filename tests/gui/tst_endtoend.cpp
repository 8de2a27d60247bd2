// From the main window: a purchase, then a sale, entered through the movement chooser; the
// history of the wallet then shows the sale's profit.
#include "app/datetime.h"
#include "app/mainform.h"
#include "helpers/guitest.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

namespace {

// Answers the next modal window (a movement dialog) by filling it and pressing "Save".
void fillAndSave(const std::function<void(QWidget*)>& fill) {
    // This must be called before the click that opens the dialog, because that click does not
    // return until the dialog closes. The closure keeps its own copy of fill, as it runs after
    // this function has returned.
    answerNextModal([fill](QWidget* dialog) {
        fill(dialog);
        QPushButton* save = child<QPushButton>(dialog, "btnOk");
        // The click would do nothing on a disabled button, so incomplete input is reported here
        // and not as a missing movement later.
        QVERIFY(save->isEnabled());
        QTest::mouseClick(save, Qt::LeftButton);
    });
}

// The one wallet of these tests, and the clock of a day in May 2026.
void registerLedger(TBook& book) {
    TWallet wallet;
    wallet.wallet_pk = QStringLiteral("bc1-ledger");
    wallet.wallet_name = QStringLiteral("Ledger");
    wallet.wallet_crypto = 1;
    book.wallets().Save(wallet);
    // The fixed day lies after the January and March dates entered below, so none of the movements
    // is in the future.
    setClock([] { return QDateTime(QDate(2026, 5, 1), QTime(10, 0)); });
}

} // namespace

// Both tests nest modal windows: the answer to the chooser runs while the main window's click is
// still in progress, and inside it each movement dialog is answered in turn.
class EndToEndTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The flag is static, so setting it once, before the first main window is built, covers both
    // tests.
    void initTestCase() { Tmainform::aboutBoxAtStart = false; }

    void buyThenSellShowsTheProfitLine() {
        TGuiTestDir dir("useMarketSync=false\n");
        registerLedger(dir.book());

        Tmainform form(dir.book());
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        // Set from inside the answer; without it a chooser that never opened would only show up as
        // missing movements.
        bool chooserSeen = false;
        answerNextModal([&](QWidget* chooser) {
            chooserSeen = true;
            // Each answer is prepared immediately before the button that opens its dialog, so
            // purchase and sale cannot receive each other's input.
            fillAndSave([](QWidget* buy) {
                child<QComboBox>(buy, "walletlist")->setCurrentIndex(0);
                child<QDateTimeEdit>(buy, "dt_dateTime")
                    ->setDateTime(QDateTime(QDate(2026, 1, 10), QTime(9, 30)));
                child<QLineEdit>(buy, "editCefiImport")->setText(QStringLiteral("30000"));
                child<QLineEdit>(buy, "editCefiComision")->setText(QStringLiteral("30"));
                child<QLineEdit>(buy, "editCryptoEarned")->setText(QStringLiteral("0.5"));
            });
            QTest::mouseClick(child<QToolButton>(chooser, "SpeedButton1"), Qt::LeftButton);
            fillAndSave([](QWidget* sell) {
                // The sale dialog names its wallet list walletorigin, where the purchase uses
                // walletlist.
                child<QComboBox>(sell, "walletorigin")->setCurrentIndex(0);
                child<QDateTimeEdit>(sell, "dt_dateTime")
                    ->setDateTime(QDateTime(QDate(2026, 3, 2), QTime(18, 0)));
                child<QLineEdit>(sell, "editCrypto")->setText(QStringLiteral("0.2"));
                child<QLineEdit>(sell, "editComision")->setText(QStringLiteral("12"));
                child<QLineEdit>(sell, "editTotalCefi")->setText(QStringLiteral("15000"));
            });
            QTest::mouseClick(child<QToolButton>(chooser, "SpeedButton3"), Qt::LeftButton);
        });
        // Returns only once the chooser has closed, so the variables captured by reference above
        // are still alive whenever the answer runs.
        QTest::mouseClick(child<QToolButton>(&form, "MetroButton1"), Qt::LeftButton);
        QVERIFY(chooserSeen);
        QCOMPARE(dir.book().movements().List().Count(), 2);

        QTableView* wallets = child<QTableView>(&form, "gridWallets");
        QTableView* history = child<QTableView>(&form, "gridMovements");
        QVERIFY(!wallets->isHidden());
        const QRect cell = wallets->visualRect(wallets->model()->index(0, 0));
        // An item view receives its mouse events on the viewport, and visualRect gives coordinates
        // of that viewport. The click on the wallet's row is what fills the history.
        QTest::mouseClick(wallets->viewport(), Qt::LeftButton, {}, cell.center());
        QAbstractItemModel* lines = history->model();
        QCOMPARE(lines->rowCount(), 2);
        // The amount is the import alone; the commission of 30 is not part of it.
        QCOMPARE(lines->index(0, 1).data().toString(),
                 QString::fromUtf8("Buy 0.50 coins by 30.000,00 \u20AC"));
        // 0.2 of 0.5 coins bought for 30000 carry 12000 of book value: 3000 of profit
        QCOMPARE(lines->index(1, 1).data().toString(),
                 QString::fromUtf8(
                     "Shell 0.20 (value: 12.000,00 \u20AC) for 15.000,00 \u20AC (Profit: 3.000,00 \u20AC), "
                     "Fee: 12,00  \u20AC"));
        // 0.5 bought less 0.2 sold leaves 0.3, in the sale's history line and in the wallet grid
        // alike.
        QCOMPARE(lines->index(1, 3).data().toString(), QStringLiteral("0.30"));
        QCOMPARE(wallets->model()->index(0, 1).data().toString(), QStringLiteral("0.30"));
        // The book value left is 30000 - 12000 = 18000; neither commission changes it.
        QCOMPARE(wallets->model()->index(0, 2).data().toString(), QString::fromUtf8("18.000,00 \u20AC"));
        setClock({});
    }

    // Each movement saved shows in the main window at once, while the chooser stays open for
    // the next one.
    void theGridsFollowWhileTheChooserIsOpen() {
        TGuiTestDir dir("useMarketSync=false\n");
        registerLedger(dir.book());

        Tmainform form(dir.book());
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTableView* wallets = child<QTableView>(&form, "gridWallets");
        // The starting balance is checked so that the later figures are known to come from the
        // purchases.
        QCOMPARE(wallets->model()->index(0, 1).data().toString(), QStringLiteral("0.00"));

        QStringList balancesSeen;
        answerNextModal([&](QWidget* chooser) {
            // Two purchases through the same chooser: the balance should read 0.50 after the first
            // and 0.5 + 0.25 = 0.75 after the second.
            for (const char* coins : {"0.5", "0.25"}) {
                fillAndSave([coins](QWidget* buy) {
                    child<QComboBox>(buy, "walletlist")->setCurrentIndex(0);
                    child<QDateTimeEdit>(buy, "dt_dateTime")
                        ->setDateTime(QDateTime(QDate(2026, 1, 10), QTime(9, 30)));
                    child<QLineEdit>(buy, "editCefiImport")->setText(QStringLiteral("30000"));
                    child<QLineEdit>(buy, "editCryptoEarned")->setText(QString::fromLatin1(coins));
                });
                QTest::mouseClick(child<QToolButton>(chooser, "SpeedButton1"), Qt::LeftButton);
                QVERIFY(chooser->isVisible());
                // Lets pending updates of the main window run while the chooser is still open; the
                // balance is read only after that.
                QCoreApplication::processEvents();
                balancesSeen << wallets->model()->index(0, 1).data().toString();
                QVERIFY(!wallets->isHidden());
            }
        });
        QTest::mouseClick(child<QToolButton>(&form, "MetroButton1"), Qt::LeftButton);
        // Compared after the chooser has closed. The list also proves that both rounds ran, which
        // a check inside the answer could not do if it were never called.
        QCOMPARE(balancesSeen, (QStringList{QStringLiteral("0.50"), QStringLiteral("0.75")}));
        setClock({});
    }
};

// Supplies main() and the QApplication that the windows need.
QTEST_MAIN(EndToEndTest)
#include "tst_endtoend.moc"
