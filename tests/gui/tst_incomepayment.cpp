/*
 * Drives the income and payment dialogs through their widgets, found by object name, and then
 * compares the row saved in the book field by field. Before each test a fresh book gets a fixed
 * clock, a few wallets and a single BTC close, so expected values follow from coins times 40000
 * and the first movement saved has id 1. The dialogs are opened with show(), so a test can fill
 * fields, read hints and click Save in turn on the same thread. The income tests cover the
 * suggested value, the kind and the default concept; the payment test covers the balance warning
 * and the opposite booking side.
 */
#include "app/modal.h"
#include "dialogs/incomecrypto.h"
#include "dialogs/paymentcrypto.h"
#include "helpers/guitest.h"
#include "helpers/movementfixture.h"
#include "prices/pricestore.h"
#include "prices/providers.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTranslator>
#include <QtTest>

namespace {

// BTC closed at 40000 on 14 March 2024; 13 March has no stored close.
const QDate closedDay(2024, 3, 14);
const QDate unpricedDay(2024, 3, 13);
void storeBtcClose(TBook& book) {
    TCloseAnswer answer;
    answer.pair = TPair{marketSymbol(QStringLiteral("BTC")), configuredCurrency()};
    answer.days[closedDay] = 40000.0;
    StoreDailyCloses(book.db(), answer, QStringLiteral("test"), 45370.0, QDate(2030, 1, 1));
}

// Reads a line edit or a label by name, so values and hints are checked the same way. The line
// edit is tried first because findChild returns null when no QLineEdit has that name; the label
// look-up is the fallback.
QString text(QWidget* dialog, const char* name) {
    if (auto* edit = dialog->findChild<QLineEdit*>(QString::fromLatin1(name))) {
        return edit->text();
    }
    return child<QLabel>(dialog, name)->text();
}

// QLineEdit::setText emits textChanged but not textEdited, so this is not the same as a user
// typing. Where typing itself matters, the test sends key clicks instead.
void setText(QWidget* dialog, const char* name, const QString& value) {
    child<QLineEdit>(dialog, name)->setText(value);
}

void pickDay(QWidget* dialog, QDate day) {
    child<QDateTimeEdit>(dialog, "dt_dateTime")->setDateTime(QDateTime(day, QTime(10, 0)));
}

bool canSave(QWidget* dialog) {
    return child<QPushButton>(dialog, "btnOk")->isEnabled();
}

// The click is handled before mouseClick returns, so the result can be read at once. A disabled
// button ignores the click and the comparison then fails. A failing QCOMPARE leaves just this
// helper: the calling test is marked as failed but runs on.
void save(QDialog* dialog) {
    QTest::mouseClick(child<QPushButton>(dialog, "btnOk"), Qt::LeftButton);
    QCOMPARE(dialog->result(), kModalSave);
}

const QString noClose = QStringLiteral("No stored price for that day: type the value.");

// 0.1 coins of an airdrop worth 250, typed for a day that has a close.
TIncomeInput airdropOfTheClosedDay() {
    // The typed 250 differs on purpose from what the close would give, 0.1 x 40000 = 4000, so a
    // recalculated value shows up at once. The concept is left unset, which makes the kind's name
    // the stored concept.
    TIncomeInput input;
    input.wallet = QStringLiteral("a-btc");
    input.dateTime = QDateTime(closedDay, QTime(8, 0));
    input.kind = TIncomeKind::Airdrop;
    input.receivedCryptos = QStringLiteral("0.1");
    input.value = QStringLiteral("250");
    return input;
}

} // namespace

class IncomePaymentTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QtTest runs this before each test function and each data row. The directory must come first,
    // because book() reads through dir_.
    void init() {
        dir_ = std::make_unique<TGuiTestDir>();
        setClock(movementTestNow);
        addMovementTestWallets(book());
        storeBtcClose(book());
    }
    // The message box spy exists in just one test; resetting an empty pointer does nothing. The
    // clock is put back so that the fixed time does not outlast the test.
    void cleanup() {
        setClock({});
        boxes_.reset();
        dir_.reset();
    }

    // The value is the day's close times the coins until the user types one; a day without a
    // close leaves it empty, never 0, and Save says why it is disabled.
    void incomeValueFollowsTheStoredCloseUntilTyped() {
        Tfincomecrypto dialog(book());
        dialog.show();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Income"));
        child<QComboBox>(&dialog, "walletlist")->setCurrentIndex(0);
        pickDay(&dialog, closedDay);
        setText(&dialog, "editCrypto", QStringLiteral("0.01"));
        // 0.01 x 40000 = 400.00.
        QCOMPARE(text(&dialog, "editValue"), QStringLiteral("400.00"));
        QVERIFY(canSave(&dialog));
        // A decimal comma is read like a point: 0.025 x 40000 = 1000.00, not 25 coins.
        setText(&dialog, "editCrypto", QStringLiteral("0,025"));
        QCOMPARE(text(&dialog, "editValue"), QStringLiteral("1000.00"));

        // Coins that are no number value nothing: no 0 is written.
        setText(&dialog, "editCrypto", QStringLiteral("1..2"));
        QCOMPARE(text(&dialog, "editValue"), QString());
        // Valid coins again, so that the empty value checked next can come from the missing close
        // alone.
        setText(&dialog, "editCrypto", QStringLiteral("0.02"));

        pickDay(&dialog, unpricedDay);
        QCOMPARE(text(&dialog, "editValue"), QString());
        QCOMPARE(text(&dialog, "lblValueHint"), noClose);
        QVERIFY(!canSave(&dialog));
        QCOMPARE(text(&dialog, "lblSaveHint"), QStringLiteral("\"Value\" must be greater than 0."));

        // A wallet of a coin without closes (ETH) has none either.
        child<QComboBox>(&dialog, "walletlist")->setCurrentIndex(1);
        // Back on the day that has a BTC close, so the coin is the one reason left for finding no
        // price.
        pickDay(&dialog, closedDay);
        QCOMPARE(text(&dialog, "editValue"), QString());
        QCOMPARE(text(&dialog, "lblValueHint"), noClose);

        child<QComboBox>(&dialog, "walletlist")->setCurrentIndex(0);
        // The suggestion returns without the coins being touched: 0.02 x 40000 = 800.00.
        QCOMPARE(text(&dialog, "editValue"), QStringLiteral("800.00"));
        auto* value = child<QLineEdit>(&dialog, "editValue");
        // Selecting first makes the keys replace 800.00 instead of being inserted into it. Key
        // clicks also emit textEdited, as real typing does.
        value->selectAll();
        QTest::keyClicks(value, QStringLiteral("812.5"));
        // What the user typed stays through changes of coins, wallet and day.
        setText(&dialog, "editCrypto", QStringLiteral("0.03"));
        // If the dialog still followed the close, the first change would empty the value and the
        // second would make it 0.03 x 40000 = 1200.00.
        pickDay(&dialog, unpricedDay);
        pickDay(&dialog, closedDay);
        QCOMPARE(text(&dialog, "editValue"), QStringLiteral("812.5"));
        QVERIFY(canSave(&dialog));
        save(&dialog);
        // An income fills the input side with wallet and coins, while its value goes into
        // move_cefi_output.
        const TMovement stored = book().movements().Load(1);
        QCOMPARE(stored.TypeCode(), int(TMovement::SavingsIncome));
        QCOMPARE(stored.move_wallet_input, QStringLiteral("a-btc"));
        QCOMPARE(stored.move_input_cryptos, 0.03);
        QCOMPARE(stored.move_cefi_output, 812.5);
        // No kind was picked and no concept typed, so this is the name of the kind the dialog
        // starts with.
        QCOMPARE(stored.move_concept, QStringLiteral("Staking"));
    }

    // Each row pairs a kind and a typed concept with the expected type and stored concept. Lending
    // and interest are savings income, airdrops and other rewards general income; a blank concept
    // becomes the kind's name and a typed one is kept.
    void incomeKindGivesTheType_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("conceptText");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("storedConcept");
        QTest::newRow("lending, blank concept") << "Lending"
                                                << "" << int(TMovement::SavingsIncome) << "Lending";
        QTest::newRow("interest with a concept") << "Interest"
                                                 << "bank X" << int(TMovement::SavingsIncome) << "bank X";
        QTest::newRow("airdrop") << "Airdrop"
                                 << "" << int(TMovement::GeneralIncome) << "Airdrop";
        QTest::newRow("other reward") << "Other"
                                      << "referral" << int(TMovement::GeneralIncome) << "referral";
    }
    void incomeKindGivesTheType() {
        QFETCH(QString, kind);
        QFETCH(QString, conceptText);
        Tfincomecrypto dialog(book());
        dialog.show();
        child<QComboBox>(&dialog, "walletlist")->setCurrentIndex(2);
        pickDay(&dialog, closedDay);
        auto* kinds = child<QComboBox>(&dialog, "cbKind");
        QCOMPARE(kinds->count(), 5);
        // findText returns -1 for an unknown name, which would leave the list without a selection;
        // the next check catches that.
        kinds->setCurrentIndex(kinds->findText(kind));
        QVERIFY(kinds->currentIndex() >= 0);
        setText(&dialog, "editConcept", conceptText);
        setText(&dialog, "editCrypto", QStringLiteral("0.5"));
        save(&dialog);
        // Id 1 holds for each data row, because init() gives every row its own book.
        const TMovement stored = book().movements().Load(1);
        QFETCH(int, type);
        QFETCH(QString, storedConcept);
        QCOMPARE(stored.TypeCode(), type);
        QCOMPARE(stored.move_concept, storedConcept);
        QCOMPARE(stored.move_wallet_input, QStringLiteral("c-btc"));
        // The value was not typed: 0.5 x 40000 = 20000.
        QCOMPARE(stored.move_cefi_output, 20000.0);
    }

    // An edited income keeps its id and its stored value, though the day has a close.
    void editsAStoredIncomeUnderItsId() {
        const TIncomeInput input = airdropOfTheClosedDay();
        const int id = book().saveMovement(buildIncome(input).movement);
        // A second, identical movement makes sure that the edit hits the row with the given id,
        // and the count of 2 at the end shows that no row was added.
        book().saveMovement(buildIncome(input).movement);

        Tfincomecrypto dialog(book());
        // The id is set before show(), and the fields are expected to hold the stored movement
        // once it returns.
        dialog.editMoveId = id;
        dialog.show();
        QCOMPARE(child<QComboBox>(&dialog, "cbKind")->currentText(), QStringLiteral("Airdrop"));
        // The stored concept equals the kind's name, so it is shown as blank, meaning the default.
        QCOMPARE(text(&dialog, "editConcept"), QString());
        QCOMPARE(text(&dialog, "editCrypto"), QStringLiteral("0.10"));
        QCOMPARE(text(&dialog, "editValue"), QStringLiteral("250.00"));
        // Following the close would give 0.2 x 40000 = 8000.00; a stored value counts as typed and
        // stays at 250.00.
        setText(&dialog, "editCrypto", QStringLiteral("0.2"));
        QCOMPARE(text(&dialog, "editValue"), QStringLiteral("250.00"));
        // The default concept followed the kind.
        auto* kinds = child<QComboBox>(&dialog, "cbKind");
        kinds->setCurrentIndex(kinds->findText(QStringLiteral("Interest")));
        save(&dialog);
        QCOMPARE(book().movements().List().Count(), 2);
        const TMovement stored = book().movements().Load(id);
        QCOMPARE(stored.TypeCode(), int(TMovement::SavingsIncome));
        QCOMPARE(stored.move_concept, QStringLiteral("Interest"));
        QCOMPARE(stored.move_input_cryptos, 0.2);
        QCOMPARE(stored.move_cefi_output, 250.0);
    }

    // The list shows the kinds' names in the interface's language; the concept stored for a
    // blank one stays the kind's own name, and reads back as the default when edited.
    void shownKindNamesLeaveTheStoredConceptAlone() {
        // Puts brackets around the dialog's texts while it is in scope. It is created before
        // buildIncome runs, so the check on the stored concept also proves that building a
        // movement does not use the translated name.
        const TMarkingTranslator marked({QStringLiteral("Tfincomecrypto")});
        const TIncomeInput input = airdropOfTheClosedDay();
        const int id = book().saveMovement(buildIncome(input).movement);
        QCOMPARE(book().movements().Load(id).move_concept, QStringLiteral("Airdrop"));

        Tfincomecrypto dialog(book());
        dialog.editMoveId = id;
        dialog.show();
        auto* kinds = child<QComboBox>(&dialog, "cbKind");
        QCOMPARE(kinds->currentText(), QStringLiteral("[Airdrop]"));
        // Blank although the list shows "[Airdrop]": the stored concept is matched against the
        // kind's own name, not the shown one.
        QCOMPARE(text(&dialog, "editConcept"), QString());
        kinds->setCurrentIndex(kinds->findText(QStringLiteral("[Interest]")));
        QVERIFY(kinds->currentIndex() >= 0);
        save(&dialog);
        const TMovement stored = book().movements().Load(id);
        QCOMPARE(stored.TypeCode(), int(TMovement::SavingsIncome));
        QCOMPARE(stored.move_concept, QStringLiteral("Interest"));
    }

    void paymentIsBookedLikeASaleForTheValueReceived() {
        // Saving more than the wallet holds asks a question; the spy answers Yes and records it.
        boxes_ = std::make_unique<TMessageBoxSpy>(QMessageBox::Yes);
        Tfpaymentcrypto dialog(book());
        dialog.show();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Payment"));
        child<QComboBox>(&dialog, "walletlist")->setCurrentIndex(1);
        pickDay(&dialog, closedDay);
        setText(&dialog, "editCrypto", QStringLiteral("0.4"));
        QVERIFY(!canSave(&dialog));
        QCOMPARE(text(&dialog, "lblSaveHint"), QStringLiteral("\"Value received\" must be greater than 0."));
        setText(&dialog, "editValue", QStringLiteral("1200"));
        QVERIFY(canSave(&dialog));
        // The wallet holds nothing then: the note says so and Save asks first.
        QCOMPARE(text(&dialog, "lblSaveHint"),
                 QStringLiteral("The wallet holds only 0.00 ETH at that date."));
        QCOMPARE(text(&dialog, "lblBalance"), QStringLiteral("Balance at that date: 0.00 ETH"));
        setText(&dialog, "editConcept", QStringLiteral("laptop"));
        save(&dialog);
        QCOMPARE(boxes_->questions().size(), 1);
        const TMovement stored = book().movements().Load(1);
        QCOMPARE(stored.TypeCode(), int(TMovement::Payment));
        // The reverse of an income: wallet and coins are on the output side, the value received is
        // in move_cefi_input and the input wallet stays empty.
        QCOMPARE(stored.move_wallet_output, QStringLiteral("b-eth"));
        QCOMPARE(stored.move_wallet_input, QString());
        QCOMPARE(stored.move_output_cryptos, 0.4);
        QCOMPARE(stored.move_cefi_input, 1200.0);
        QCOMPARE(stored.move_concept, QStringLiteral("laptop"));

        // Edited, it keeps its id.
        Tfpaymentcrypto edit(book());
        edit.editMoveId = 1;
        edit.show();
        QCOMPARE(text(&edit, "editValue"), QStringLiteral("1200.00"));
        QCOMPARE(child<QComboBox>(&edit, "walletlist")->currentIndex(), 1);
        setText(&edit, "editValue", QStringLiteral("1100"));
        save(&edit);
        QCOMPARE(book().movements().List().Count(), 1);
        QCOMPARE(book().movements().Load(1).move_cefi_input, 1100.0);
    }

private:
    // Valid between init() and cleanup(), while dir_ holds the book.
    TBook& book() { return dir_->book(); }

    std::unique_ptr<TGuiTestDir> dir_;
    std::unique_ptr<TMessageBoxSpy> boxes_;
};

// Supplies main() with the QApplication that widgets need. The moc include below it is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(IncomePaymentTest)
#include "tst_incomepayment.moc"
