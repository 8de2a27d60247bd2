/*
 * Drives the dialogs that enter and edit wallet movements, by clicks, keys and direct changes to
 * named fields, and checks what they show and what ends up in the book. Each test row starts with
 * a new book, test wallets and a fixed clock. A dialog run with exec() blocks its caller, so those
 * tests register a handler with answerNextModal before the call or click that opens it. The others
 * show a dialog without blocking and read its labels, focus and result. Where a confirmation could
 * appear, a TMessageBoxSpy is set up beforehand to answer it.
 */
#include "app/language.h"
#include "app/modal.h"
#include "dialogs/buycrypto.h"
#include "dialogs/incomecrypto.h"
#include "dialogs/movementdialogs.h"
#include "dialogs/movementmanager.h"
#include "dialogs/paymentcrypto.h"
#include "dialogs/shellcryptos.h"
#include "dialogs/transfercrytos.h"
#include "helpers/guitest.h"
#include "helpers/movementfixture.h"
#include "tax/taxview.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

namespace {

// The editMoveId of whichever movement dialog this is; -1 for anything else.
int editMoveIdOf(QWidget* w) {
    if (auto* d = qobject_cast<TMovementDialog*>(w)) {
        return d->editMoveId;
    }
    // 0 already means a new movement, so a widget of another kind needs a different value.
    return -1;
}

// With no position given QTest clicks the button's centre. If the click opens a dialog with
// exec(), this returns only after that dialog has closed.
void click(QWidget* dialog, const char* button) {
    QTest::mouseClick(child<QAbstractButton>(dialog, button), Qt::LeftButton);
}

// A new movement dialog of the kind named as in the chooser: "buy", "transfer" or "sell".
std::unique_ptr<QDialog> newDialog(TBook& book, const QString& kind) {
    if (kind == QLatin1String("buy")) {
        return std::make_unique<Tfbuycrypto>(book);
    }
    if (kind == QLatin1String("transfer")) {
        return std::make_unique<Tftransfercrytps>(book);
    }
    // Anything but "buy" and "transfer" ends up here, so a mistyped kind quietly tests the sale
    // dialog.
    return std::make_unique<Tfshellcryptos>(book);
}

void setText(QWidget* dialog, const char* field, const QString& text) {
    // Replaces the whole text at once and does not pass through a validator as typing does, so
    // malformed numbers such as "1..5" can be put in. Tests about typing send key events instead.
    child<QLineEdit>(dialog, field)->setText(text);
}

// Chooses Ledger (and Trezor as the destination) and 1 coin; `complete` adds the money a sale
// needs, so that Save is enabled.
void fillWalletsAndCoins(QWidget* dialog, const QString& kind, bool complete) {
    // The indexes depend on the order in which the test wallets are listed: 0 is Ledger and 2 is
    // Trezor.
    child<QComboBox>(dialog, kind == QLatin1String("buy") ? "walletlist" : "walletorigin")
        ->setCurrentIndex(0);
    if (kind == QLatin1String("transfer")) {
        child<QComboBox>(dialog, "walletdestiny")->setCurrentIndex(2);
    }
    // A sale keeps its coins in editCrypto; the purchase and the transfer both use
    // editCryptoEarned.
    setText(dialog, kind == QLatin1String("sell") ? "editCrypto" : "editCryptoEarned", QStringLiteral("1"));
    if (kind == QLatin1String("sell") && complete) {
        setText(dialog, "editTotalCefi", QStringLiteral("1"));
    }
}

QString labelText(QWidget* dialog, const char* label) {
    return child<QLabel>(dialog, label)->text();
}

// Words separated by blanks.
QStringList names(const char* words) {
    // Serves for lists of object names and for "field=text" pairs. The split is at each blank, so
    // a text given this way cannot contain one.
    return QString::fromLatin1(words).split(u' ');
}

QString focusName() {
    // An empty name stands for no focus, so a test that compares names fails with a readable
    // message instead of following a null pointer.
    return QApplication::focusWidget() != nullptr ? QApplication::focusWidget()->objectName() : QString();
}

// Ledger ("a-btc") bought 2 BTC at 09:00 on 1 March 2024, so it holds 2 from then on.
const QDateTime purchaseTime(QDate(2024, 3, 1), QTime(9, 0));
// It takes id 1, so the next movement a test saves is expected as 2, and a count of 1 afterwards
// means that nothing was added. The type is left as TMovement sets it.
void ledgerBuysTwo(TBook& book) {
    TMovement buy;
    buy.move_id = 1;
    buy.move_wallet_input = QStringLiteral("a-btc");
    buy.move_datetime = dateTimeToDayCount(purchaseTime);
    buy.move_input_cryptos = 2;
    buy.move_cefi_output = 100;
    book.movements().Save(buy);
}

} // namespace

class MovementDialogsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QTest calls this before each test and, in a test with data, before each of its rows, so no
    // row sees the movements another one saved. The clock is fixed because the dialogs start from
    // its date: new ones show 15/03/2024 10:20:30.
    void init() {
        dir_ = std::make_unique<TGuiTestDir>();
        setClock(movementTestNow);
        addMovementTestWallets(book());
    }
    // Runs after each row, also after one that failed, so neither the fixed clock nor the book is
    // carried over. Dialogs refer to the book and must be gone by now; the tests keep them as
    // locals, which end with the test.
    void cleanup() {
        setClock({});
        dir_.reset();
    }

    void chooserShowsFiveLargeButtons() {
        TfMovementsManager chooser(book());
        QCOMPARE(chooser.windowTitle(), QStringLiteral("Movements"));
        QCOMPARE(chooser.size(), QSize(610, 117));
        // The positions are written out because no single step gives them: the gap after the first
        // button is 128 - 118 = 10 pixels, the later ones are 11, as in 248 - 237.
        const struct {
            const char* name;
            QRect geometry;
            const char* caption;
        } buttons[] = {{"SpeedButton1", QRect(9, 8, 109, 100), "Buy cryptos"},
                       {"SpeedButton2", QRect(128, 8, 109, 100), "Transfer Cryptos"},
                       {"SpeedButton3", QRect(248, 8, 109, 100), "Shell cryptos"},
                       {"SpeedButton4", QRect(368, 8, 109, 100), "Income"},
                       {"SpeedButton5", QRect(488, 8, 109, 100), "Payment"}};
        for (const auto& b : buttons) {
            auto* button = child<QToolButton>(&chooser, b.name);
            QCOMPARE(button->geometry(), b.geometry);
            QCOMPARE(button->text(), QString::fromUtf8(b.caption));
            QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
            QVERIFY(!button->icon().isNull());
        }
    }

    void eachButtonOpensItsDialogForANewMovement_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("dialogClass");
        QTest::addColumn<bool>("byEnter"); // Enter on the focused button instead of a click
        QTest::newRow("buy") << "SpeedButton1"
                             << "Tfbuycrypto" << false;
        QTest::newRow("transfer") << "SpeedButton2"
                                  << "Tftransfercrytps" << false;
        QTest::newRow("sell") << "SpeedButton3"
                              << "Tfshellcryptos" << false;
        QTest::newRow("income") << "SpeedButton4"
                                << "Tfincomecrypto" << false;
        QTest::newRow("payment by Enter") << "SpeedButton5"
                                          << "Tfpaymentcrypto" << true;
        QTest::newRow("buy by Enter") << "SpeedButton1"
                                      << "Tfbuycrypto" << true;
        QTest::newRow("sell by Enter") << "SpeedButton3"
                                       << "Tfshellcryptos" << true;
    }
    // Records the class and editMoveId of the dialog that opens. The handler is registered first
    // because the key or click returns only after that dialog has closed. It does not close the
    // dialog itself, so the test relies on answerNextModal for that.
    void eachButtonOpensItsDialogForANewMovement() {
        QFETCH(QString, button);
        QFETCH(QString, dialogClass);
        QFETCH(bool, byEnter);
        TfMovementsManager chooser(book());
        chooser.show();
        QString opened;
        // -2 is a value editMoveIdOf does not return for other widgets (-1) or for a new movement
        // (0), so a handler that did not run can be told apart.
        int moveId = -2;
        answerNextModal([&](QWidget* modal) {
            opened = QString::fromLatin1(modal->metaObject()->className());
            moveId = editMoveIdOf(modal);
        });
        if (byEnter) {
            auto* target = child<QToolButton>(&chooser, button.toLatin1().constData());
            target->setFocus();
            QTest::keyClick(target, Qt::Key_Return);
        } else {
            click(&chooser, button.toLatin1().constData());
        }
        QVERIFY(lastModalAnswered());
        QCOMPARE(opened, dialogClass);
        QCOMPARE(moveId, 0);
        // Opening a dialog must not close the chooser, so that more movements can be entered.
        QVERIFY(chooser.isVisible());
    }

    // The main window keeps one chooser and shows it again and again with exec().
    void aKeptChooserEntersSeveralMovementsOverSeveralShowings() {
        TfMovementsManager chooser(book());
        // The first showing enters nothing. It makes the second exec() run on a chooser that has
        // been shown and closed before, as happens with the kept one.
        answerNextModal(
            [](QWidget* modal) { QCOMPARE(modal->metaObject()->className(), "TfMovementsManager"); });
        chooser.exec();
        QVERIFY(lastModalAnswered());

        // Handlers are nested here: the outer one gets the chooser, and before each click it
        // registers the one for the dialog that click opens. Registering after the click would be
        // too late, because the click waits for that dialog to end.
        answerNextModal([](QWidget* shownChooser) {
            answerNextModal([](QWidget* buy) {
                child<QComboBox>(buy, "walletlist")->setCurrentIndex(0);
                child<QLineEdit>(buy, "editCryptoEarned")->setText(QStringLiteral("1"));
                click(buy, "btnOk");
            });
            click(shownChooser, "SpeedButton1");
            answerNextModal([](QWidget* sell) {
                // The sale takes 0.5 of the coin just bought in the same wallet. Both movements
                // carry the fixed clock's time, and a purchase counts from its own second, so the
                // balance is enough and no question has to be answered.
                child<QComboBox>(sell, "walletorigin")->setCurrentIndex(0);
                child<QLineEdit>(sell, "editCrypto")->setText(QStringLiteral("0.5"));
                child<QLineEdit>(sell, "editTotalCefi")->setText(QStringLiteral("100"));
                click(sell, "btnOk");
            });
            click(shownChooser, "SpeedButton3");
            // Still open for more until the user closes it.
            QVERIFY(shownChooser->isVisible());
        });
        chooser.exec();
        QVERIFY(lastModalAnswered());
        QCOMPARE(book().movements().List().Count(), 2);
        // Ids are given in the order of saving: the purchase is 1 and the sale 2.
        QCOMPARE(book().movements().Load(1).TypeCode(), int(TMovement::Buy));
        QCOMPARE(book().movements().Load(2).TypeCode(), int(TMovement::Sell));
    }

    void editOpensTheDialogOfTheMovementsType_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("dialogClass");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("result");
        QTest::newRow("buy saved") << 0 << "Tfbuycrypto"
                                   << "btnOk" << kModalSave;
        QTest::newRow("transfer saved") << 1 << "Tftransfercrytps"
                                        << "btnOk" << kModalSave;
        QTest::newRow("sell saved") << 2 << "Tfshellcryptos"
                                    << "btnOk" << kModalSave;
        QTest::newRow("sell cancelled") << 2 << "Tfshellcryptos"
                                        << "btnCancel" << kModalCancel;
    }
    // Stores a movement, opens it through editMovementDialog and presses one button. The stored
    // line must be identical before and after, for Save as well as for Cancel, so loading and
    // saving may not change any field that the line holds.
    void editOpensTheDialogOfTheMovementsType() {
        QFETCH(int, type);
        QFETCH(QString, dialogClass);
        QFETCH(QString, button);
        TMovement m;
        m.move_id = 12;
        m.SetTypeCode(type);
        // Fills the sides that the type uses: a purchase (0) has just the input wallet, a sale (2)
        // just the output wallet and a transfer (1) both. The coins follow the same pattern, and
        // the money goes out for a purchase and comes in for a sale.
        m.move_wallet_input = type == 2 ? QString() : QStringLiteral("c-btc");
        m.move_wallet_output = type == 0 ? QString() : QStringLiteral("a-btc");
        m.move_datetime = 45000.5;
        m.move_cefi_input = type == 2 ? 300 : 0;
        m.move_contable_value_input = type == 2 ? 300 : 0;
        m.move_cefi_output = type == 0 ? 300 : 0;
        m.move_input_cryptos = type == 2 ? 0 : 1.5;
        m.move_output_cryptos = type == 0 ? 0 : 1.5;
        book().movements().Save(m);
        // Taken after Save, so the comparison at the end is between two stored forms and not with
        // the values set above.
        const QString before = storedMovementLine(book(), 12);
        // The wallet holds nothing: the transfer and the sale are confirmed.
        TMessageBoxSpy boxes(QMessageBox::Yes);

        QString opened;
        int moveId = -2;
        answerNextModal([&](QWidget* modal) {
            opened = QString::fromLatin1(modal->metaObject()->className());
            moveId = editMoveIdOf(modal);
            // A valid stored movement can be saved at once, without touching a field.
            QVERIFY(child<QPushButton>(modal, "btnOk")->isEnabled());
            click(modal, button.toLatin1().constData());
        });
        QFETCH(int, result);
        QCOMPARE(editMovementDialog(book(), nullptr, 12), result);
        QVERIFY(lastModalAnswered());
        QCOMPARE(opened, dialogClass);
        QCOMPARE(moveId, 12);
        // Saving replaces movement 12; a second entry would mean that it was added as new.
        QCOMPARE(book().movements().List().Count(), 1);
        QCOMPARE(storedMovementLine(book(), 12), before);
    }

    // Incomes, swaps and payments open their own dialogs; each saves what it loaded unchanged.
    void editOpensTheDialogOfIncomesSwapsAndPayments_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("dialogClass");
        QTest::newRow("savings income") << int(TMovement::SavingsIncome) << "Tfincomecrypto";
        QTest::newRow("general income") << int(TMovement::GeneralIncome) << "Tfincomecrypto";
        QTest::newRow("swap") << int(TMovement::Swap) << "Tfshellcryptos";
        QTest::newRow("payment") << int(TMovement::Payment) << "Tfpaymentcrypto";
    }
    // Builds the movement with the same build functions that give its stored form, saves its one
    // or two legs and presses Save in the edit dialog without changes. A swap has two legs and is
    // opened by its first; both lines must stay as they were.
    void editOpensTheDialogOfIncomesSwapsAndPayments() {
        QFETCH(int, type);
        QFETCH(QString, dialogClass);
        // The swap gives away 1 BTC and the payment 0.5 from this wallet, both after the purchase,
        // so the 2 BTC cover them and no question blocks the Save.
        ledgerBuysTwo(book());
        const QDateTime when(QDate(2024, 3, 5), QTime(9, 30));
        TMovementEntry entry;
        if (type == TMovement::Swap) {
            TSwapInput input;
            input.given = {
                0,         QStringLiteral("a-btc"), when, QStringLiteral("for ether"), QStringLiteral("1"),
                QString(), QStringLiteral("50")};
            input.counterpart = QStringLiteral("b-eth");
            input.receivedCryptos = QStringLiteral("20");
            entry = buildSwap(input);
        } else if (type == TMovement::Payment) {
            entry = buildPayment({0, QStringLiteral("a-btc"), when, QStringLiteral("dinner"),
                                  QStringLiteral("0.5"), QStringLiteral("30")});
        } else {
            entry =
                buildIncome({0, QStringLiteral("c-btc"), when,
                             type == TMovement::SavingsIncome ? TIncomeKind::Lending : TIncomeKind::Airdrop,
                             QString(), QStringLiteral("0.2"), QStringLiteral("12")});
        }
        // Stops here if the entry above is incomplete, before the missing counterpart or a bad
        // value could cause a less clear failure further on.
        QVERIFY(entry.canSave());
        std::vector<TMovement> legs{entry.movement};
        if (entry.counterpart) {
            // The counterpart is optional; it is the receiving leg of a swap.
            legs.push_back(*entry.counterpart);
        }
        const std::vector<int> ids = book().saveMovements(legs);
        QStringList before;
        for (const int id : ids) {
            before << storedMovementLine(book(), id);
        }

        QString opened;
        int moveId = -2;
        answerNextModal([&](QWidget* modal) {
            opened = QString::fromLatin1(modal->metaObject()->className());
            moveId = editMoveIdOf(modal);
            QVERIFY(child<QPushButton>(modal, "btnOk")->isEnabled());
            click(modal, "btnOk");
        });
        QCOMPARE(editMovementDialog(book(), nullptr, ids.front()), kModalSave);
        QVERIFY(lastModalAnswered());
        QCOMPARE(opened, dialogClass);
        QCOMPARE(moveId, ids.front());
        // The purchase of Ledger plus the legs: 1 + 2 = 3 for a swap and 1 + 1 = 2 for the others.
        QCOMPARE(book().movements().List().Count(), 1 + int(ids.size()));
        QStringList after;
        for (const int id : ids) {
            after << storedMovementLine(book(), id);
        }
        QCOMPARE(after, before);
    }

    // Covers three ids: 4 exists but its type has no dialog, 99 is not stored, and 0, which the
    // dialogs use for a new movement, is not a movement to edit. The result 0 differs from both
    // kModalSave and kModalCancel.
    void editOpensNothingForOtherTypesOrAMissingMovement() {
        TMovement other;
        other.move_id = 4;
        other.SetTypeCode(7);
        book().movements().Save(other);
        answerNextModal([](QWidget*) {}, 200);
        QCOMPARE(editMovementDialog(book(), nullptr, 4), 0);
        QCOMPARE(editMovementDialog(book(), nullptr, 99), 0);
        QCOMPARE(editMovementDialog(book(), nullptr, 0), 0);
        // Waits longer than the 200 passed to answerNextModal, so its watch for a dialog is over
        // before the answer is read and does not reach into the next test.
        QTest::qWait(300);
        QVERIFY(!lastModalAnswered());
    }

    // QTest finds tests among the slots, so a test defined below the class has to be declared in
    // this section. A _data slot belongs to the test whose name it extends.
    void saysWhySaveIsDisabled_data();
    void saysWhySaveIsDisabled();
    void showsTheBalanceAndConfirmsTakingOutMoreThanItHolds_data();
    void showsTheBalanceAndConfirmsTakingOutMoreThanItHolds();
    void anEditedSaleDoesNotCountItself();
    void focusStartsOnTheFirstAmountNeverInThePicker_data();
    void focusStartsOnTheFirstAmountNeverInThePicker();
    void tabFollowsTheReadingOrder_data();
    void tabFollowsTheReadingOrder();
    void theStartingFocusIsDrawn_data();
    void theStartingFocusIsDrawn();
    void aClickInTheDateSelectsTheSectionThatTypingReplaces_data();
    void aClickInTheDateSelectsTheSectionThatTypingReplaces();
    void whatPurchaseAndSaleShowIsWhatTheTaxViewCounts();
    void inSpanishThePurchaseAndSaleDialogsSpeakSpanish();
    void enterSavesAndEscapeCancels_data();
    void enterSavesAndEscapeCancels();
    void textsStopAtWhatTheirColumnKeeps_data();
    void textsStopAtWhatTheirColumnKeeps();

private:
    // Valid between init() and cleanup(), while dir_ exists.
    TBook& book() { return dir_->book(); }
    std::unique_ptr<TGuiTestDir> dir_;
};

// The hint names one problem at a time, the wallet before the amount: the first row lacks both and
// expects the wallet's message. An index of -1 leaves a list without a choice, and `destiny` is
// used just in the transfer rows. An empty hint means that the dialog can be saved.
void MovementDialogsTest::saysWhySaveIsDisabled_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("wallet");
    QTest::addColumn<int>("destiny");
    QTest::addColumn<QStringList>("texts"); // field=text
    QTest::addColumn<QString>("hint");
    const QStringList none;
    QTest::newRow("buy without a wallet") << "buy" << -1 << -1 << none << "Choose a wallet.";
    QTest::newRow("buy, no coins") << "buy" << 0 << -1 << none
                                   << "\"Cryptos earned\" must be greater than 0.";
    QTest::newRow("buy, not a number")
        << "buy" << 0 << -1 << names("editCryptoEarned=1..5") << "\"Cryptos earned\" is not a number.";
    QTest::newRow("buy that can be saved") << "buy" << 0 << -1 << names("editCryptoEarned=1") << "";
    QTest::newRow("transfer without an origin")
        << "transfer" << -1 << 2 << names("editCryptoEarned=1") << "Choose the origin wallet.";
    QTest::newRow("transfer without a destination")
        << "transfer" << 0 << -1 << names("editCryptoEarned=1")
        << "Choose the destiny wallet or type a key in \"Use another wallet\".";
    QTest::newRow("transfer to its origin") << "transfer" << 0 << 0 << names("editCryptoEarned=1")
                                            << "The destiny wallet is the origin wallet: choose another one "
                                               "or type a key in \"Use another wallet\".";
    QTest::newRow("transfer of zero coins")
        << "transfer" << 0 << 2 << none << "\"Transfered cryptos\" must be greater than 0.";
    QTest::newRow("sell, fee not a number")
        << "sell" << 0 << -1 << names("editCrypto=1 editComision=2.. editTotalCefi=9")
        << "\"Paid comision\" is not a number.";
    QTest::newRow("sell without money")
        << "sell" << 0 << -1 << names("editCrypto=1") << "\"Total import get\" must be greater than 0.";
}

void MovementDialogsTest::saysWhySaveIsDisabled() {
    QFETCH(QString, kind);
    QFETCH(int, wallet);
    QFETCH(int, destiny);
    QFETCH(QStringList, texts);
    QFETCH(QString, hint);
    // Without these 2 BTC, a transfer or sale of 1 would exceed the balance and the hint could be
    // about that instead.
    ledgerBuysTwo(book());
    const auto dialog = newDialog(book(), kind);
    dialog->show();
    child<QComboBox>(dialog.get(), kind == QLatin1String("buy") ? "walletlist" : "walletorigin")
        ->setCurrentIndex(wallet);
    if (kind == QLatin1String("transfer")) {
        child<QComboBox>(dialog.get(), "walletdestiny")->setCurrentIndex(destiny);
    }
    for (const QString& t : texts) {
        // "editCrypto=1" gives the field before the first "=" and the text after it.
        setText(dialog.get(), t.section(u'=', 0, 0).toLatin1().constData(), t.section(u'=', 1));
    }
    QCOMPARE(labelText(dialog.get(), "lblSaveHint"), hint);
    // For these problems Save is enabled exactly when the hint is empty. A low balance is
    // different: it shows a hint and leaves Save enabled, as the next test checks.
    QCOMPARE(child<QPushButton>(dialog.get(), "btnOk")->isEnabled(), hint.isEmpty());
}

// A movement counts from its own second: at 09:00:00 the purchase is in the balance, at 08:59:59
// it is not. A transfer takes its fee on top of the coins, so 2 + 0.001 = 2.001 exceeds the 2
// held, while 1.999 + 0.001 = 2 uses them up without a question.
void MovementDialogsTest::showsTheBalanceAndConfirmsTakingOutMoreThanItHolds_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QDateTime>("when");
    QTest::addColumn<QString>("coins");
    QTest::addColumn<QString>("fee");
    QTest::addColumn<QString>("balance");
    QTest::addColumn<QString>("question"); // empty: none is asked
    const QDateTime after = purchaseTime.addDays(1);
    QTest::newRow("sale within the balance") << "sell" << after << "2"
                                             << ""
                                             << "2.00 BTC"
                                             << "";
    QTest::newRow("sale of more")
        << "sell" << after << "5"
        << ""
        << "2.00 BTC"
        << "On 02/03/2024 09:00:00 the wallet holds 2.00 BTC, less than the 5.00 BTC "
           "this movement takes out.\n\nSave it anyway?";
    QTest::newRow("sale the second before the purchase")
        << "sell" << purchaseTime.addSecs(-1) << "1"
        << ""
        << "0.00 BTC"
        << "On 01/03/2024 08:59:59 the wallet holds 0.00 BTC, less than the 1.00 BTC this movement takes out."
           "\n\nSave it anyway?";
    QTest::newRow("sale at the purchase's second") << "sell" << purchaseTime << "1"
                                                   << ""
                                                   << "2.00 BTC"
                                                   << "";
    QTest::newRow("transfer of all with a fee on top") << "transfer" << after << "2"
                                                       << "0.001"
                                                       << "2.00 BTC"
                                                       << "On 02/03/2024 09:00:00 the wallet holds 2.00 BTC, "
                                                          "less than the 2.001 BTC this movement takes out."
                                                          "\n\nSave it anyway?";
    QTest::newRow("transfer within the balance") << "transfer" << after << "1.999"
                                                 << "0.001"
                                                 << "2.00 BTC"
                                                 << "";
}

// With a question expected, the first click is answered No and must leave the dialog open and the
// book unchanged; a second click answered Yes then saves. With none expected, the first click
// saves. Both ways meet at the final checks.
void MovementDialogsTest::showsTheBalanceAndConfirmsTakingOutMoreThanItHolds() {
    QFETCH(QString, kind);
    QFETCH(QDateTime, when);
    QFETCH(QString, coins);
    QFETCH(QString, fee);
    QFETCH(QString, balance);
    QFETCH(QString, question);
    ledgerBuysTwo(book());
    const bool sale = kind == QLatin1String("sell");
    const char* amount = sale ? "editCrypto" : "editCryptoEarned";
    // Sets the money a sale needs or the destination and fee a transfer needs, so the balance is
    // the one thing left that can hold up saving.
    const auto fill = [&](QWidget* dialog) {
        child<QComboBox>(dialog, "walletorigin")->setCurrentIndex(0);
        child<QDateTimeEdit>(dialog, "dt_dateTime")->setDateTime(when);
        if (sale) {
            setText(dialog, "editTotalCefi", QStringLiteral("100"));
        } else {
            child<QComboBox>(dialog, "walletdestiny")->setCurrentIndex(2);
            setText(dialog, "editTransactionFee", fee);
        }
        setText(dialog, amount, coins);
    };

    // Answered No: the dialog stays open and stores nothing.
    TMessageBoxSpy boxes(QMessageBox::No);
    const auto dialog = newDialog(book(), kind);
    dialog->show();
    fill(dialog.get());
    QCOMPARE(labelText(dialog.get(), "lblBalance"), QStringLiteral("Balance at that date: ") + balance);
    // The hint warns about the balance but does not prevent saving.
    QCOMPARE(labelText(dialog.get(), "lblSaveHint"),
             question.isEmpty() ? QString()
                                : QStringLiteral("The wallet holds only %1 at that date.").arg(balance));
    QVERIFY(child<QPushButton>(dialog.get(), "btnOk")->isEnabled());
    click(dialog.get(), "btnOk");
    QCOMPARE(boxes.texts(), question.isEmpty() ? QStringList() : QStringList{question});
    if (!question.isEmpty()) {
        const TQuestion& asked = boxes.questions().first();
        QCOMPARE(asked.buttons, QMessageBox::Yes | QMessageBox::No);
        // No is the default, so an Enter pressed without reading does not save.
        QCOMPARE(asked.defaultButton, QMessageBox::No);
        QCOMPARE(asked.title, dialog->windowTitle());
        QVERIFY(dialog->isVisible());
        // Still just the purchase.
        QCOMPARE(book().movements().List().Count(), 1);
        // Answered Yes: it is saved as typed.
        boxes.answerWith(QMessageBox::Yes);
        click(dialog.get(), "btnOk");
        // The earlier No is not remembered: the second click asks again, which makes two questions
        // in total.
        QCOMPARE(boxes.questions().size(), 2);
    }
    QCOMPARE(dialog->result(), kModalSave);
    QCOMPARE(book().movements().List().Count(), 2);
    // The stored output is the typed amount without the fee: 2, not 2.001, for the transfer with a
    // fee on top. Both sides are formatted first, so the comparison is between readable amounts.
    QCOMPARE(formatAmount(book().movements().Load(2).move_output_cryptos), formatAmount(parseNumber(coins)));
}

// The wallet bought 2 and this stored sale takes those 2. Counted against itself, the sale would
// find 0 and ask for confirmation; left out, it finds 2. The spy answers No, so an unexpected
// question would also keep the dialog from saving.
void MovementDialogsTest::anEditedSaleDoesNotCountItself() {
    ledgerBuysTwo(book());
    TMovement sale;
    sale.move_id = 2;
    sale.SetTypeCode(TMovement::Sell);
    sale.move_wallet_output = QStringLiteral("a-btc");
    sale.move_datetime = dateTimeToDayCount(purchaseTime.addDays(1));
    sale.move_output_cryptos = 2;
    sale.move_cefi_input = 90;
    book().movements().Save(sale);
    TMessageBoxSpy boxes(QMessageBox::No);
    Tfshellcryptos dialog(book());
    // Set before show(), because the constructor takes no id and the dialog needs to know by then
    // which movement to load.
    dialog.editMoveId = 2;
    dialog.show();
    QCOMPARE(labelText(&dialog, "lblBalance"), QStringLiteral("Balance at that date: 2.00 BTC"));
    click(&dialog, "btnOk");
    QVERIFY(boxes.texts().isEmpty());
    QCOMPARE(dialog.result(), kModalSave);
}

void MovementDialogsTest::focusStartsOnTheFirstAmountNeverInThePicker_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("edit"); // the movement to edit; 0 for a new one
    QTest::addColumn<QString>("focus");
    QTest::newRow("new sale: the wallet first") << "sell" << 0 << "walletorigin";
    QTest::newRow("edited sale") << "sell" << 2 << "editCrypto";
    QTest::newRow("new transfer: the origin first") << "transfer" << 0 << "walletorigin";
    QTest::newRow("edited transfer") << "transfer" << 3 << "editTransactionFee";
    QTest::newRow("new purchase: the wallet first") << "buy" << 0 << "walletlist";
    QTest::newRow("edited purchase") << "buy" << 1 << "editCefiImport";
}

// The ids stored here, 1 for the purchase, 2 for the sale and 3 for the transfer, are the ones the
// `edit` column refers to.
void MovementDialogsTest::focusStartsOnTheFirstAmountNeverInThePicker() {
    QFETCH(QString, kind);
    QFETCH(int, edit);
    QFETCH(QString, focus);
    ledgerBuysTwo(book());
    TMovement sale;
    sale.move_id = 2;
    sale.SetTypeCode(TMovement::Sell);
    sale.move_wallet_output = QStringLiteral("a-btc");
    sale.move_output_cryptos = 1;
    sale.move_cefi_input = 1;
    book().movements().Save(sale);
    // Starts as a copy of the sale, so it keeps Ledger as its origin; the input wallet set below
    // becomes its destination.
    TMovement transfer = sale;
    transfer.move_id = 3;
    transfer.SetTypeCode(TMovement::Transfer);
    transfer.move_wallet_input = QStringLiteral("c-btc");
    book().movements().Save(transfer);

    const auto dialog = newDialog(book(), kind);
    // newDialog returns a plain QDialog, while editMoveId belongs to TMovementDialog. As for any
    // edit, it is set before show().
    qobject_cast<TMovementDialog*>(dialog.get())->editMoveId = edit;
    dialog->show();
    // QApplication::focusWidget() is null until the window is active, so the name read next would
    // be empty.
    QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
    QCOMPARE(focusName(), focus);
}

void MovementDialogsTest::tabFollowsTheReadingOrder_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("order");
    QTest::newRow("buy") << "buy"
                         << names("walletlist dt_dateTime editConcept editCefiImport editCefiComision "
                                  "editTransactionFee editCryptoEarned btnCancel btnOk");
    QTest::newRow("transfer") << "transfer"
                              << names("walletorigin dt_dateTime walletdestiny editWalletDestiny editConcept "
                                       "editTransactionFee editCryptoEarned btnCancel btnOk");
    // The wallet first, then the date, as in the purchase; then down the dialog.
    QTest::newRow("sell") << "sell"
                          << names("walletorigin dt_dateTime chkSwap editCrypto editTotalCefi editComision "
                                   "editConcept btnCancel btnOk");
}

// Starts at the first control and presses Tab until it has seen one change more than the list has
// names. That last one must be the first control again, so a control that is missing, extra or out
// of place fails, and so does a chain that does not close.
void MovementDialogsTest::tabFollowsTheReadingOrder() {
    QFETCH(QString, kind);
    QFETCH(QStringList, order);
    ledgerBuysTwo(book());
    const auto dialog = newDialog(book(), kind);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
    // Every control takes part: a wallet is chosen and Save is enabled.
    fillWalletsAndCoins(dialog.get(), kind, true);
    child<QWidget>(dialog.get(), order.first().toLatin1().constData())->setFocus();
    // Tab walks the picker's sections before it leaves it: each control counts once.
    QStringList visited{focusName()};
    // For the purchase this ends when 10 names are collected, its 9 controls and the first again.
    // The limit of 40 presses stops a walk that gets stuck and still leaves room for the picker's
    // sections.
    for (int presses = 0; presses < 40 && visited.size() <= order.size(); ++presses) {
        // The key goes to whatever has the focus now, as a real key press would.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (focusName() != visited.last()) {
            visited << focusName();
        }
    }
    QCOMPARE(visited, order + QStringList{order.first()});
}

void MovementDialogsTest::theStartingFocusIsDrawn_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("list");
    QTest::newRow("buy") << "buy"
                         << "walletlist";
    QTest::newRow("transfer") << "transfer"
                              << "walletorigin";
    QTest::newRow("sell") << "sell"
                          << "walletorigin";
}

// A wallet list with the starting focus looks other than without it: the user sees where typing
// goes.
void MovementDialogsTest::theStartingFocusIsDrawn() {
    QFETCH(QString, kind);
    QFETCH(QString, list);
    const auto dialog = newDialog(book(), kind);
    dialog->show();
    // The focus look is drawn for an active window, so the picture must not be taken earlier.
    QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
    auto* wallets = child<QComboBox>(dialog.get(), list.toLatin1().constData());
    QCOMPARE(focusName(), list);
    const QImage focused = wallets->grab().toImage();
    // editConcept exists in the three dialogs, so it can take the focus away in each row. Nothing
    // else about the list changes, which leaves the focus as the reason for a different picture.
    child<QWidget>(dialog.get(), "editConcept")->setFocus(Qt::OtherFocusReason);
    QVERIFY(!wallets->hasFocus());
    QVERIFY(wallets->grab().toImage() != focused);
}

void MovementDialogsTest::aClickInTheDateSelectsTheSectionThatTypingReplaces_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("wallet"); // the list whose first wallet is chosen; empty: none
    QTest::addColumn<int>("section");    // where the section begins in "15/03/2024 10:20:30"
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QDateTime>("when");
    // The date and time of the fixed clock, 15 March 2024 10:20:30; a row replaces one section of
    // it and the rest must stay.
    const QDate day = movementTestNow().date();
    QTest::newRow("sell, the day, no wallet yet")
        << "sell"
        << "" << 0 << "20" << QDateTime(QDate(2024, 3, 20), movementTestNow().time());
    QTest::newRow("sell, the hour") << "sell"
                                    << "walletorigin" << 11 << "08" << QDateTime(day, QTime(8, 20, 30));
    QTest::newRow("buy, the month") << "buy"
                                    << "walletlist" << 3 << "07"
                                    << QDateTime(QDate(2024, 7, 15), movementTestNow().time());
    QTest::newRow("transfer, the seconds")
        << "transfer"
        << "walletorigin" << 17 << "05" << QDateTime(day, QTime(10, 20, 5));
}

// A click places the cursor inside a section that is full, where digits would be refused: the
// section is selected instead, and what is typed replaces it.
void MovementDialogsTest::aClickInTheDateSelectsTheSectionThatTypingReplaces() {
    QFETCH(QString, kind);
    QFETCH(QString, wallet);
    QFETCH(int, section);
    QFETCH(QString, typed);
    QFETCH(QDateTime, when);
    const auto dialog = newDialog(book(), kind);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
    if (!wallet.isEmpty()) {
        child<QComboBox>(dialog.get(), wallet.toLatin1().constData())->setCurrentIndex(0);
    }
    auto* picker = child<QDateTimeEdit>(dialog.get(), "dt_dateTime");
    // The picker's inner text field is looked up because the click has to land on a character and
    // the selection can be read only there.
    auto* text = picker->findChild<QLineEdit*>();
    QVERIFY(text != nullptr);
    const QString shown = text->text();
    // The section offsets in the rows, such as 11 for the hour, are valid for exactly this text.
    QCOMPARE(shown, QStringLiteral("15/03/2024 10:20:30"));
    // the middle of the section's two digits, after the frame's margin
    const QFontMetrics metrics(text->font());
    // For the hour: the margin, then the width of "15/03/2024 ", then half the width of "10". The
    // position follows from the font's metrics, so it holds on machines with other fonts.
    const int x = 2 + metrics.horizontalAdvance(shown.left(section)) +
                  metrics.horizontalAdvance(shown.mid(section, 2)) / 2;
    QTest::mouseClick(text, Qt::LeftButton, {}, QPoint(x, text->height() / 2));
    QCOMPARE(text->selectedText(), shown.mid(section, 2));
    // Typed into whatever has the focus after the click, so the click must also have moved the
    // focus into the picker.
    QTest::keyClicks(QApplication::focusWidget(), typed);
    QCOMPARE(picker->dateTime(), when);
    // A selection made by hand is left as it is.
    text->setSelection(0, 5);
    // Stands for the end of a drag. Releasing the button over a section must not replace the five
    // selected characters with that section.
    QTest::mouseRelease(text, Qt::LeftButton, {}, QPoint(x, text->height() / 2));
    QCOMPARE(text->selectedText(), text->text().left(5));
}

// The dialogs read the money as the books and the tax view take it: a purchase's money is the
// coins' price and its commission comes on top (the acquisition value); a sale's commission is
// taken off its money (the transmission value).
void MovementDialogsTest::whatPurchaseAndSaleShowIsWhatTheTaxViewCounts() {
    TMessageBoxSpy boxes(QMessageBox::No); // nothing to confirm: the sale takes what was bought
    Tfbuycrypto buy(book());
    buy.show();
    child<QComboBox>(&buy, "walletlist")->setCurrentIndex(0);
    child<QDateTimeEdit>(&buy, "dt_dateTime")->setDateTime(QDateTime(QDate(2024, 1, 10), QTime(10, 0)));
    setText(&buy, "editCefiImport", QStringLiteral("30000"));
    setText(&buy, "editCefiComision", QStringLiteral("30"));
    setText(&buy, "editCryptoEarned", QStringLiteral("1"));
    // The price per coin leaves the commission out: 30000 / 1.
    QCOMPARE(labelText(&buy, "lbConversion"), QStringLiteral("1 BTC = 30.000,00$/€"));
    QCOMPARE(labelText(&buy, "lbContableValue"), QStringLiteral("Total paid: 30.030,00$/€"));
    click(&buy, "btnOk");
    QCOMPARE(buy.result(), kModalSave);

    Tfshellcryptos sell(book());
    sell.show();
    child<QComboBox>(&sell, "walletorigin")->setCurrentIndex(0);
    child<QDateTimeEdit>(&sell, "dt_dateTime")->setDateTime(QDateTime(QDate(2024, 6, 1), QTime(10, 0)));
    setText(&sell, "editCrypto", QStringLiteral("1"));
    setText(&sell, "editTotalCefi", QStringLiteral("35000"));
    setText(&sell, "editComision", QStringLiteral("35"));
    QCOMPARE(labelText(&sell, "lblPrice"), QStringLiteral("Price: 1 BTC = 35.000,00 €"));
    QCOMPARE(labelText(&sell, "lblTotal"), QStringLiteral("Received after commission: 34.965,00 €"));
    click(&sell, "btnOk");
    QCOMPARE(sell.result(), kModalSave);
    QVERIFY(boxes.texts().isEmpty());

    const TTaxYear year = computeTaxYear(book().stores(), TTaxSettings{}, 2024);
    QCOMPARE(year.disposals.size(), size_t(1));
    QCOMPARE(year.disposals.front().acqValue, 30030.0);
    QCOMPARE(year.disposals.front().transmValue, 34965.0);
    QCOMPARE(year.disposals.front().gain, 4935.0);
}

// In Spanish the dialogs speak Spanish, start their fields at 0,00000, take a decimal comma and
// write money as Spanish does.
void MovementDialogsTest::inSpanishThePurchaseAndSaleDialogsSpeakSpanish() {
    installLanguage(TLanguage::Spanish);
    // The language applies to the whole program, and a failing QCOMPARE returns at once, so the
    // guard is what restores English in that case. It is declared before the dialogs and therefore
    // runs after they are destroyed.
    const auto english = qScopeGuard([] { installLanguage(TLanguage::English); });
    Tfbuycrypto buy(book());
    buy.show();
    QCOMPARE(buy.windowTitle(), QStringLiteral("Compra de criptomonedas"));
    QCOMPARE(child<QPushButton>(&buy, "btnOk")->text(), QStringLiteral("Guardar"));
    QCOMPARE(child<QPushButton>(&buy, "btnCancel")->text(), QStringLiteral("Cancelar"));
    QCOMPARE(labelText(&buy, "lblSaveHint"), QStringLiteral("Elija una cartera."));
    QCOMPARE(child<QLineEdit>(&buy, "editCefiImport")->text(), QStringLiteral("0,00000"));
    child<QComboBox>(&buy, "walletlist")->setCurrentIndex(0);
    QLineEdit* coins = child<QLineEdit>(&buy, "editCryptoEarned");
    coins->setFocus();
    // The typed text has to replace the starting 0,00000, not be added to it. It is typed key by
    // key to show that the field accepts a decimal comma.
    coins->selectAll();
    QTest::keyClicks(coins, QStringLiteral("0,5"));
    QCOMPARE(coins->text(), QStringLiteral("0,5"));
    setText(&buy, "editCefiImport", QStringLiteral("15000"));
    setText(&buy, "editCefiComision", QStringLiteral("15"));
    // 15000 / 0.5 = 30000 for one coin; below, 15000 + 15 = 15015 paid. Reading the comma wrongly
    // would change the first figure.
    QCOMPARE(labelText(&buy, "lbConversion"), QStringLiteral("1 BTC = 30.000,00$/€"));
    QCOMPARE(labelText(&buy, "lbContableValue"), QStringLiteral("Total pagado: 15.015,00$/€"));

    Tfshellcryptos sell(book());
    sell.show();
    child<QComboBox>(&sell, "walletorigin")->setCurrentIndex(0);
    setText(&sell, "editCrypto", QStringLiteral("0,5"));
    setText(&sell, "editTotalCefi", QStringLiteral("17500"));
    // A commission with decimals: 17500 - 17.5 = 17482.50 received, while the price stays 17500 /
    // 0.5 = 35000.
    setText(&sell, "editComision", QStringLiteral("17,5"));
    QCOMPARE(labelText(&sell, "lblPrice"), QStringLiteral("Precio: 1 BTC = 35.000,00 €"));
    QCOMPARE(labelText(&sell, "lblTotal"), QStringLiteral("Recibido tras la comisión: 17.482,50 €"));
}

// The rows with `canSave` false use the sale, because it is the one kind that fillWalletsAndCoins
// can leave incomplete. Enter saves from a field, the picker or a list, but on Cancel it presses
// that button.
void MovementDialogsTest::enterSavesAndEscapeCancels_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("canSave");
    QTest::addColumn<int>("result"); // 0: still open
    QTest::newRow("buy, Enter in an amount")
        << "buy"
        << "editCryptoEarned" << int(Qt::Key_Return) << true << kModalSave;
    QTest::newRow("buy, Enter on the keypad in the concept")
        << "buy"
        << "editConcept" << int(Qt::Key_Enter) << true << kModalSave;
    QTest::newRow("sell, Enter in the picker") << "sell"
                                               << "dt_dateTime" << int(Qt::Key_Return) << true << kModalSave;
    QTest::newRow("transfer, Enter in the wallet list")
        << "transfer"
        << "walletdestiny" << int(Qt::Key_Return) << true << kModalSave;
    QTest::newRow("Enter while Save is disabled") << "sell"
                                                  << "editCrypto" << int(Qt::Key_Return) << false << 0;
    QTest::newRow("Enter on Cancel") << "buy"
                                     << "btnCancel" << int(Qt::Key_Return) << true << kModalCancel;
    QTest::newRow("Escape") << "transfer"
                            << "editCryptoEarned" << int(Qt::Key_Escape) << true << kModalCancel;
    QTest::newRow("Escape while Save is disabled")
        << "sell"
        << "editCrypto" << int(Qt::Key_Escape) << false << kModalCancel;
}

void MovementDialogsTest::enterSavesAndEscapeCancels() {
    QFETCH(QString, kind);
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(bool, canSave);
    QFETCH(int, result);
    // Covers the 1 coin that a sale or transfer takes out, so saving does not stop at a question.
    ledgerBuysTwo(book());
    const auto dialog = newDialog(book(), kind);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
    fillWalletsAndCoins(dialog.get(), kind, canSave);
    QCOMPARE(child<QPushButton>(dialog.get(), "btnOk")->isEnabled(), canSave);
    QWidget* target = child<QWidget>(dialog.get(), focus.toLatin1().constData());
    target->setFocus();
    QTest::keyClick(target, Qt::Key(key));
    // A dialog still open has the result 0. kModalCancel is another value, so a cancelled dialog
    // cannot be mistaken for an open one.
    QCOMPARE(dialog->result(), result);
    QCOMPARE(dialog->isVisible(), result == 0);
    // The purchase is there from the start; a saved dialog makes it 2, while cancelling or a
    // refused Enter leaves 1.
    QCOMPARE(book().movements().List().Count(), result == kModalSave ? 2 : 1);
}

void MovementDialogsTest::textsStopAtWhatTheirColumnKeeps_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("field");
    QTest::newRow("purchase concept") << "buy"
                                      << "editConcept";
    QTest::newRow("sale concept") << "sell"
                                  << "editConcept";
    QTest::newRow("transfer concept") << "transfer"
                                      << "editConcept";
    QTest::newRow("typed destination key") << "transfer"
                                           << "editWalletDestiny";
}

// 100 bytes of UTF-8: 100 plain letters, or 50 that take two bytes each.
void MovementDialogsTest::textsStopAtWhatTheirColumnKeeps() {
    QFETCH(QString, kind);
    QFETCH(QString, field);
    const auto dialog = newDialog(book(), kind);
    dialog->show();
    auto* edit = child<QLineEdit>(dialog.get(), field.toLatin1().constData());
    QTest::keyClicks(edit, QString(150, QLatin1Char('a')));
    QCOMPARE(edit->text(), QString(100, QLatin1Char('a')));
    edit->clear();
    for (int i = 0; i < 80; ++i) {
        // The character is passed along with the key code, because a line edit inserts the text an
        // event carries.
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_Eacute, QString(QChar(0x00E9)), Qt::NoModifier);
    }
    QCOMPARE(edit->text(), QString(50, QChar(0x00E9)));
}

// Provides main() with the QApplication that widgets need. The .moc file follows because the test
// class is defined in this source file.
QTEST_MAIN(MovementDialogsTest)
#include "tst_movementdialogs.moc"
