#include "app/modal.h"
#include "app/services.h"
#include "dialogs/movementdialogs.h"
#include "dialogs/movementmanager.h"
#include "helpers/guitest.h"
#include "helpers/movementfixture.h"

#include <QComboBox>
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
    return -1;
}

void click(QWidget* dialog, const char* button) {
    QTest::mouseClick(child<QAbstractButton>(dialog, button), Qt::LeftButton);
}

} // namespace

class MovementDialogsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() {
        dir_ = std::make_unique<TGuiTestDir>();
        setClock(movementTestNow);
        addMovementTestWallets();
    }
    void cleanup() {
        setClock({});
        dir_.reset();
    }

    void chooserShowsThreeLargeButtons() {
        TfMovementsManager chooser;
        QCOMPARE(chooser.windowTitle(), QStringLiteral("Movements"));
        QCOMPARE(chooser.size(), QSize(371, 117));
        const struct {
            const char* name;
            QRect geometry;
            const char* caption;
        } buttons[] = {{"SpeedButton1", QRect(9, 8, 109, 100), "Buy cryptos"},
                       {"SpeedButton2", QRect(128, 8, 109, 100), "Transfer Cryptos"},
                       {"SpeedButton3", QRect(248, 8, 109, 100), "Shell cryptos"}};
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
        QTest::newRow("buy") << "SpeedButton1"
                             << "Tfbuycrypto";
        QTest::newRow("transfer") << "SpeedButton2"
                                  << "Tftransfercrytps";
        QTest::newRow("sell") << "SpeedButton3"
                              << "Tfshellcryptos";
    }
    void eachButtonOpensItsDialogForANewMovement() {
        QFETCH(QString, button);
        QFETCH(QString, dialogClass);
        TfMovementsManager chooser;
        chooser.show();
        QString opened;
        int moveId = -2;
        answerNextModal([&](QWidget* modal) {
            opened = QString::fromLatin1(modal->metaObject()->className());
            moveId = editMoveIdOf(modal);
        });
        click(&chooser, button.toLatin1().constData());
        QVERIFY(lastModalAnswered());
        QCOMPARE(opened, dialogClass);
        QCOMPARE(moveId, 0);
        QVERIFY(chooser.isVisible());
    }

    // The main window keeps one chooser and shows it again and again with exec().
    void aKeptChooserEntersSeveralMovementsOverSeveralShowings() {
        TfMovementsManager chooser;
        answerNextModal(
            [](QWidget* modal) { QCOMPARE(modal->metaObject()->className(), "TfMovementsManager"); });
        chooser.exec();
        QVERIFY(lastModalAnswered());

        answerNextModal([](QWidget* shownChooser) {
            answerNextModal([](QWidget* buy) {
                child<QComboBox>(buy, "walletlist")->setCurrentIndex(0);
                child<QLineEdit>(buy, "editCryptoEarned")->setText(QStringLiteral("1"));
                click(buy, "btnOk");
            });
            click(shownChooser, "SpeedButton1");
            answerNextModal([](QWidget* sell) {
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
        QCOMPARE(movementsController->List().Count(), 2);
        QCOMPARE(movementsController->Load(1).TypeCode(), int(TMovement::Buy));
        QCOMPARE(movementsController->Load(2).TypeCode(), int(TMovement::Sell));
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
    void editOpensTheDialogOfTheMovementsType() {
        QFETCH(int, type);
        QFETCH(QString, dialogClass);
        QFETCH(QString, button);
        TMovement m;
        m.move_id = 12;
        m.SetTypeCode(type);
        m.move_wallet_input = type == 2 ? QString() : QStringLiteral("c-btc");
        m.move_wallet_output = type == 0 ? QString() : QStringLiteral("a-btc");
        m.move_datetime = 45000.5;
        m.move_cefi_input = type == 2 ? 300 : 0;
        m.move_contable_value_input = type == 2 ? 300 : 0;
        m.move_cefi_output = type == 0 ? 300 : 0;
        m.move_input_cryptos = type == 2 ? 0 : 1.5;
        m.move_output_cryptos = type == 0 ? 0 : 1.5;
        m.Save();
        const QString before = storedMovementLine(12);

        QString opened;
        int moveId = -2;
        answerNextModal([&](QWidget* modal) {
            opened = QString::fromLatin1(modal->metaObject()->className());
            moveId = editMoveIdOf(modal);
            QVERIFY(child<QPushButton>(modal, "btnOk")->isEnabled());
            click(modal, button.toLatin1().constData());
        });
        QFETCH(int, result);
        QCOMPARE(editMovementDialog(nullptr, 12), result);
        QVERIFY(lastModalAnswered());
        QCOMPARE(opened, dialogClass);
        QCOMPARE(moveId, 12);
        QCOMPARE(movementsController->List().Count(), 1);
        QCOMPARE(storedMovementLine(12), before);
    }

    void editOpensNothingForOtherTypesOrAMissingMovement() {
        TMovement other;
        other.move_id = 4;
        other.SetTypeCode(5);
        other.Save();
        answerNextModal([](QWidget*) {}, 200);
        QCOMPARE(editMovementDialog(nullptr, 4), 0);
        QCOMPARE(editMovementDialog(nullptr, 99), 0);
        QCOMPARE(editMovementDialog(nullptr, 0), 0);
        QTest::qWait(300);
        QVERIFY(!lastModalAnswered());
    }

private:
    std::unique_ptr<TGuiTestDir> dir_;
};

QTEST_MAIN(MovementDialogsTest)
#include "tst_movementdialogs.moc"
