#include "app/modal.h"
#include "dialogs/transfercrytos.h"
#include "helpers/guitest.h"
#include "helpers/movementfixture.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

TMovement storedTransfer(TBook& book, int id, const QString& origin, const QString& destiny) {
    TMovement m;
    m.move_id = id;
    m.SetTypeCode(TMovement::Transfer);
    m.move_wallet_output = origin;
    m.move_wallet_input = destiny;
    m.move_datetime = dateTimeToDayCount(QDateTime(QDate(2023, 7, 8), QTime(22, 15, 0)));
    m.move_concept = QStringLiteral("cold storage");
    m.move_output_fee = 0.0005;
    m.move_output_cryptos = 1.25;
    m.move_input_cryptos = 1.25;
    book.movements().Save(m);
    return m;
}

} // namespace

class TransferCryptosTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() {
        dir_ = std::make_unique<TGuiTestDir>();
        setClock(movementTestNow);
        addMovementTestWallets(book());
        // The wallets hold nothing: every transfer saved here is confirmed (tst_movementdialogs
        // tests the question).
        boxes_ = std::make_unique<TMessageBoxSpy>(QMessageBox::Yes);
    }
    void cleanup() {
        setClock({});
        boxes_.reset();
        dir_.reset();
    }

    void opensEmptyForANewTransfer() {
        Tftransfercrytps dialog(book());
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Transfer cryptos"));
        QCOMPARE(dialog.size(), QSize(767, 436));
        dialog.show();
        for (const char* name : {"walletorigin", "walletdestiny"}) {
            auto* list = child<QComboBox>(&dialog, name);
            QCOMPARE(list->count(), 3);
            QCOMPARE(list->itemText(0), QStringLiteral("Ledger BTC"));
            QCOMPARE(list->itemText(1), QStringLiteral("Metamask ETH"));
            QCOMPARE(list->itemText(2), QStringLiteral("Trezor BTC"));
            QCOMPARE(list->currentIndex(), -1);
        }
        QCOMPARE(child<QDateTimeEdit>(&dialog, "dt_dateTime")->dateTime(), movementTestNow());
        QCOMPARE(child<QLineEdit>(&dialog, "editTransactionFee")->text(), QStringLiteral("0.00000"));
        QCOMPARE(child<QLineEdit>(&dialog, "editCryptoEarned")->text(), QStringLiteral("0.00000"));
        QCOMPARE(child<QLabel>(&dialog, "lbloutput")->text(), QStringLiteral("0.00"));
        QCOMPARE(child<QLabel>(&dialog, "_short1")->text(), QStringLiteral("_cryp"));
        QVERIFY(!child<QPushButton>(&dialog, "btnOk")->isEnabled());
    }

    // The rules are the core's (tests/core/test_movemententry.cpp); these rows check what the
    // dialog shows of them.
    void saveNeedsOriginDestinationAndCoins_data() {
        QTest::addColumn<int>("origin");
        QTest::addColumn<int>("destiny");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("fee");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("output");

        QTest::newRow("no origin") << -1 << 2 << ""
                                   << "0.001"
                                   << "0.5" << false << "0.00";
        QTest::newRow("no destination") << 0 << -1 << ""
                                        << "0.001"
                                        << "0.5" << false << "0.00";
        QTest::newRow("origin is destination, key typed") << 0 << 0 << "bc1qtyped"
                                                          << "0.001"
                                                          << "0.5" << true << "0.501";
        QTest::newRow("wallet to wallet") << 0 << 2 << ""
                                          << "0.001"
                                          << "0.5" << true << "0.501";
        QTest::newRow("wallet of another coin") << 0 << 1 << ""
                                                << "0"
                                                << "2" << true << "2.00";
        QTest::newRow("nothing sent") << 0 << 2 << ""
                                      << "0.001"
                                      << "0" << false << "0.001";
        QTest::newRow("two decimal points") << 0 << 2 << ""
                                            << "0.001"
                                            << "0.5.1" << false << "0.001";
    }
    void saveNeedsOriginDestinationAndCoins() {
        QFETCH(int, origin);
        QFETCH(int, destiny);
        QFETCH(QString, typed);
        QFETCH(QString, fee);
        QFETCH(QString, amount);
        Tftransfercrytps dialog(book());
        dialog.show();
        child<QComboBox>(&dialog, "walletorigin")->setCurrentIndex(origin);
        child<QComboBox>(&dialog, "walletdestiny")->setCurrentIndex(destiny);
        child<QLineEdit>(&dialog, "editWalletDestiny")->setText(typed);
        // Earlier readings must not survive a text that reads as nothing.
        child<QLineEdit>(&dialog, "editTransactionFee")->setText(QStringLiteral("7"));
        child<QLineEdit>(&dialog, "editCryptoEarned")->setText(QStringLiteral("7"));
        child<QLineEdit>(&dialog, "editTransactionFee")->setText(fee);
        child<QLineEdit>(&dialog, "editCryptoEarned")->setText(amount);
        QFETCH(bool, enabled);
        QFETCH(QString, output);
        QCOMPARE(child<QPushButton>(&dialog, "btnOk")->isEnabled(), enabled);
        QCOMPARE(child<QLabel>(&dialog, "lbloutput")->text(), output);
        QCOMPARE(child<QLabel>(&dialog, "_short2")->text(),
                 origin < 0 ? QStringLiteral("_cryp") : QStringLiteral("BTC"));
    }

    void savesATransferBetweenWallets() {
        Tftransfercrytps dialog(book());
        dialog.show();
        child<QComboBox>(&dialog, "walletorigin")->setCurrentIndex(0);
        child<QComboBox>(&dialog, "walletdestiny")->setCurrentIndex(2);
        const QDateTime when(QDate(2024, 2, 29), QTime(23, 59, 59));
        child<QDateTimeEdit>(&dialog, "dt_dateTime")->setDateTime(when);
        child<QLineEdit>(&dialog, "editConcept")->setText(QStringLiteral("to the Trezor"));
        child<QLineEdit>(&dialog, "editTransactionFee")->setText(QStringLiteral("0.001"));
        child<QLineEdit>(&dialog, "editCryptoEarned")->setText(QStringLiteral("0.5"));
        QTest::mouseClick(child<QPushButton>(&dialog, "btnOk"), Qt::LeftButton);
        QCOMPARE(dialog.result(), kModalSave);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(storedMovementLine(book(), 1),
                 QStringLiteral("1^1^") + dayCountText(when) +
                     QStringLiteral(
                         "^to the Trezor^c-btc^a-btc^0.00^0.00^0.00^0.00^0.00^0.001^0.50^0.50^0.00^0.00^"));
    }

    void aTypedKeyIsTheDestination() {
        Tftransfercrytps dialog(book());
        dialog.show();
        child<QComboBox>(&dialog, "walletorigin")->setCurrentIndex(0);
        child<QComboBox>(&dialog, "walletdestiny")->setCurrentIndex(2);
        child<QLineEdit>(&dialog, "editWalletDestiny")->setText(QStringLiteral("  bc1qexternal\t "));
        child<QLineEdit>(&dialog, "editCryptoEarned")->setText(QStringLiteral("2"));
        QTest::mouseClick(child<QPushButton>(&dialog, "btnOk"), Qt::LeftButton);
        QCOMPARE(dialog.result(), kModalSave);
        const TMovement saved = book().movements().Load(1);
        QCOMPARE(saved.move_wallet_input, QStringLiteral("bc1qexternal"));
        QCOMPARE(saved.move_wallet_output, QStringLiteral("a-btc"));
    }

    void editsAStoredTransferUnderItsId_data() {
        QTest::addColumn<QString>("destinyKey");
        QTest::addColumn<int>("destinyIndex");
        QTest::addColumn<QString>("typed");
        QTest::newRow("registered destination") << "c-btc" << 2 << "";
        QTest::newRow("unregistered destination") << "bc1qexternal" << -1 << "bc1qexternal";
    }
    void editsAStoredTransferUnderItsId() {
        QFETCH(QString, destinyKey);
        const TMovement stored = storedTransfer(book(), 4, QStringLiteral("a-btc"), destinyKey);
        storedTransfer(book(), 9, QStringLiteral("c-btc"), QStringLiteral("a-btc"));
        Tftransfercrytps dialog(book());
        dialog.editMoveId = 4;
        dialog.show();
        QFETCH(int, destinyIndex);
        QFETCH(QString, typed);
        QCOMPARE(child<QComboBox>(&dialog, "walletorigin")->currentIndex(), 0);
        QCOMPARE(child<QComboBox>(&dialog, "walletdestiny")->currentIndex(), destinyIndex);
        QCOMPARE(child<QLineEdit>(&dialog, "editWalletDestiny")->text(), typed);
        QCOMPARE(child<QDateTimeEdit>(&dialog, "dt_dateTime")->dateTime(),
                 dayCountToDateTime(stored.move_datetime));
        QCOMPARE(child<QLineEdit>(&dialog, "editConcept")->text(), QStringLiteral("cold storage"));
        QCOMPARE(child<QLineEdit>(&dialog, "editTransactionFee")->text(), QStringLiteral("0.0005"));
        QCOMPARE(child<QLineEdit>(&dialog, "editCryptoEarned")->text(), QStringLiteral("1.25"));
        QCOMPARE(child<QLabel>(&dialog, "lbloutput")->text(), QStringLiteral("1.2505"));
        QCOMPARE(child<QLabel>(&dialog, "_short1")->text(), QStringLiteral("BTC"));
        QVERIFY(child<QPushButton>(&dialog, "btnOk")->isEnabled());

        const QString before = storedMovementLine(book(), 4);
        QTest::mouseClick(child<QPushButton>(&dialog, "btnOk"), Qt::LeftButton);
        QCOMPARE(dialog.result(), kModalSave);
        QCOMPARE(book().movements().List().Count(), 2);
        QCOMPARE(storedMovementLine(book(), 4), before);
    }

    void keysAreFilteredInTheAmountsAndTheDate() {
        Tftransfercrytps dialog(book());
        dialog.show();
        for (const char* name : {"editTransactionFee", "editCryptoEarned"}) {
            auto* field = child<QLineEdit>(&dialog, name);
            field->clear();
            QTest::keyClicks(field, QStringLiteral("1,5-e a+.2"));
            QCOMPARE(field->text(), QStringLiteral("15.2"));
        }
        auto* picker = child<QDateTimeEdit>(&dialog, "dt_dateTime");
        picker->setSelectedSection(QDateTimeEdit::DaySection);
        // A separator would move on to the next section; it is refused like a letter.
        QTest::keyClicks(picker, QStringLiteral("/: ab-,"));
        QCOMPARE(picker->currentSection(), QDateTimeEdit::DaySection);
        QCOMPARE(picker->dateTime(), movementTestNow());
        QTest::keyClicks(picker, QStringLiteral("2"));
        QTest::keyClicks(picker, QStringLiteral("7"));
        QCOMPARE(picker->date(), QDate(2024, 3, 27));
        // The destination key and the concept are free text.
        QTest::keyClicks(child<QLineEdit>(&dialog, "editWalletDestiny"), QStringLiteral("bc1-q,x"));
        QCOMPARE(child<QLineEdit>(&dialog, "editWalletDestiny")->text(), QStringLiteral("bc1-q,x"));
    }

    void cancelStoresNothing() {
        Tftransfercrytps dialog(book());
        dialog.show();
        child<QComboBox>(&dialog, "walletorigin")->setCurrentIndex(0);
        child<QComboBox>(&dialog, "walletdestiny")->setCurrentIndex(2);
        child<QLineEdit>(&dialog, "editCryptoEarned")->setText(QStringLiteral("1"));
        QTest::mouseClick(child<QPushButton>(&dialog, "btnCancel"), Qt::LeftButton);
        QCOMPARE(dialog.result(), kModalCancel);
        QCOMPARE(book().movements().List().Count(), 0);
    }

private:
    TBook& book() { return dir_->book(); }
    std::unique_ptr<TGuiTestDir> dir_;
    std::unique_ptr<TMessageBoxSpy> boxes_;
};

QTEST_MAIN(TransferCryptosTest)
#include "tst_transfercrytos.moc"
