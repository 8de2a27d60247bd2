/*
 * Drives the Tfshellcryptos dialog through its named child widgets and checks what it shows and
 * what it leaves in the book. Qt Test runs init() before and cleanup() after each test function
 * and each data row, so every run starts with a new book, three wallets, a set clock and message
 * boxes answered with Yes. A test fills the fields, clicks btnOk or btnCancel, then reads the
 * movements back through book(). Tests of editing store their movements first and set editMoveId
 * before show(). An origin wallet has to be chosen early, because the amount fields stay disabled
 * without one.
 */
#include "app/modal.h"
#include "dialogs/shellcryptos.h"
#include "helpers/guitest.h"
#include "helpers/movementfixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// The order matters: saveNeedsCoinsAndMoney() pairs these names by index with the coins sold, the
// commission and the money.
const char* const amountFields[] = {"editCrypto", "editComision", "editTotalCefi"};

// A stored sale of 0.5 BTC for 20000 with 5 of commission.
TMovement storedSale(TBook& book, int id, const QString& wallet) {
    // The wallet fixture is not consulted here, so the caller has to pass an id that
    // addMovementTestWallets() creates, such as "c-btc". The saved movement is also returned, so
    // that a test can compare against it or alter it and save it again under the same id.
    TMovement m;
    m.move_id = id;
    m.SetTypeCode(TMovement::Sell);
    m.move_wallet_output = wallet;
    m.move_datetime = dateTimeToDayCount(QDateTime(QDate(2023, 11, 30), QTime(8, 5, 9)));
    m.move_concept = QStringLiteral("profit taking");
    m.move_output_cryptos = 0.5;
    m.move_comision_shell = 5;
    m.move_cefi_input = 20000;
    // The book value is the money plus the commission, 20000 + 5 = 20005, the same sum the dialog
    // writes when it saves a sale.
    m.move_contable_value_input = 20005;
    book.movements().Save(m);
    return m;
}

} // namespace

class ShellCryptosTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // An empty configuration gives the defaults. A test that needs other settings calls open()
    // again before it creates a dialog.
    void init() { open({}); }
    void cleanup() {
        // Puts the clock back first, then drops the message box spy and the book. Dialogs are
        // locals of the test functions, so they are gone before the book they were given is
        // destroyed.
        setClock({});
        boxes_.reset();
        dir_.reset();
    }

    void opensEmptyForANewSale() {
        Tfshellcryptos dialog(book());
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Shell cryptos"));
        QCOMPARE(dialog.size(), QSize(612, 327));
        dialog.show();
        auto* wallets = child<QComboBox>(&dialog, "walletorigin");
        QCOMPARE(wallets->count(), 3);
        QCOMPARE(wallets->itemText(2), QStringLiteral("Trezor BTC"));
        // Nothing is preselected: the user has to pick a wallet, and until then the amounts are
        // disabled and the coin label keeps its placeholder "_cryp".
        QCOMPARE(wallets->currentIndex(), -1);
        // This comparison is exact only because open() set the clock to movementTestNow. With a
        // running clock it would depend on the moment the dialog opened.
        QCOMPARE(child<QDateTimeEdit>(&dialog, "dt_dateTime")->dateTime(), movementTestNow());
        for (const char* name : amountFields) {
            auto* field = child<QLineEdit>(&dialog, name);
            QCOMPARE(field->text(), QStringLiteral("0.00000"));
            QVERIFY(!field->isEnabled());
        }
        QCOMPARE(child<QLabel>(&dialog, "lblPrice")->text(), QStringLiteral("Price:"));
        QCOMPARE(child<QLabel>(&dialog, "lblTotal")->text(), QString());
        QCOMPARE(child<QLabel>(&dialog, "_short1")->text(), QStringLiteral("_cryp"));
        QVERIFY(!child<QPushButton>(&dialog, "btnOk")->isEnabled());
    }

    // The rules are the core's (tests/core/test_movemententry.cpp); these rows check what the
    // dialog shows of them. As the books and the tax view read a sale, "Total import get" is the
    // money the coins fetched and the commission is taken off it: the price is money / coins, the
    // money received money - commission.
    void saveNeedsCoinsAndMoney_data() {
        // Each row below must stream its values in the order and with the types of these columns.
        // The string literals become QString on the way in.
        QTest::addColumn<int>("wallet");
        QTest::addColumn<QString>("sold");
        QTest::addColumn<QString>("comision");
        QTest::addColumn<QString>("total");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("received");

        // Valid amounts alone are not enough: without a wallet there is no coin to name, so both
        // labels stay bare and saving is off.
        QTest::newRow("no wallet") << -1 << "0.5"
                                   << "5"
                                   << "20000" << false << "Price:"
                                   << "";
        // 20000 / 0.5 = 40000 for a whole coin, and 20000 - 5 = 19995 received.
        QTest::newRow("half a coin") << 0 << "0.5"
                                     << "5"
                                     << "20000" << true << "Price: 1 BTC = 40.000,00 €"
                                     << "Received after commission: 19.995,00 €";
        // The price is taken before commission: 100 / 2 = 50, not (100 - 10) / 2 = 45.
        QTest::newRow("two coins") << 0 << "2"
                                   << "10"
                                   << "100" << true << "Price: 1 BTC = 50,00 €"
                                   << "Received after commission: 90,00 €";
        // 6000.5 / 4 = 1500.125, which has to show as 1.500,13. The second wallet also proves that
        // the coin name follows the selection.
        QTest::newRow("other coin, half rounds up") << 1 << "4"
                                                    << "0"
                                                    << "6000.5" << true << "Price: 1 ETH = 1.500,13 €"
                                                    << "Received after commission: 6.000,50 €";
        // With zero coins there is no price to divide out, but the money received needs only the
        // other two fields: 100 - 10 = 90.
        QTest::newRow("nothing sold") << 0 << "0"
                                      << "10"
                                      << "100" << false << "Price:"
                                      << "Received after commission: 90,00 €";
        // Empty money reads as 0, so the figure goes negative, 0 - 10 = -10, and is still shown
        // while saving is off.
        QTest::newRow("empty money") << 0 << "2"
                                     << "10"
                                     << "" << false << "Price:"
                                     << "Received after commission: -10,00 €";
        // "2.." is not read as 2: the price disappears as it does for zero coins, and saving is
        // off.
        QTest::newRow("two decimal points") << 0 << "2.."
                                            << "10"
                                            << "100" << false << "Price:"
                                            << "Received after commission: 90,00 €";
        // Not saved, but the figures are shown with the bad text read as 0.
        QTest::newRow("commission that is not a number") << 0 << "2"
                                                         << "1..0"
                                                         << "100" << false << "Price: 1 BTC = 50,00 €"
                                                         << "Received after commission: 100,00 €";
    }
    void saveNeedsCoinsAndMoney() {
        QFETCH(int, wallet);
        QFETCH(QString, sold);
        QFETCH(QString, comision);
        QFETCH(QString, total);
        Tfshellcryptos dialog(book());
        dialog.show();
        // For the row with -1 this changes nothing, as a new dialog already has no selection. The
        // fields then stay disabled, but setText() still works on them, so the row does test full
        // amounts without a wallet.
        child<QComboBox>(&dialog, "walletorigin")->setCurrentIndex(wallet);
        // Earlier readings must not survive a text that reads as nothing.
        for (const char* name : amountFields) {
            child<QLineEdit>(&dialog, name)->setText(QStringLiteral("7"));
        }
        const QString texts[] = {sold, comision, total};
        for (int i = 0; i < 3; ++i) {
            child<QLineEdit>(&dialog, amountFields[i])->setText(texts[i]);
        }
        QFETCH(bool, enabled);
        QFETCH(QString, price);
        QFETCH(QString, received);
        QCOMPARE(child<QPushButton>(&dialog, "btnOk")->isEnabled(), enabled);
        QCOMPARE(child<QLabel>(&dialog, "lblPrice")->text(), price);
        QCOMPARE(child<QLabel>(&dialog, "lblTotal")->text(), received);
        // The field is enabled by the wallet alone. Bad text must not disable it, or the user
        // could not correct it.
        QCOMPARE(child<QLineEdit>(&dialog, "editCrypto")->isEnabled(), wallet >= 0);
    }

    void thePriceCarriesTheConfiguredCurrency() {
        // Replaces the book that init() opened, so it has to come before the dialog takes its
        // reference from book(). Only the currency sign changes; the separators stay as they are
        // with the euro.
        open(QByteArray("useCurrencyEuro=false\n"));
        Tfshellcryptos dialog(book());
        dialog.show();
        child<QComboBox>(&dialog, "walletorigin")->setCurrentIndex(0);
        child<QLineEdit>(&dialog, "editCrypto")->setText(QStringLiteral("2"));
        child<QLineEdit>(&dialog, "editComision")->setText(QStringLiteral("10"));
        child<QLineEdit>(&dialog, "editTotalCefi")->setText(QStringLiteral("100"));
        QCOMPARE(child<QLabel>(&dialog, "lblPrice")->text(), QStringLiteral("Price: 1 BTC = 50,00 $"));
        QCOMPARE(child<QLabel>(&dialog, "lblTotal")->text(),
                 QStringLiteral("Received after commission: 90,00 $"));
    }

    void savesTheSale() {
        Tfshellcryptos dialog(book());
        dialog.show();
        child<QComboBox>(&dialog, "walletorigin")->setCurrentIndex(2);
        // One second past midnight on the last day of the year: a save that dropped the time or
        // rounded it to minutes would not match the stored line.
        const QDateTime when(QDate(2024, 12, 31), QTime(0, 0, 1));
        child<QDateTimeEdit>(&dialog, "dt_dateTime")->setDateTime(when);
        child<QLineEdit>(&dialog, "editConcept")->setText(QStringLiteral("year end"));
        child<QLineEdit>(&dialog, "editCrypto")->setText(QStringLiteral("2"));
        child<QLineEdit>(&dialog, "editComision")->setText(QStringLiteral("10"));
        child<QLineEdit>(&dialog, "editTotalCefi")->setText(QStringLiteral("100"));
        QTest::mouseClick(child<QPushButton>(&dialog, "btnOk"), Qt::LeftButton);
        QCOMPARE(dialog.result(), kModalSave);
        QVERIFY(!dialog.isVisible());
        // The new sale gets id 1 in the empty book. Near the end of the line, 2.00 is the coins
        // sold and 110.00 the book value, 100 + 10.
        QCOMPARE(
            storedMovementLine(book(), 1),
            QStringLiteral("1^2^") + dayCountText(when) +
                QStringLiteral("^year end^^c-btc^100.00^0.00^0.00^10.00^0.00^0.00^0.00^2.00^110.00^0.00^"));
    }

    void editsAStoredSaleUnderItsId() {
        const TMovement stored = storedSale(book(), 7, QStringLiteral("c-btc"));
        // A second sale with a lower id and another wallet, so that loading the first movement
        // instead of number 7 would show the wrong wallet.
        storedSale(book(), 3, QStringLiteral("a-btc"));
        Tfshellcryptos dialog(book());
        // The id is set before show(), and the stored values are expected in the fields right
        // after it.
        dialog.editMoveId = 7;
        dialog.show();
        QCOMPARE(child<QComboBox>(&dialog, "walletorigin")->currentIndex(), 2);
        QCOMPARE(child<QLabel>(&dialog, "_short1")->text(), QStringLiteral("BTC"));
        QCOMPARE(child<QDateTimeEdit>(&dialog, "dt_dateTime")->dateTime(),
                 dayCountToDateTime(stored.move_datetime));
        QCOMPARE(child<QLineEdit>(&dialog, "editConcept")->text(), QStringLiteral("profit taking"));
        // Stored amounts appear with two decimals here, unlike the "0.00000" of a new sale.
        QCOMPARE(child<QLineEdit>(&dialog, "editCrypto")->text(), QStringLiteral("0.50"));
        QCOMPARE(child<QLineEdit>(&dialog, "editComision")->text(), QStringLiteral("5.00"));
        QCOMPARE(child<QLineEdit>(&dialog, "editTotalCefi")->text(), QStringLiteral("20000.00"));
        QCOMPARE(child<QLabel>(&dialog, "lblPrice")->text(), QStringLiteral("Price: 1 BTC = 40.000,00 €"));

        child<QLineEdit>(&dialog, "editTotalCefi")->setText(QStringLiteral("21000"));
        QTest::mouseClick(child<QPushButton>(&dialog, "btnOk"), Qt::LeftButton);
        QCOMPARE(dialog.result(), kModalSave);
        // Still two movements: saving replaced number 7 and did not add a third.
        QCOMPARE(book().movements().List().Count(), 2);
        // Only the money and the value derived from it change, 21000 + 5 = 21005. The moment must
        // come back from the date field exactly as it was stored, seconds included.
        QCOMPARE(storedMovementLine(book(), 7),
                 QStringLiteral("7^2^") + formatSqlNumber(stored.move_datetime) +
                     QStringLiteral(
                         "^profit taking^^c-btc^21000.00^0.00^0.00^5.00^0.00^0.00^0.00^0.50^21005.00^0.00^"));
    }

    // "For another coin": the coins given leave as a swap's leg and the coins received enter the
    // receiving wallet by a purchase at the same moment and the same value, stored together.
    void aSaleForAnotherCoinSavesBothLegs() {
        Tfshellcryptos dialog(book());
        dialog.show();
        auto* origin = child<QComboBox>(&dialog, "walletorigin");
        auto* counterpart = child<QComboBox>(&dialog, "walletcounterpart");
        QVERIFY(!counterpart->isVisible());
        child<QCheckBox>(&dialog, "chkSwap")->setChecked(true);
        QVERIFY(counterpart->isVisible());
        // The swap fields make the window 64 pixels taller, 391 against 327. The end of this test
        // checks that unticking the box takes this back.
        QCOMPARE(dialog.size(), QSize(612, 391));
        QCOMPARE(child<QLabel>(&dialog, "Label5")->text(),
                 QStringLiteral("Value of the swap, before commission"));
        origin->setCurrentIndex(0);
        // The wallet that gives is not offered to receive.
        QCOMPARE(counterpart->count(), 2);
        QCOMPARE(counterpart->itemText(0), QStringLiteral("Metamask ETH"));
        QCOMPARE(counterpart->itemText(1), QStringLiteral("Trezor BTC"));
        const QDateTime when(QDate(2024, 2, 1), QTime(12, 0));
        child<QDateTimeEdit>(&dialog, "dt_dateTime")->setDateTime(when);
        child<QLineEdit>(&dialog, "editCrypto")->setText(QStringLiteral("0.5"));
        child<QLineEdit>(&dialog, "editTotalCefi")->setText(QStringLiteral("20000"));
        child<QLineEdit>(&dialog, "editComision")->setText(QStringLiteral("20"));
        // the value is what both legs are booked at; the commission is taken off the coins given
        QCOMPARE(child<QLabel>(&dialog, "lblTotal")->text(),
                 QStringLiteral("Value after commission: 19.980,00 €"));
        // Coins, value and commission are filled in, but saving waits for a receiving wallet and
        // the coins received.
        QVERIFY(!child<QPushButton>(&dialog, "btnOk")->isEnabled());
        // An index here counts only the wallets on offer. With the first wallet as origin, 0 means
        // Metamask ETH, which is 1 in the origin list.
        counterpart->setCurrentIndex(0);
        QCOMPARE(child<QLabel>(&dialog, "_short2")->text(), QStringLiteral("ETH"));
        child<QLineEdit>(&dialog, "editReceived")->setText(QStringLiteral("8"));
        // Choosing the receiving wallet as the origin drops it from the receiving list.
        origin->setCurrentIndex(1);
        QCOMPARE(counterpart->currentIndex(), -1);
        QVERIFY(!child<QPushButton>(&dialog, "btnOk")->isEnabled());
        // Going back to the first origin does not bring the dropped choice back, so the receiving
        // wallet is picked again. The 8 coins typed earlier are kept and end up in the purchase.
        origin->setCurrentIndex(0);
        counterpart->setCurrentIndex(0);
        QTest::mouseClick(child<QPushButton>(&dialog, "btnOk"), Qt::LeftButton);
        QCOMPARE(dialog.result(), kModalSave);

        QCOMPARE(book().movements().List().Count(), 2);
        // The given leg takes id 1 and the purchase id 2. That neighbouring order is what lets a
        // later edit find the pair.
        const TMovement given = book().movements().Load(1);
        const TMovement bought = book().movements().Load(2);
        QCOMPARE(given.TypeCode(), int(TMovement::Swap));
        QCOMPARE(given.move_wallet_output, QStringLiteral("a-btc"));
        QCOMPARE(given.move_output_cryptos, 0.5);
        QCOMPARE(given.move_cefi_input, 20000.0);
        QCOMPARE(given.move_comision_shell, 20.0);
        QCOMPARE(bought.TypeCode(), int(TMovement::Buy));
        QCOMPARE(bought.move_wallet_input, QStringLiteral("b-eth"));
        QCOMPARE(bought.move_input_cryptos, 8.0);
        // Both legs carry the full 20000. The commission of 20 is recorded on the given leg and
        // does not lower the value of the purchase.
        QCOMPARE(bought.move_cefi_output, 20000.0);
        QCOMPARE(bought.move_datetime, given.move_datetime);

        // Off again, the dialog is the sale's as it was.
        Tfshellcryptos sale(book());
        sale.show();
        auto* swap = child<QCheckBox>(&sale, "chkSwap");
        swap->setChecked(true);
        swap->setChecked(false);
        QCOMPARE(sale.size(), QSize(612, 327));
        QCOMPARE(child<QLabel>(&sale, "Label5")->text(),
                 QStringLiteral("Total import get, before commission"));
        QCOMPARE(child<QPushButton>(&sale, "btnOk")->y(), 262);
    }

    // The purchase leg is the purchase at the same moment for the same money, the one right
    // after the given leg first; other purchases are left alone.
    void editingASwapEditsBothLegs() {
        const QDateTime when(QDate(2024, 2, 1), QTime(12, 0));
        TMovement decoy; // same moment and money, but not right after the leg
        // A lower id than the real purchase, so a search that took the first match by moment and
        // money would pick this one.
        decoy.move_id = 2;
        decoy.move_wallet_input = QStringLiteral("c-btc");
        decoy.move_datetime = dateTimeToDayCount(when);
        decoy.move_input_cryptos = 1;
        decoy.move_cefi_output = 300;
        book().movements().Save(decoy);
        TSwapInput input;
        input.given.moveId = 5;
        input.given.wallet = QStringLiteral("a-btc");
        input.given.dateTime = when;
        input.given.soldCryptos = QStringLiteral("0.01");
        input.given.totalCefi = QStringLiteral("300");
        input.counterpartId = 6;
        input.counterpart = QStringLiteral("b-eth");
        input.receivedCryptos = QStringLiteral("0.1");
        const TMovementEntry swap = buildSwap(input);
        // The counterpart is dereferenced unchecked, so the input above must be complete enough
        // for buildSwap() to give both legs. They get ids 5 and 6, next to each other.
        book().saveMovements({swap.movement, *swap.counterpart});
        // Taken before the dialog opens, to prove at the end that the save left the decoy
        // untouched.
        const QString decoyLine = storedMovementLine(book(), 2);

        Tfshellcryptos dialog(book());
        dialog.editMoveId = 5;
        dialog.show();
        QVERIFY(child<QCheckBox>(&dialog, "chkSwap")->isChecked());
        // A stored movement keeps its kind.
        QVERIFY(!child<QCheckBox>(&dialog, "chkSwap")->isEnabled());
        QCOMPARE(child<QComboBox>(&dialog, "walletorigin")->currentIndex(), 0);
        QCOMPARE(child<QComboBox>(&dialog, "walletcounterpart")->currentText(),
                 QStringLiteral("Metamask ETH"));
        QCOMPARE(child<QLineEdit>(&dialog, "editReceived")->text(), QStringLiteral("0.10"));
        QCOMPARE(child<QLineEdit>(&dialog, "editTotalCefi")->text(), QStringLiteral("300.00"));
        child<QLineEdit>(&dialog, "editReceived")->setText(QStringLiteral("0.12"));
        child<QLineEdit>(&dialog, "editTotalCefi")->setText(QStringLiteral("320"));
        QTest::mouseClick(child<QPushButton>(&dialog, "btnOk"), Qt::LeftButton);
        QCOMPARE(dialog.result(), kModalSave);

        QCOMPARE(book().movements().List().Count(), 3);
        // One value field feeds both legs: the 320 typed once must reach the money of movement 5
        // and of movement 6, or the two would no longer match.
        QCOMPARE(book().movements().Load(5).move_cefi_input, 320.0);
        const TMovement bought = book().movements().Load(6);
        QCOMPARE(bought.TypeCode(), int(TMovement::Buy));
        QCOMPARE(bought.move_input_cryptos, 0.12);
        QCOMPARE(bought.move_cefi_output, 320.0);
        QCOMPARE(storedMovementLine(book(), 2), decoyLine);
    }

    void aSwapWithoutItsPurchaseEditsTheGivenLegOnly() {
        TMovement given = storedSale(book(), 4, QStringLiteral("a-btc"));
        // Saves the same movement again under id 4, now as a swap. No purchase is stored, so there
        // is nothing for the dialog to pair it with.
        given.SetTypeCode(TMovement::Swap);
        book().movements().Save(given);
        Tfshellcryptos dialog(book());
        dialog.editMoveId = 4;
        dialog.show();
        QVERIFY(!child<QComboBox>(&dialog, "walletcounterpart")->isEnabled());
        QVERIFY(!child<QLineEdit>(&dialog, "editReceived")->isEnabled());
        QVERIFY(!child<QLabel>(&dialog, "lblCounterpartNote")->text().isEmpty());
        child<QLineEdit>(&dialog, "editCrypto")->setText(QStringLiteral("0.4"));
        QTest::mouseClick(child<QPushButton>(&dialog, "btnOk"), Qt::LeftButton);
        QCOMPARE(dialog.result(), kModalSave);
        // Saving is allowed without a receiving wallet in this case, and it must not invent the
        // second leg: the count stays at one.
        QCOMPARE(book().movements().List().Count(), 1);
        const TMovement stored = book().movements().Load(4);
        QCOMPARE(stored.TypeCode(), int(TMovement::Swap));
        QCOMPARE(stored.move_output_cryptos, 0.4);
        QCOMPARE(stored.move_cefi_input, 20000.0);
    }

    void amountFieldsRefuseKeys() {
        Tfshellcryptos dialog(book());
        dialog.show();
        // The fields must be enabled before keys are sent to them, so the wallet comes first.
        child<QComboBox>(&dialog, "walletorigin")->setCurrentIndex(0);
        for (const char* name : amountFields) {
            auto* field = child<QLineEdit>(&dialog, name);
            field->clear();
            // Typed key by key, because setText() would not go through the filtering of keys. The
            // comma, signs, letters and space are dropped, which leaves 15.2.
            QTest::keyClicks(field, QStringLiteral("1,5-e a+.2"));
            QCOMPARE(field->text(), QStringLiteral("15.2"));
        }
        // All three fields now hold 15.2, so the price is 15.2 / 15.2 = 1,00. The equal commission
        // would make it zero if it were taken off first.
        QCOMPARE(child<QLabel>(&dialog, "lblPrice")->text(), QStringLiteral("Price: 1 BTC = 1,00 €"));
    }

    void cancelStoresNothing() {
        Tfshellcryptos dialog(book());
        dialog.show();
        // Fills in a complete sale, so that an empty book afterwards is due to the cancel button
        // and not to missing input.
        child<QComboBox>(&dialog, "walletorigin")->setCurrentIndex(0);
        child<QLineEdit>(&dialog, "editCrypto")->setText(QStringLiteral("1"));
        child<QLineEdit>(&dialog, "editTotalCefi")->setText(QStringLiteral("1"));
        QTest::mouseClick(child<QPushButton>(&dialog, "btnCancel"), Qt::LeftButton);
        QCOMPARE(dialog.result(), kModalCancel);
        QCOMPARE(book().movements().List().Count(), 0);
    }

private:
    // Valid only between open() and cleanup(). A reference kept across another call of open()
    // would point to a destroyed book.
    TBook& book() { return dir_->book(); }
    void open(const QByteArray& config) {
        // Reset first, because assigning alone would create the new directory while the old one
        // still exists. The spy below is replaced in the same way.
        dir_.reset();
        dir_ = std::make_unique<TGuiTestDir>(config);
        setClock(movementTestNow);
        addMovementTestWallets(book());
        // The wallets hold nothing: every sale saved here is confirmed (tst_movementdialogs
        // tests the question).
        boxes_.reset();
        boxes_ = std::make_unique<TMessageBoxSpy>(QMessageBox::Yes);
    }

    std::unique_ptr<TGuiTestDir> dir_;
    std::unique_ptr<TMessageBoxSpy> boxes_;
};

// Supplies main() with the QApplication that widgets need. The moc file is included after the
// class because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(ShellCryptosTest)
#include "tst_shellcryptos.moc"
