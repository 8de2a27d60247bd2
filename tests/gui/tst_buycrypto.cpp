/*
 * Drives the purchase dialog through its real widgets and compares what it shows and stores with a
 * book held in a test directory. Before each test a new directory, a fixed clock and a set of
 * wallets are prepared; the test then builds the dialog on that book, shows it, edits fields found
 * by object name and presses a button. Results are read from the enabled states and labels, from
 * the dialog's result, and from the movement as a line of text. An edit sets the movement's id
 * after construction and before the dialog is shown.
 */
#include "app/modal.h"
#include "dialogs/buycrypto.h"
#include "helpers/guitest.h"
#include "helpers/movementfixture.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// The order is part of the contract: the table test pairs entry i with texts[i] in the order
// import, commission, fee, coins. A field moved here without moving its text there would receive
// another field's figure.
const char* const amountFields[] = {"editCefiImport", "editCefiComision", "editTransactionFee",
                                    "editCryptoEarned"};

// A stored purchase of 0.5 BTC with a fee of 0.0001 for 20000 with 10 of commission.
TMovement storedPurchase(TBook& book, int id, const QString& wallet) {
    TMovement m;
    // The caller picks the id, because the tests later open the dialog and read the stored line by
    // that same number.
    m.move_id = id;
    m.SetTypeCode(TMovement::Buy);
    m.move_wallet_input = wallet;
    // Moments are kept as a day count, so tests turn this value back with dayCountToDateTime
    // instead of comparing with the date written here.
    m.move_datetime = dateTimeToDayCount(QDateTime(QDate(2023, 6, 1), QTime(12, 30, 45)));
    m.move_concept = QStringLiteral("monthly");
    // With the 0.5 coins below this gives a price of 20000 / 0.5 = 40000, and with the commission
    // a total of 20010; the edit test expects both figures.
    m.move_cefi_output = 20000;
    m.move_comision_buy = 10;
    m.move_input_fee = 0.0001;
    m.move_input_cryptos = 0.5;
    // Goes straight to the movement list, so a wallet name that is not registered can be stored
    // too. One test needs exactly that.
    book.movements().Save(m);
    return m;
}

} // namespace

// Qt Test calls init before and cleanup after each test slot, so no test sees movements stored by
// another. Each dialog is a local of its test and is destroyed before cleanup drops the book it
// was built on.
class BuyCryptoTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() {
        dir_ = std::make_unique<TGuiTestDir>();
        // The clock is fixed before any dialog exists, so the default date of a new purchase can
        // be compared exactly with movementTestNow().
        setClock(movementTestNow);
        // The tests choose wallets by position in the dialog's list: 0 is a-btc, a BTC wallet, and
        // 1 is b-eth, an ETH wallet.
        addMovementTestWallets(book());
    }
    void cleanup() {
        // An empty function replaces the fixed clock, so the frozen moment is not left behind for
        // code that runs after the test.
        setClock({});
        dir_.reset();
    }

    void opensEmptyForANewPurchase() {
        Tfbuycrypto dialog(book());
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Buy crypto movement"));
        QCOMPARE(dialog.size(), QSize(629, 404));
        dialog.show();
        auto* wallets = child<QComboBox>(&dialog, "walletlist");
        QCOMPARE(wallets->count(), 3);
        QCOMPARE(wallets->itemText(0), QStringLiteral("Ledger BTC"));
        QCOMPARE(wallets->itemText(1), QStringLiteral("Metamask ETH"));
        // -1 is Qt's index for no selection: the user has to pick a wallet, the first one is not
        // preselected.
        QCOMPARE(wallets->currentIndex(), -1);
        QCOMPARE(child<QDateTimeEdit>(&dialog, "dt_dateTime")->dateTime(), movementTestNow());
        for (const char* name : amountFields) {
            auto* field = child<QLineEdit>(&dialog, name);
            QCOMPARE(field->text(), QStringLiteral("0.00000"));
            // Without a wallet there is no coin to count in, so the amounts stay locked; choosing
            // a wallet is what unlocks them.
            QVERIFY(!field->isEnabled());
        }
        QVERIFY(!child<QPushButton>(&dialog, "btnOk")->isEnabled());
        QCOMPARE(child<QLabel>(&dialog, "lbConversion")->text(), QStringLiteral("-"));
        QCOMPARE(child<QLabel>(&dialog, "lbContableValue")->text(), QStringLiteral("-"));
        // This is the placeholder shown until a wallet supplies the coin's short name.
        QCOMPARE(child<QLabel>(&dialog, "_short1")->text(), QStringLiteral("_cryp"));
    }

    // The rules are the core's (tests/core/test_movemententry.cpp); these rows check what the
    // dialog shows of them.
    // What is stored, as the books and the tax view read it: "CEFI Import" is the money for the
    // coins, the commission comes on top. So the price is money / coins and the total paid is
    // money + commission.
    void saveNeedsAWalletAndPositiveCoins_data() {
        // Names and types here must match the QFETCH lines of the test below, and each row must
        // give its values in this order.
        QTest::addColumn<int>("wallet");
        QTest::addColumn<QString>("import");
        QTest::addColumn<QString>("comision");
        QTest::addColumn<QString>("fee");
        QTest::addColumn<QString>("earned");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("conversion");
        QTest::addColumn<QString>("total");

        // The amounts are those of a good purchase, so the missing wallet alone is what blanks
        // both labels and disables the button.
        QTest::newRow("no wallet") << -1 << "20000"
                                   << "10"
                                   << "0.0001"
                                   << "0.5" << false << "-"
                                   << "-";
        // With 0 coins there is nothing to divide by, so no price is shown, while the total of 0 +
        // 0 still is.
        QTest::newRow("initial texts") << 0 << "0.00000"
                                       << "0.00000"
                                       << "0.00000"
                                       << "0.00000" << false << "-"
                                       << "Total paid: 0,00$/€";
        // Only the coins have to be positive: an import of 0 can be saved and gives a price of 0 /
        // 1 = 0.
        QTest::newRow("coins only") << 0 << "0"
                                    << "0"
                                    << "0"
                                    << "1" << true << "1 BTC = 0,00$/€"
                                    << "Total paid: 0,00$/€";
        // The commission enters the total, 30000 + 30 = 30030, but not the price, which stays
        // 30000 / 1.
        QTest::newRow("a commission on top") << 0 << "30000"
                                             << "30"
                                             << "0"
                                             << "1" << true << "1 BTC = 30.000,00$/€"
                                             << "Total paid: 30.030,00$/€";
        // The fee in coins is kept apart: the coins earned are those that arrived.
        QTest::newRow("purchase with fee and commission") << 0 << "20000"
                                                          << "10"
                                                          << "0.0001"
                                                          << "0.5" << true << "1 BTC = 40.000,00$/€"
                                                          << "Total paid: 20.010,00$/€";
        // Empty commission and fee count as 0 and do not block saving. The figures are shown with
        // dots between thousands, a decimal comma and two decimals, so 1234567.891 ends in ,89.
        QTest::newRow("millions grouped") << 0 << "1234567.891"
                                          << ""
                                          << ""
                                          << "1" << true << "1 BTC = 1.234.567,89$/€"
                                          << "Total paid: 1.234.567,89$/€";
        // The coin's name in the price follows the chosen wallet: 3000 / 2 = 1500 for one ETH.
        QTest::newRow("other coin") << 1 << "3000"
                                    << "0"
                                    << "0"
                                    << "2" << true << "1 ETH = 1.500,00$/€"
                                    << "Total paid: 3.000,00$/€";
        // A commission larger than the import is accepted: the total is 5 + 10 = 15 and the price
        // 5 / 1 = 5.
        QTest::newRow("commission above import") << 0 << "5"
                                                 << "10"
                                                 << "0"
                                                 << "1" << true << "1 BTC = 5,00$/€"
                                                 << "Total paid: 15,00$/€";
        // The money and the commission are known before the coins.
        QTest::newRow("empty coins") << 0 << "100"
                                     << "2.5"
                                     << "0"
                                     << "" << false << "-"
                                     << "Total paid: 102,50$/€";
        // Typing is not involved here, as the text is set directly. Coins that do not read as a
        // number act like empty ones: no price and no saving, with the total still shown.
        QTest::newRow("two decimal points") << 0 << "100"
                                            << "0"
                                            << "0"
                                            << "1.2.3" << false << "-"
                                            << "Total paid: 100,00$/€";
        // Not saved, but the figures are shown with the bad text read as 0.
        QTest::newRow("money that is not a number") << 0 << "1.500.25"
                                                    << "3"
                                                    << "0"
                                                    << "1" << false << "1 BTC = 0,00$/€"
                                                    << "Total paid: 3,00$/€";
    }
    void saveNeedsAWalletAndPositiveCoins() {
        QFETCH(int, wallet);
        Tfbuycrypto dialog(book());
        dialog.show();
        // For the row without a wallet this sets -1, which leaves the list unselected.
        child<QComboBox>(&dialog, "walletlist")->setCurrentIndex(wallet);
        // Earlier readings must not survive a text that reads as nothing.
        for (const char* name : amountFields) {
            // The 7s are a valid purchase once a wallet is chosen, so price, total and button hold
            // real values that the row's texts then have to replace.
            child<QLineEdit>(&dialog, name)->setText(QStringLiteral("7"));
        }
        QFETCH(QString, import);
        QFETCH(QString, comision);
        QFETCH(QString, fee);
        QFETCH(QString, earned);
        // Same order as amountFields, since the loop below joins the two arrays by index.
        const QString texts[] = {import, comision, fee, earned};
        for (int i = 0; i < 4; ++i) {
            // setText also works on a disabled field, so the row without a wallet gets its amounts
            // as well.
            child<QLineEdit>(&dialog, amountFields[i])->setText(texts[i]);
        }
        QFETCH(bool, enabled);
        QFETCH(QString, conversion);
        QFETCH(QString, total);
        QCOMPARE(child<QPushButton>(&dialog, "btnOk")->isEnabled(), enabled);
        QCOMPARE(child<QLabel>(&dialog, "lbConversion")->text(), conversion);
        // Unlocking depends on the wallet alone: bad amounts disable the button but must leave the
        // fields open for correction.
        QCOMPARE(child<QLineEdit>(&dialog, "editCryptoEarned")->isEnabled(), wallet >= 0);
        QCOMPARE(child<QLabel>(&dialog, "lbContableValue")->text(), total);
        // With no wallet there is no coin name to compare, so the label is checked only for rows
        // that have one.
        if (wallet >= 0) {
            QCOMPARE(child<QLabel>(&dialog, "_short2")->text(),
                     wallet == 1 ? QStringLiteral("ETH") : QStringLiteral("BTC"));
        }
    }

    void savesThePurchase() {
        Tfbuycrypto dialog(book());
        dialog.show();
        // Position 1 is the ETH wallet, stored as b-eth in the line checked below.
        child<QComboBox>(&dialog, "walletlist")->setCurrentIndex(1);
        const QDateTime when(QDate(2024, 1, 2), QTime(3, 4, 5));
        child<QDateTimeEdit>(&dialog, "dt_dateTime")->setDateTime(when);
        child<QLineEdit>(&dialog, "editConcept")->setText(QStringLiteral("first buy"));
        child<QLineEdit>(&dialog, "editCefiImport")->setText(QStringLiteral("1500.5"));
        child<QLineEdit>(&dialog, "editCefiComision")->setText(QStringLiteral("2.25"));
        child<QLineEdit>(&dialog, "editTransactionFee")->setText(QStringLiteral("0.0001"));
        child<QLineEdit>(&dialog, "editCryptoEarned")->setText(QStringLiteral("0.75"));
        // A disabled button ignores the click, so this also depends on the edits above having
        // enabled it.
        QTest::mouseClick(child<QPushButton>(&dialog, "btnOk"), Qt::LeftButton);

        QCOMPARE(dialog.result(), kModalSave);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(book().movements().List().Count(), 1);
        // The whole line is compared, so the fields a purchase does not use must stay empty or
        // 0.00. Amounts get at least two decimals, 1500.5 becoming 1500.50, while the fee keeps
        // its four as 0.0001.
        QCOMPARE(
            storedMovementLine(book(), 1),
            QStringLiteral("1^0^") + dayCountText(when) +
                QStringLiteral("^first buy^b-eth^^0.00^1500.50^2.25^0.00^0.0001^0.00^0.75^0.00^0.00^0.00^"));
    }

    void editsAStoredPurchaseUnderItsId() {
        const TMovement stored = storedPurchase(book(), 5, QStringLiteral("a-btc"));
        // A second purchase with a lower id, saved later and in another wallet, shows that the
        // dialog loads by id and not by position or by the latest saved.
        storedPurchase(book(), 2, QStringLiteral("c-btc"));
        Tfbuycrypto dialog(book());
        // The id is assigned after construction, so the constructor cannot be what loads the
        // movement; it has to be set before show() for the checks below to find the fields filled.
        dialog.editMoveId = 5;
        dialog.show();
        QCOMPARE(child<QComboBox>(&dialog, "walletlist")->currentIndex(), 0);
        QCOMPARE(child<QLabel>(&dialog, "_short1")->text(), QStringLiteral("BTC"));
        QCOMPARE(child<QLabel>(&dialog, "_short2")->text(), QStringLiteral("BTC"));
        // Both sides pass through the day count, so any rounding of the stored moment is the same
        // on each.
        QCOMPARE(child<QDateTimeEdit>(&dialog, "dt_dateTime")->dateTime(),
                 dayCountToDateTime(stored.move_datetime));
        QCOMPARE(child<QLineEdit>(&dialog, "editConcept")->text(), QStringLiteral("monthly"));
        QCOMPARE(child<QLineEdit>(&dialog, "editCefiImport")->text(), QStringLiteral("20000.00"));
        QCOMPARE(child<QLineEdit>(&dialog, "editCefiComision")->text(), QStringLiteral("10.00"));
        QCOMPARE(child<QLineEdit>(&dialog, "editTransactionFee")->text(), QStringLiteral("0.0001"));
        QCOMPARE(child<QLineEdit>(&dialog, "editCryptoEarned")->text(), QStringLiteral("0.50"));
        QCOMPARE(child<QLabel>(&dialog, "lbConversion")->text(), QStringLiteral("1 BTC = 40.000,00$/€"));
        QCOMPARE(child<QLabel>(&dialog, "lbContableValue")->text(),
                 QStringLiteral("Total paid: 20.010,00$/€"));
        QVERIFY(child<QPushButton>(&dialog, "btnOk")->isEnabled());

        // Read before the edit, to serve as the base from which only the coins may differ.
        const QString before = storedMovementLine(book(), 5);
        child<QLineEdit>(&dialog, "editCryptoEarned")->setText(QStringLiteral("0.6"));
        QTest::mouseClick(child<QPushButton>(&dialog, "btnOk"), Qt::LeftButton);
        QCOMPARE(dialog.result(), kModalSave);
        // Still the two stored purchases: saving replaced number 5 and did not add a third.
        QCOMPARE(book().movements().List().Count(), 2);
        QString expected = before;
        // The zeros after 0.50 tie the replacement to the coins field. Had the pattern not
        // matched, expected would still hold 0.50 and the comparison below would fail.
        expected.replace(QStringLiteral("^0.50^0.00^0.00^0.00^"), QStringLiteral("^0.60^0.00^0.00^0.00^"));
        QCOMPARE(storedMovementLine(book(), 5), expected);
    }

    void showsAPurchaseWhoseWalletIsGoneDisabled() {
        // No wallet of this name was registered in init, so the dialog cannot select one for the
        // movement.
        const TMovement stored = storedPurchase(book(), 3, QStringLiteral("removed-wallet"));
        Tfbuycrypto dialog(book());
        dialog.editMoveId = 3;
        dialog.show();
        QCOMPARE(child<QComboBox>(&dialog, "walletlist")->currentIndex(), -1);
        QCOMPARE(child<QLabel>(&dialog, "_short1")->text(), QStringLiteral("_cryp"));
        QCOMPARE(child<QDateTimeEdit>(&dialog, "dt_dateTime")->dateTime(),
                 dayCountToDateTime(stored.move_datetime));
        // The stored figures are still shown, so the purchase can be read, but without a wallet
        // its amounts stay locked and it cannot be saved.
        QCOMPARE(child<QLineEdit>(&dialog, "editCefiImport")->text(), QStringLiteral("20000.00"));
        QCOMPARE(child<QLineEdit>(&dialog, "editCryptoEarned")->text(), QStringLiteral("0.50"));
        for (const char* name : amountFields) {
            QVERIFY(!child<QLineEdit>(&dialog, name)->isEnabled());
        }
        QVERIFY(!child<QPushButton>(&dialog, "btnOk")->isEnabled());
    }

    void anIdWithoutAMovementOpensEmpty() {
        Tfbuycrypto dialog(book());
        // No movement has this id; the dialog then shows the clock's moment and the initial
        // amounts, as for a new purchase, and reports no error.
        dialog.editMoveId = 99;
        dialog.show();
        QCOMPARE(child<QDateTimeEdit>(&dialog, "dt_dateTime")->dateTime(), movementTestNow());
        QCOMPARE(child<QLineEdit>(&dialog, "editCryptoEarned")->text(), QStringLiteral("0.00000"));
    }

    void amountFieldsRefuseKeys() {
        Tfbuycrypto dialog(book());
        dialog.show();
        // The amounts are disabled until a wallet is chosen, and a disabled field takes no keys.
        child<QComboBox>(&dialog, "walletlist")->setCurrentIndex(0);
        for (const char* name : amountFields) {
            auto* field = child<QLineEdit>(&dialog, name);
            // Removes the initial 0.00000, which the typed characters would otherwise join.
            field->clear();
            // Of these keys only the digits and the point get through: the comma, minus, letters,
            // plus and space are dropped, leaving 15.2.
            QTest::keyClicks(field, QStringLiteral("1,5-e a+.2"));
            QCOMPARE(field->text(), QStringLiteral("15.2"));
            // Editing keys must pass the filter too. The trailing point that remains is a legal
            // state while typing.
            QTest::keyClick(field, Qt::Key_Backspace);
            QCOMPARE(field->text(), QStringLiteral("15."));
        }
        // Each amount now holds "15.", which reads as 15, so the price is 15 / 15 = 1.
        QCOMPARE(child<QLabel>(&dialog, "lbConversion")->text(), QStringLiteral("1 BTC = 1,00$/€"));
        // The concept is free text.
        QTest::keyClicks(child<QLineEdit>(&dialog, "editConcept"), QStringLiteral("a, b-c"));
        QCOMPARE(child<QLineEdit>(&dialog, "editConcept")->text(), QStringLiteral("a, b-c"));
    }

    void cancelAndCloseBoxStoreNothing() {
        Tfbuycrypto dialog(book());
        dialog.show();
        child<QComboBox>(&dialog, "walletlist")->setCurrentIndex(0);
        // With a wallet and a positive amount the purchase could be saved, so the empty book at
        // the end is due to cancelling and not to missing input.
        child<QLineEdit>(&dialog, "editCryptoEarned")->setText(QStringLiteral("1"));
        QTest::mouseClick(child<QPushButton>(&dialog, "btnCancel"), Qt::LeftButton);
        QCOMPARE(dialog.result(), kModalCancel);
        QVERIFY(!dialog.isVisible());

        // A second dialog, because the first is already finished. Closing the window must give the
        // same result as the Cancel button.
        Tfbuycrypto closed(book());
        closed.show();
        QVERIFY(closed.close());
        QCOMPARE(closed.result(), kModalCancel);
        QCOMPARE(book().movements().List().Count(), 0);
    }

    void aFailedSaveKeepsTheDialogOpen() {
        Tfbuycrypto dialog(book());
        dialog.show();
        child<QComboBox>(&dialog, "walletlist")->setCurrentIndex(0);
        child<QLineEdit>(&dialog, "editCryptoEarned")->setText(QStringLiteral("1"));
        // The table goes only after the dialog is open and filled, so that saving is the step that
        // fails.
        book().db().execSQL(QStringLiteral("drop table moves"));
        // Created before the click so that it catches the message; a real modal box would wait for
        // a user and stall the test.
        TMessageBoxSpy boxes;
        QTest::mouseClick(child<QPushButton>(&dialog, "btnOk"), Qt::LeftButton);
        QCOMPARE(boxes.errors().size(), 1);
        QVERIFY2(boxes.errors().first().contains(QStringLiteral("moves")),
                 qPrintable(boxes.errors().first()));
        QVERIFY(dialog.isVisible());
        // The result is not set to a finished state and the typed amount stays, so the user can
        // try again or cancel.
        QCOMPARE(dialog.result(), 0);
        QCOMPARE(child<QLineEdit>(&dialog, "editCryptoEarned")->text(), QStringLiteral("1"));
    }

private:
    // Usable only between init and cleanup, as dir_ is null outside them.
    TBook& book() { return dir_->book(); }
    std::unique_ptr<TGuiTestDir> dir_;
};

// Supplies main() with the QApplication that widgets need. The moc include after it is required
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(BuyCryptoTest)
#include "tst_buycrypto.moc"
