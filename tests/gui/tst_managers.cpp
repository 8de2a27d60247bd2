/*
 * Drives the coin and wallet dialogs through their widgets, as a user would, and checks both what
 * they show and what the book then stores. A test registers a callback with answerNextModal()
 * first and then clicks the button that opens the dialog; the callback works on that dialog while
 * the click is still running. init() gives each test and data row its own book and message box
 * spy, and cleanup() fails on an error box that a test has not cleared. Widgets are found by
 * object name, so renaming one in a dialog breaks the tests that use it.
 */
#include "app/colors.h"
#include "app/modal.h"
#include "dialogs/cryptomanager.h"
#include "dialogs/newcrypto.h"
#include "dialogs/newwallet.h"
#include "dialogs/walletmanager.h"
#include "helpers/guitest.h"
#include "settings/config.h"
#include "widgets/metrobutton.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include <memory>

namespace {

// Stores a wallet straight through the book, with no dialog involved, and leaves the other fields
// at their defaults. The coin is given by its id in the seeded catalog: the tests below rely on 1
// being Bitcoin, 3 Ethereum, 5 Litecoin and 11 Cosmos.
void addWallet(TBook& book, const QString& pk, const QString& name, int crypto) {
    TWallet w;
    w.wallet_pk = pk;
    w.wallet_name = name;
    w.wallet_crypto = crypto;
    book.wallets().Save(w);
}

// Returns one text per row, with an empty string where the grid has no item, so a position in the
// list is also the row number. rowOf() and the neighbour checks on coin names depend on that.
QStringList column(QTableWidget* grid, int col) {
    QStringList texts;
    for (int row = 0; row < grid->rowCount(); ++row) {
        const QTableWidgetItem* item = grid->item(row, col);
        texts.append(item != nullptr ? item->text() : QString());
    }
    return texts;
}

// A column without a header item gives an empty string, so the result keeps one entry per column
// and can be compared as a whole.
QStringList header(QTableWidget* grid) {
    QStringList texts;
    for (int col = 0; col < grid->columnCount(); ++col) {
        const QTableWidgetItem* item = grid->horizontalHeaderItem(col);
        texts.append(item != nullptr ? item->text() : QString());
    }
    return texts;
}

// Fills the open add dialog and leaves it with "Add".
void answerNewCrypto(const QString& name, const QString& shortName) {
    // The callback runs after this function has returned, when the caller clicks the button that
    // opens the dialog. It therefore captures copies: references to the parameters could point at
    // temporaries that are gone by then.
    answerNextModal([name, shortName](QWidget* w) {
        // A failing QVERIFY in here returns from the callback, not from the test, so callers
        // follow up with lastModalAnswered() or with checks on what was stored.
        QVERIFY(qobject_cast<Tfnewcrypto*>(w) != nullptr);
        child<QLineEdit>(w, "text_crypto_name")->setText(name);
        child<QLineEdit>(w, "text_short_name")->setText(shortName);
        auto* add = child<QPushButton>(w, "btnAdd");
        QVERIFY(add->isEnabled());
        add->click();
    });
}

// Fills the open wallet dialog (an empty coin name chooses none) and leaves it with "Save".
void answerWallet(const QString& coin, const QString& pk, const QString& name) {
    answerNextModal([coin, pk, name](QWidget* w) {
        QVERIFY(qobject_cast<TfnewWallet*>(w) != nullptr);
        auto* coins = child<QComboBox>(w, "coins");
        // findText() gives -1 for a text that is not in the list, and setCurrentIndex(-1) clears
        // the choice. A mistyped coin name thus ends the same way as an empty one and shows up at
        // the enabled check below.
        coins->setCurrentIndex(coins->findText(coin));
        child<QLineEdit>(w, "editPk")->setText(pk);
        child<QLineEdit>(w, "editName")->setText(name);
        auto* save = child<QPushButton>(w, "btnok");
        QVERIFY(save->isEnabled());
        save->click();
    });
}

// The key of the wallet row whose column 0 holds pk, -1 when none.
int rowOf(QTableWidget* grid, const QString& pk) {
    // The result is a row index that fits setCurrentCell(), taken from the position in the
    // column() list. The comparison is exact, blanks included: " k2 " is not found as "k2".
    return static_cast<int>(column(grid, 0).indexOf(pk));
}

} // namespace

class ManagersTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() {
        // A new directory with a new book for each run keeps ids and counts predictable: the
        // catalog starts at its 24 seeded coins whatever an earlier test added or deleted.
        dir_ = std::make_unique<TGuiTestDir>();
        errors_ = std::make_unique<TMessageBoxSpy>();
    }
    void cleanup() {
        // A test that provokes an error box has to read it and then call clear(), or it fails
        // here. Questions answered with Yes or No need no clearing; tests read them through
        // texts() and questions(). The messages are joined into the failure text so that the log
        // shows what popped up.
        QVERIFY2(errors_->errors().isEmpty(), qPrintable(errors_->errors().join(QStringLiteral(" | "))));
        errors_.reset();
        dir_.reset();
    }

    // Texts made of blanks count as not given, while blanks around a real text do no harm: three
    // spaces as the name expect a disabled button, "  Zcash " an enabled one. A check on the bare
    // length would get the blank rows wrong.
    void addIsEnabledOnlyWithBothTexts_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shortName");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("both empty") << ""
                                    << "" << false;
        QTest::newRow("no short name") << "Zcash"
                                       << "" << false;
        QTest::newRow("no name") << ""
                                 << "ZEC" << false;
        QTest::newRow("blank name") << "   "
                                    << "ZEC" << false;
        QTest::newRow("blank and control short name") << "Zcash"
                                                      << " \t\r " << false;
        QTest::newRow("both given") << "Zcash"
                                    << "ZEC" << true;
        QTest::newRow("surrounded by blanks") << "  Zcash "
                                              << " ZEC" << true;
    }
    void addIsEnabledOnlyWithBothTexts() {
        QFETCH(QString, name);
        QFETCH(QString, shortName);
        QFETCH(bool, enabled);
        Tfnewcrypto dialog;
        dialog.show();
        auto* add = child<QPushButton>(&dialog, "btnAdd");
        // Looked at before anything is typed. In the "both empty" row setting an empty text on an
        // empty field changes nothing, so the state the dialog opens with has to be right by
        // itself.
        QVERIFY(!add->isEnabled());
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Add new crypto"));
        // The program's colours, like every other window.
        QCOMPARE(dialog.palette().color(QPalette::Window), QColor(38, 47, 75));
        QCOMPARE(child<QLabel>(&dialog, "labelShortName")->palette().color(QPalette::WindowText),
                 QColor(Qt::white));
        child<QLineEdit>(&dialog, "text_crypto_name")->setText(name);
        child<QLineEdit>(&dialog, "text_short_name")->setText(shortName);
        QCOMPARE(add->isEnabled(), enabled);
    }

    void addedCoinsTakeTheNextIdAndTheirPlaceInNameOrder() {
        Tfcryptomanager manager(book());
        manager.show();
        auto* grid = child<QTableWidget>(&manager, "cryptolist");
        auto* addButton = child<TMetroButton>(&manager, "MetroButton3");
        const int seeded = grid->rowCount();
        // The ids expected further down, 25 and 26, follow from this count of seeded coins.
        QCOMPARE(seeded, 24);

        answerNewCrypto(QStringLiteral("Dogecoin"), QStringLiteral("DOGE"));
        addButton->click();
        QVERIFY(lastModalAnswered());
        // A symbol that is already a coin's, in any case and with blanks, is refused naming it.
        for (const QString& symbol :
             {QStringLiteral("btc"), QStringLiteral(" BTC "), QStringLiteral("Doge")}) {
            // The name is "Bitcoin" in each round, also for the symbol "Doge", so the refusal has
            // to come from the symbol and the message has to name the coin that owns it. "Doge"
            // clashes with the DOGE added just above, which shows that added coins are compared as
            // well as seeded ones.
            answerNewCrypto(QStringLiteral("Bitcoin"), symbol);
            addButton->click();
            QCOMPARE(errors_->errors().size(), 1);
            // The expected coin is picked by the first letter of the symbol: "btc" and " BTC "
            // lead to Bitcoin, "Doge" to Dogecoin.
            QVERIFY2(errors_->errors().first().contains(symbol.trimmed().startsWith(QLatin1Char('D'))
                                                            ? QStringLiteral("\"Dogecoin\" (DOGE)")
                                                            : QStringLiteral("\"Bitcoin\" (BTC)")),
                     qPrintable(errors_->errors().first()));
            // Emptied in each round, because the next one expects exactly one error again and
            // cleanup() accepts none.
            errors_->clear();
        }
        // Blanks are kept as typed.
        answerNewCrypto(QStringLiteral(" Monero "), QStringLiteral("XMR "));
        addButton->click();

        // Two more rows than at the start: Dogecoin and Monero. The three refused attempts in
        // between added none.
        QCOMPARE(grid->rowCount(), seeded + 2);
        QStringList expectedIds, expectedNames, expectedShorts;
        // The expected columns come from the book in its own order, so this part proves that the
        // grid mirrors the book row by row. That the order is by name is checked separately below,
        // around Dogecoin.
        for (const auto& c : book().cryptos().List()) {
            expectedIds.append(QString::number(c->crypto_id));
            expectedNames.append(c->crypto_name);
            expectedShorts.append(c->crypto_short);
        }
        QCOMPARE(column(grid, 0), expectedIds);
        QCOMPARE(column(grid, 1), expectedNames);
        QCOMPARE(column(grid, 2), expectedShorts);

        const QStringList names = column(grid, 1);
        const QStringList ids = column(grid, 0);
        const int doge = static_cast<int>(names.indexOf(QStringLiteral("Dogecoin")));
        QCOMPARE(ids[doge], QStringLiteral("25"));
        // This keeps names[doge + 1] within the list, and it also shows that the new coin was
        // sorted in rather than appended as the last row.
        QVERIFY(doge < grid->rowCount() - 1);
        QVERIFY(names[doge - 1] < names[doge] && names[doge] < names[doge + 1]);
        QCOMPARE(names.count(QStringLiteral("Bitcoin")), 1);
        // Dogecoin took 25, and Monero gets 26 although three attempts were refused in between, so
        // a refusal uses up no id.
        const TCrypto monero = book().cryptos().Load(26);
        QCOMPARE(monero.crypto_name, QStringLiteral(" Monero "));
        QCOMPARE(monero.crypto_short, QStringLiteral("XMR "));
        // The dialog asks for neither of these two values; a coin added through it starts with the
        // sync flag set and a market value of zero.
        QVERIFY(monero.crypto_usesync);
        QCOMPARE(monero.crypto_marketvalueeuro, 0.0);
    }

    void cancelCloseAndRemoveChangeNothing() {
        Tfcryptomanager manager(book());
        manager.show();
        auto* grid = child<QTableWidget>(&manager, "cryptolist");
        const QStringList before = column(grid, 1);

        // The fields are filled with a valid pair before leaving, so that it is Cancel, and in the
        // second round the close control, that prevents the new coin and not an incomplete form.
        answerNextModal([](QWidget* w) {
            child<QLineEdit>(w, "text_crypto_name")->setText(QStringLiteral("Zcash"));
            child<QLineEdit>(w, "text_short_name")->setText(QStringLiteral("ZEC"));
            child<QPushButton>(w, "btnCancel")->click();
        });
        child<TMetroButton>(&manager, "MetroButton3")->click();
        QVERIFY(lastModalAnswered());
        answerNextModal([](QWidget* w) {
            child<QLineEdit>(w, "text_crypto_name")->setText(QStringLiteral("Zcash"));
            child<QLineEdit>(w, "text_short_name")->setText(QStringLiteral("ZEC"));
            w->close(); // the window's close control
        });
        child<TMetroButton>(&manager, "MetroButton3")->click();
        QVERIFY(lastModalAnswered());

        // A row is made current before the click, so the unchanged list below cannot be explained
        // by an empty selection.
        grid->setCurrentCell(3, 1);
        child<TMetroButton>(&manager, "MetroButton5")->click();

        // The grid and the book are compared separately: a row dropped from the display alone, or
        // from the table alone, would be noticed either way.
        QCOMPARE(column(grid, 1), before);
        QCOMPARE(book().cryptos().List().Count(), 24);
    }

    // The main window keeps the manager and runs exec() at every use.
    void keptManagerRefillsAtEveryShowing() {
        // Emptying the table lets the first showing start from no coins at all, and it makes the
        // ids assigned further down start at 1.
        book().db().execSQL(QStringLiteral("delete from cryptocurrency"));
        Tfcryptomanager manager(book());
        // The start values differ from what is expected later, so a callback that never ran cannot
        // satisfy the checks after exec().
        int rows = -1;
        bool headerShown = false;
        QColor base;
        // Locals can be captured by reference here because exec() returns while they are still in
        // scope. The callback only reads the window and closes nothing itself; the test relies on
        // exec() coming back once it has run.
        answerNextModal([&](QWidget* w) {
            auto* grid = child<QTableWidget>(w, "cryptolist");
            rows = grid->rowCount();
            headerShown = grid->horizontalHeader()->isVisible();
            base = grid->palette().color(QPalette::Base);
            QCOMPARE(header(grid), QStringList({QString(), QString(), QString(), QStringLiteral("Prices")}));
            QCOMPARE(w->windowTitle(), QStringLiteral("Crypto manager"));
        });
        manager.exec();
        QVERIFY(lastModalAnswered());
        QCOMPARE(rows, 0); // an empty catalog shows the title row alone
        QVERIFY(headerShown);
        QCOMPARE(base, toQColor(getConfig().colorBackground()));

        TCrypto coin;
        coin.crypto_name = QStringLiteral("Monero");
        coin.crypto_short = QStringLiteral("XMR");
        // Saved directly in the book while the manager is hidden. The next showing can list the
        // coin only if the manager reads the book again instead of keeping its old rows.
        book().cryptos().Save(coin);
        QStringList names;
        answerNextModal([&](QWidget* w) { names = column(child<QTableWidget>(w, "cryptolist"), 1); });
        manager.exec();
        QVERIFY(lastModalAnswered());
        QCOMPARE(names, QStringList{QStringLiteral("Monero")});
        // Save() writes the assigned id back into the object. It is 1 even though 24 coins had
        // been seeded, so ids follow from the rows that are stored and not from a counter that
        // keeps running.
        QCOMPARE(coin.crypto_id, 1);

        // A third showing still lets the user add.
        answerNextModal([](QWidget* w) {
            // The answer for the add dialog is registered from inside the manager's own callback,
            // because that dialog opens on top of the manager while exec() is still running. The
            // order matters: register first, then click.
            answerNewCrypto(QStringLiteral("Aeternity"), QStringLiteral("AE"));
            child<TMetroButton>(w, "MetroButton3")->click();
            QCOMPARE(column(child<QTableWidget>(w, "cryptolist"), 1),
                     QStringList({QStringLiteral("Aeternity"), QStringLiteral("Monero")}));
        });
        manager.exec();
        // Finding Aeternity under id 2, the next after Monero, also proves that the nested
        // callbacks ran to the end.
        QCOMPARE(book().cryptos().Load(2).crypto_name, QStringLiteral("Aeternity"));
    }

    // Like the movement dialogs, a line says why "Save" is disabled, from the top down.
    void saveIsEnabledWithCoinKeyAndName_data() {
        QTest::addColumn<QString>("coin");
        QTest::addColumn<QString>("pk");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("hint"); // empty: Save is enabled
        // The hint column doubles as the expected button state. In the "nothing" row all three
        // entries are absent, yet only the coin hint is expected: one reason is shown at a time,
        // and the coin comes before the rest.
        const QString noCoin = QStringLiteral("Choose the wallet's coin.");
        const QString noKey = QStringLiteral("Type the wallet's public key.");
        const QString noName = QStringLiteral("Type a name for the wallet.");
        QTest::newRow("nothing") << ""
                                 << ""
                                 << "" << noCoin;
        QTest::newRow("no coin") << ""
                                 << "1abc"
                                 << "Savings" << noCoin;
        QTest::newRow("no key") << "Bitcoin"
                                << ""
                                << "Savings" << noKey;
        QTest::newRow("blank key") << "Bitcoin"
                                   << "  \t "
                                   << "Savings" << noKey;
        QTest::newRow("no name") << "Bitcoin"
                                 << "1abc"
                                 << "" << noName;
        QTest::newRow("blank name") << "Bitcoin"
                                    << "1abc"
                                    << "   " << noName;
        QTest::newRow("all given") << "Bitcoin"
                                   << "1abc"
                                   << "Savings"
                                   << "";
        QTest::newRow("blanks around") << "Ethereum"
                                       << " 0xab "
                                       << " Hot "
                                       << "";
    }
    void saveIsEnabledWithCoinKeyAndName() {
        QFETCH(QString, coin);
        QFETCH(QString, pk);
        QFETCH(QString, name);
        QFETCH(QString, hint);
        TfnewWallet dialog(book());
        dialog.show();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("New Wallet"));
        auto* coins = child<QComboBox>(&dialog, "coins");
        auto* save = child<QPushButton>(&dialog, "btnok");
        auto* why = child<QLabel>(&dialog, "lblSaveHint");
        // A combo box normally selects its first entry when it is filled. The dialog has to open
        // with no choice instead, or a wallet could be saved with a coin the user never picked.
        QCOMPARE(coins->currentIndex(), -1);
        QCOMPARE(coins->count(), 24);
        QVERIFY(!save->isEnabled());
        QCOMPARE(why->text(), QStringLiteral("Choose the wallet's coin."));
        // For the rows with an empty coin findText() returns -1, which leaves the box without a
        // choice, just as it opened.
        coins->setCurrentIndex(coins->findText(coin));
        child<QLineEdit>(&dialog, "editPk")->setText(pk);
        child<QLineEdit>(&dialog, "editName")->setText(name);
        QCOMPARE(save->isEnabled(), hint.isEmpty());
        QCOMPARE(why->text(), hint);
    }

    // The wallet dialog opens on its coin list, and the user sees the focus there.
    void theWalletDialogStartsOnItsCoinsWithTheFocusDrawn() {
        TfnewWallet dialog(book());
        dialog.show();
        // Neither the focus widget nor the grabbed pictures mean much until the window is on
        // screen, so the test waits here first.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* coins = child<QComboBox>(&dialog, "coins");
        QCOMPARE(QApplication::focusWidget(), coins);
        // The same box is grabbed twice with the same content and size. Only the focus moves in
        // between, so a difference between the two pictures is the focus mark being drawn; equal
        // pictures would mean the user cannot see it.
        const QImage focused = coins->grab().toImage();
        child<QLineEdit>(&dialog, "editName")->setFocus(Qt::OtherFocusReason);
        QVERIFY(!coins->hasFocus());
        QVERIFY(coins->grab().toImage() != focused);
    }

    // A symbol keeps 10 bytes, a name 100: the euro sign takes 3 of them.
    void coinNamesStopAtWhatTheColumnKeeps() {
        Tfnewcrypto dialog;
        dialog.show();
        auto* name = child<QLineEdit>(&dialog, "text_crypto_name");
        auto* symbol = child<QLineEdit>(&dialog, "text_short_name");
        // The text is sent as key strokes, the way a user enters it, and the surplus is simply not
        // taken: 120 letters of one byte each leave 100.
        QTest::keyClicks(name, QString(120, QLatin1Char('n')));
        QCOMPARE(name->text(), QString(100, QLatin1Char('n')));
        QTest::keyClicks(symbol, QStringLiteral("ABCDEFGHIJKL"));
        QCOMPARE(symbol->text(), QStringLiteral("ABCDEFGHIJ"));
        // The field has to be empty again, since the ten letters already fill the limit and no
        // euro sign would be accepted.
        symbol->clear();
        for (int i = 0; i < 5; ++i) {
            // The character is passed as text with an unknown key, because keyClicks() sends
            // Latin-1 characters and the euro sign is not one of them. Three signs take 9 of the
            // 10 bytes; a fourth would need 12, so it is dropped whole instead of being cut in the
            // middle.
            QTest::sendKeyEvent(QTest::Click, symbol, Qt::Key_unknown, QString(QChar(0x20AC)),
                                Qt::NoModifier);
        }
        QCOMPARE(symbol->text(), QString(3, QChar(0x20AC)));
    }

    void keysAndNamesStopAtWhatTheColumnKeeps() {
        TfnewWallet dialog(book());
        dialog.show();
        auto* pk = child<QLineEdit>(&dialog, "editPk");
        auto* name = child<QLineEdit>(&dialog, "editName");
        // Plain letters take one byte each, so of 150 typed the first 100 stay. The name below has
        // the same limit in bytes but reaches it after half as many characters.
        QTest::keyClicks(pk, QString(150, QLatin1Char('a')));
        QCOMPARE(pk->text(), QString(100, QLatin1Char('a')));
        // Two bytes each in UTF-8: 50 of them fill the 100 bytes of the column.
        for (int i = 0; i < 80; ++i) {
            QTest::sendKeyEvent(QTest::Click, name, Qt::Key_Eacute, QString(QChar(0x00E9)), Qt::NoModifier);
        }
        QCOMPARE(name->text(), QString(50, QChar(0x00E9)));
    }

    // Enter adds or saves once the dialog can, on a focused Cancel it cancels; Escape cancels.
    void enterAndEscapeInTheCatalogDialogs_data() {
        // The focus column holds the object name of the widget that receives the key. Return is
        // used on the coin dialog and Enter on the wallet dialog, so both keys of the keyboard are
        // covered.
        QTest::addColumn<bool>("wallet");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("result");
        QTest::newRow("coin: Enter in a field")
            << false << "text_short_name" << int(Qt::Key_Return) << kModalSave;
        QTest::newRow("coin: Enter on Cancel") << false << "btnCancel" << int(Qt::Key_Return) << kModalCancel;
        QTest::newRow("coin: Escape") << false << "text_crypto_name" << int(Qt::Key_Escape) << kModalCancel;
        QTest::newRow("wallet: Enter in a field") << true << "editName" << int(Qt::Key_Enter) << kModalSave;
        QTest::newRow("wallet: Enter on Cancel") << true << "btnCancel" << int(Qt::Key_Enter) << kModalCancel;
        QTest::newRow("wallet: Escape") << true << "coins" << int(Qt::Key_Escape) << kModalCancel;
    }
    void enterAndEscapeInTheCatalogDialogs() {
        QFETCH(bool, wallet);
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(int, result);
        std::unique_ptr<QDialog> dialog;
        // Both dialogs are filled completely, so saving would be possible in each row. The Cancel
        // and Escape rows then prove that the key itself decides, not a disabled button.
        if (wallet) {
            dialog = std::make_unique<TfnewWallet>(book());
            dialog->show();
            child<QComboBox>(dialog.get(), "coins")->setCurrentIndex(0);
            child<QLineEdit>(dialog.get(), "editPk")->setText(QStringLiteral("k1"));
            child<QLineEdit>(dialog.get(), "editName")->setText(QStringLiteral("First"));
        } else {
            dialog = std::make_unique<Tfnewcrypto>();
            dialog->show();
            child<QLineEdit>(dialog.get(), "text_crypto_name")->setText(QStringLiteral("Zcash"));
            child<QLineEdit>(dialog.get(), "text_short_name")->setText(QStringLiteral("ZEC"));
        }
        // Keyboard focus works only in the active window, so setFocus() and the key below have to
        // wait for it.
        QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
        // The name arrives as a QString from the data table while child() is called with a plain C
        // string, hence the conversion. Looking for a QWidget accepts a line edit, a combo box or
        // a button alike.
        QWidget* target = child<QWidget>(dialog.get(), focus.toLatin1().constData());
        target->setFocus();
        QTest::keyClick(target, Qt::Key(key));
        QVERIFY(!dialog->isVisible());
        // Escape closes as the close box does; only Save and Add give kModalSave.
        QCOMPARE(dialog->result() == kModalSave, result == kModalSave);
    }

    // Tab leaves the grids for the buttons; the arrows move within them.
    void tabLeavesTheGrids() {
        Tfwalletmanager wallets(book());
        Tfcryptomanager coins(book());
        // The managers are created once and both are shown in turn by the same loop; each name
        // belongs to the window next to it in the pair.
        const std::pair<QDialog*, const char*> grids[] = {{&wallets, "walletlist"}, {&coins, "cryptolist"}};
        for (const auto& [window, name] : grids) {
            window->show();
            QVERIFY(QTest::qWaitForWindowActive(window));
            auto* grid = child<QTableWidget>(window, name);
            grid->setFocus();
            // A table widget by default uses Tab to step from cell to cell, which would trap a
            // keyboard user in the grid. The checks below want the focus out of the grid and on
            // one of the window's buttons, so moving to just another widget is not enough.
            QTest::keyClick(grid, Qt::Key_Tab);
            QVERIFY(QApplication::focusWidget() != grid);
            QVERIFY(qobject_cast<TMetroButton*>(QApplication::focusWidget()) != nullptr);
            // Hidden before the next round so that the other manager can become the active window.
            window->hide();
        }
    }

    void gridListsWalletsByKeyWithTheirCoin() {
        // Stored in the order b, a, c, so the sorted list expected below cannot come from the
        // order of insertion.
        addWallet(book(), QStringLiteral("b-key"), QStringLiteral("Bee"), 3);
        addWallet(book(), QStringLiteral("a-key"), QStringLiteral("Ay"), 1);
        addWallet(book(), QStringLiteral("c-key"), QStringLiteral("Orphan"), 1);
        // The wallet is stored with a real coin first and then pointed by SQL at id 999, which no
        // coin has. The row must still be listed, with an empty coin cell, instead of disappearing
        // from the grid.
        book().db().execSQL(
            QStringLiteral("update wallets set wallet_crypto = 999 where wallet_pk = 'c-key'"));
        Tfwalletmanager manager(book());
        manager.show();
        QCOMPARE(manager.windowTitle(), QStringLiteral("Wallet manager"));
        auto* grid = child<QTableWidget>(&manager, "walletlist");
        QCOMPARE(header(grid), QStringList({QStringLiteral("Wallet Id (Pub.Key)"),
                                            QStringLiteral("Wallet Name"), QStringLiteral("Coin")}));
        QCOMPARE(grid->columnWidth(0), 500);
        QCOMPARE(grid->columnWidth(1), 200);
        QCOMPARE(grid->columnWidth(2), 150);
        QCOMPARE(column(grid, 0),
                 QStringList({QStringLiteral("a-key"), QStringLiteral("b-key"), QStringLiteral("c-key")}));
        QCOMPARE(column(grid, 1),
                 QStringList({QStringLiteral("Ay"), QStringLiteral("Bee"), QStringLiteral("Orphan")}));
        QCOMPARE(column(grid, 2),
                 QStringList({QStringLiteral("Bitcoin"), QStringLiteral("Ethereum"), QString()}));
        // A freshly shown manager has no current row and no selected key, so Edit and Remove have
        // no wallet to act on until the user picks one.
        QVERIFY(manager.selectedPk().isEmpty());
        QCOMPARE(grid->currentRow(), -1);
    }

    void addAndEditThroughTheDialog() {
        addWallet(book(), QStringLiteral("k1"), QStringLiteral("First"), 1);
        // Written by SQL to give the column a value that can be recognised after the edit below.
        book().db().execSQL(QStringLiteral("update wallets set wallet_user = 7"));
        Tfwalletmanager manager(book());
        manager.show();
        auto* grid = child<QTableWidget>(&manager, "walletlist");
        auto* add = child<TMetroButton>(&manager, "MetroButton3");
        auto* edit = child<TMetroButton>(&manager, "btn_editwallet");

        answerWallet(QStringLiteral("Ethereum"), QStringLiteral(" k2 "), QStringLiteral(" Second "));
        add->click();
        QVERIFY(lastModalAnswered());
        // The key is stored exactly as typed, blanks included, so it has to be loaded with them.
        // Blanks matter to the dialog only when it decides whether something was entered.
        TWallet added = book().wallets().Load(QStringLiteral(" k2 "));
        QCOMPARE(added.wallet_name, QStringLiteral(" Second "));
        QCOMPARE(added.wallet_crypto, 3);
        QCOMPARE(added.wallet_user, 0);
        QCOMPARE(grid->rowCount(), 2);

        // Editing opens filled with the selected wallet; saving keeps the key.
        grid->setCurrentCell(rowOf(grid, QStringLiteral("k1")), 1);
        // The cell made current is in the name column, yet the key is reported: the selection
        // counts by row, whichever column is current.
        QCOMPARE(manager.selectedPk(), QStringLiteral("k1"));
        QString shownPk, shownName, shownCoin, caption;
        bool saveEnabled = false;
        // What the dialog shows is copied out before the fields are overwritten, and it is
        // compared after the click, where a failing check ends the test itself and not just the
        // callback.
        answerNextModal([&](QWidget* w) {
            caption = w->windowTitle();
            shownPk = child<QLineEdit>(w, "editPk")->text();
            shownName = child<QLineEdit>(w, "editName")->text();
            shownCoin = child<QComboBox>(w, "coins")->currentText();
            saveEnabled = child<QPushButton>(w, "btnok")->isEnabled();
            auto* coins = child<QComboBox>(w, "coins");
            coins->setCurrentIndex(coins->findText(QStringLiteral("Litecoin")));
            child<QLineEdit>(w, "editName")->setText(QStringLiteral("Renamed"));
            child<QPushButton>(w, "btnok")->click();
        });
        edit->click();
        QCOMPARE(caption, QStringLiteral("Edit Wallet"));
        QCOMPARE(shownPk, QStringLiteral("k1"));
        QCOMPARE(shownName, QStringLiteral("First"));
        QCOMPARE(shownCoin, QStringLiteral("Bitcoin"));
        QVERIFY(saveEnabled);
        TWallet edited = book().wallets().Load(QStringLiteral("k1"));
        QCOMPARE(edited.wallet_name, QStringLiteral("Renamed"));
        QCOMPARE(edited.wallet_crypto, 5);
        // The 7 set above is replaced by 0: the edit stores a whole record, and this column is not
        // carried over from the old one.
        QCOMPARE(edited.wallet_user, 0);
        QCOMPARE(column(grid, 1).at(rowOf(grid, QStringLiteral("k1"))), QStringLiteral("Renamed"));
        // The grid still has k1 as its current row after the save. The second edit below depends
        // on it, since it clicks the button without selecting again.
        QCOMPARE(grid->currentRow(), rowOf(grid, QStringLiteral("k1")));

        // A new key in the edit dialog makes a new wallet; the old one stays.
        answerNextModal([](QWidget* w) {
            // Only the key is replaced; name and coin stay as the dialog took them from k1. That
            // is why k3 is expected with "Renamed" and coin 5.
            child<QLineEdit>(w, "editPk")->setText(QStringLiteral("k3"));
            child<QPushButton>(w, "btnok")->click();
        });
        edit->click();
        QCOMPARE(book().wallets().List().Count(), 3);
        QCOMPARE(book().wallets().Load(QStringLiteral("k1")).wallet_name, QStringLiteral("Renamed"));
        QCOMPARE(book().wallets().Load(QStringLiteral("k3")).wallet_name, QStringLiteral("Renamed"));
        QCOMPARE(book().wallets().Load(QStringLiteral("k3")).wallet_crypto, 5);
        // " k2 " comes first because its leading blank sorts before any letter.
        QCOMPARE(column(grid, 0),
                 QStringList({QStringLiteral(" k2 "), QStringLiteral("k1"), QStringLiteral("k3")}));
    }

    // A key that is registered is never taken over by another wallet, added or edited into it:
    // the book refuses, the dialog says so and stays open with what was typed, nothing changes.
    void aRegisteredKeyIsRefusedToAnotherWallet_data() {
        // The same dialog is reached by two buttons. With no wallet selected the first row tries
        // to add k1 a second time; the second row opens k2 and changes its key to k1.
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("selected"); // the wallet selected before the click
        QTest::newRow("Add wallet") << "MetroButton3"
                                    << "";
        QTest::newRow("Edit wallet, the key changed to another's") << "btn_editwallet"
                                                                   << "k2";
    }
    void aRegisteredKeyIsRefusedToAnotherWallet() {
        QFETCH(QString, button);
        QFETCH(QString, selected);
        addWallet(book(), QStringLiteral("k1"), QStringLiteral("Ledger"), 1);
        addWallet(book(), QStringLiteral("k2"), QStringLiteral("Trezor"), 3);
        // Taken after the two wallets are stored, so their own entries are not counted. The equal
        // size at the end shows that the refused save left nothing in the journal.
        const size_t journal = book().journal().size();
        Tfwalletmanager manager(book());
        manager.show();
        auto* grid = child<QTableWidget>(&manager, "walletlist");
        if (!selected.isEmpty()) {
            grid->setCurrentCell(rowOf(grid, selected), 0);
        }
        bool stillOpen = false;
        QString keptName;
        answerNextModal([&](QWidget* w) {
            auto* coins = child<QComboBox>(w, "coins");
            coins->setCurrentIndex(coins->findText(QStringLiteral("Litecoin")));
            child<QLineEdit>(w, "editPk")->setText(QStringLiteral("k1"));
            child<QLineEdit>(w, "editName")->setText(QStringLiteral("Other"));
            child<QPushButton>(w, "btnok")->click();
            // Read immediately after the click and inside the callback, while the dialog still
            // exists. After the callback it would be too late to tell whether the refusal or the
            // end of the test closed it.
            stillOpen = w->isVisible();
            keptName = child<QLineEdit>(w, "editName")->text();
        });
        child<TMetroButton>(&manager, button.toLatin1().constData())->click();
        QVERIFY(lastModalAnswered());
        // The message names the present owner of the key by wallet name and coin symbol, here
        // Ledger with BTC for coin 1. It is the same for adding and editing, so one expected text
        // serves both rows.
        QCOMPARE(errors_->errors(),
                 QStringList{
                     QStringLiteral("The key \"k1\" is already registered as Ledger BTC. Edit that wallet to "
                                    "change its name or coin, or give this one another key.")});
        errors_->clear();
        QVERIFY(stillOpen);
        QCOMPARE(keptName, QStringLiteral("Other"));
        const TWallet k1 = book().wallets().Load(QStringLiteral("k1"));
        QCOMPARE(k1.wallet_name, QStringLiteral("Ledger"));
        QCOMPARE(k1.wallet_crypto, 1);
        QCOMPARE(book().wallets().Load(QStringLiteral("k2")).wallet_name, QStringLiteral("Trezor"));
        QCOMPARE(book().wallets().List().Count(), 2);
        QCOMPARE(book().journal().size(), journal);
        QCOMPARE(column(grid, 1), QStringList({QStringLiteral("Ledger"), QStringLiteral("Trezor")}));
    }

    // A wallet's coin is what its movements are booked in: changing it when it has movements is
    // asked first (default No), saying how many and what happens to them.
    void changingTheCoinOfAWalletWithMovementsAsksFirst_data() {
        QTest::addColumn<int>("movements"); // of k1: a purchase, then a transfer out
        QTest::addColumn<QString>("coin");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("question"); // empty: none is asked
        QTest::addColumn<int>("storedCoin");
        // The answer is No although no question is expected. The coin still changes to 3, which
        // proves that the save went through without asking.
        QTest::newRow("no movements") << 0 << "Ethereum" << int(QMessageBox::No) << "" << 3;
        // Two movements exist, but the coin stays the same, so changing just the name must not
        // lead to a question.
        QTest::newRow("renamed, same coin") << 2 << "Bitcoin" << int(QMessageBox::No) << "" << 1;
        QTest::newRow("two movements, No")
            << 2 << "Ethereum" << int(QMessageBox::No)
            << "The wallet \"Ledger\" has 2 movements. Changing its coin from Bitcoin to Ethereum books them "
               "in "
               "Ethereum: their lots and history are recomputed in the new coin.\n\nChange the coin?"
            << 1;
        // With a single movement the wording switches to the singular: "1 movement", "books it",
        // "its lots". Together with the row above this covers both forms of the sentence.
        QTest::newRow("one movement, Yes")
            << 1 << "Ethereum" << int(QMessageBox::Yes)
            << "The wallet \"Ledger\" has 1 movement. Changing its coin from Bitcoin to Ethereum books it in "
               "Ethereum: its lots and history are recomputed in the new coin.\n\nChange the coin?"
            << 3;
    }
    void changingTheCoinOfAWalletWithMovementsAsksFirst() {
        QFETCH(int, movements);
        QFETCH(QString, coin);
        QFETCH(int, answer);
        QFETCH(QString, question);
        QFETCH(int, storedCoin);
        addWallet(book(), QStringLiteral("k1"), QStringLiteral("Ledger"), 1);
        addWallet(book(), QStringLiteral("k2"), QStringLiteral("Trezor"), 1);
        // Booked on k2, which has the same coin as k1. If the count were made by coin instead of
        // by wallet, the question would report one movement too many.
        TMovement other; // another wallet's movement does not count
        other.move_wallet_input = QStringLiteral("k2");
        other.move_input_cryptos = 1;
        book().saveMovement(other);
        for (int i = 0; i < movements; ++i) {
            TMovement m;
            // The days rise with i, 45000 and then 45001, so the transfer comes after the purchase
            // that supplies its coin.
            m.move_datetime = 45000 + i;
            m.move_input_cryptos = 1;
            // The first movement has k1 as its input wallet, while the second has k2 as input and
            // k1 as output. A question that says 2 movements therefore has counted both sides;
            // looking at the input wallet alone would give 1.
            m.move_wallet_input = i == 0 ? QStringLiteral("k1") : QStringLiteral("k2");
            if (i > 0) {
                m.SetTypeCode(TMovement::Transfer);
                m.move_wallet_output = QStringLiteral("k1");
                m.move_output_cryptos = 1;
            }
            book().saveMovement(m);
        }
        // The answer is set before the dialog opens, because the question pops up inside the click
        // on Save, in the middle of the callback.
        errors_->answerWith(QMessageBox::StandardButton(answer));
        Tfwalletmanager manager(book());
        manager.show();
        auto* grid = child<QTableWidget>(&manager, "walletlist");
        grid->setCurrentCell(rowOf(grid, QStringLiteral("k1")), 0);
        bool stillOpen = false;
        answerNextModal([&](QWidget* w) {
            auto* coins = child<QComboBox>(w, "coins");
            coins->setCurrentIndex(coins->findText(coin));
            // The name is changed in each row together with the coin, so the stored name later
            // tells whether the save happened, even in the row where the coin stays the same.
            child<QLineEdit>(w, "editName")->setText(QStringLiteral("Ledger renamed"));
            child<QPushButton>(w, "btnok")->click();
            stillOpen = w->isVisible();
        });
        child<TMetroButton>(&manager, "btn_editwallet")->click();
        QVERIFY(lastModalAnswered());
        // The complete list of shown texts is compared, so an unexpected box fails the test just
        // as much as an absent question does.
        QCOMPARE(errors_->texts(), question.isEmpty() ? QStringList() : QStringList{question});
        if (!question.isEmpty()) {
            QCOMPARE(errors_->questions().first().defaultButton, QMessageBox::No);
            QCOMPARE(errors_->questions().first().title, QStringLiteral("Edit Wallet"));
        }
        // Answered No, nothing is stored and the dialog stays open to choose again.
        const bool saved = question.isEmpty() || answer == QMessageBox::Yes;
        QCOMPARE(stillOpen, !saved);
        const TWallet k1 = book().wallets().Load(QStringLiteral("k1"));
        QCOMPARE(k1.wallet_crypto, storedCoin);
        QCOMPARE(k1.wallet_name, saved ? QStringLiteral("Ledger renamed") : QStringLiteral("Ledger"));
        // The extra one is the movement of k2 stored before the loop. Whether the coin changed or
        // not, no movement is added or removed.
        QCOMPARE(book().movements().List().Count(), movements + 1);
    }

    void editingAWalletWhoseCoinIsGone() {
        addWallet(book(), QStringLiteral("lost"), QStringLiteral("Lost coin"), 4);
        // The coin is deleted after the wallet was stored with it, which leaves the wallet
        // pointing at an id that the catalog no longer has.
        book().db().execSQL(QStringLiteral("delete from cryptocurrency where crypto_id = 4"));
        Tfwalletmanager manager(book());
        manager.show();
        auto* grid = child<QTableWidget>(&manager, "walletlist");
        QCOMPARE(column(grid, 2), QStringList{QString()});
        grid->setCurrentCell(0, 2);
        // Each of the three starts with the opposite of what is expected, so the checks hold only
        // if the callback has really read the dialog.
        int chosen = 0;
        bool enabledBefore = true;
        bool enabledAfter = false;
        answerNextModal([&](QWidget* w) {
            auto* coins = child<QComboBox>(w, "coins");
            auto* save = child<QPushButton>(w, "btnok");
            QCOMPARE(child<QLineEdit>(w, "editName")->text(), QStringLiteral("Lost coin"));
            // Coin 4 is not in the list any more, so nothing is chosen and Save stays disabled
            // although key and name are filled in. Choosing Cosmos is enough to enable it, which
            // lets the user repair such a wallet.
            chosen = coins->currentIndex();
            enabledBefore = save->isEnabled();
            coins->setCurrentIndex(coins->findText(QStringLiteral("Cosmos")));
            enabledAfter = save->isEnabled();
            save->click();
        });
        child<TMetroButton>(&manager, "btn_editwallet")->click();
        QVERIFY(lastModalAnswered());
        QCOMPARE(chosen, -1);
        QVERIFY(!enabledBefore);
        QVERIFY(enabledAfter);
        QCOMPARE(book().wallets().Load(QStringLiteral("lost")).wallet_crypto, 11);
        QCOMPARE(column(grid, 2), QStringList{QStringLiteral("Cosmos")});
    }

    void editWithNothingSelectedOpensEmptyAndAdds() {
        addWallet(book(), QStringLiteral("k1"), QStringLiteral("First"), 1);
        Tfwalletmanager manager(book());
        manager.show();
        // Starts with a text the dialog would never show by itself, because an empty start value
        // would also match the expected result if the callback did not run.
        QString shownPk = QStringLiteral("unset");
        QString caption;
        answerNextModal([&](QWidget* w) {
            caption = w->windowTitle();
            shownPk = child<QLineEdit>(w, "editPk")->text();
            QCOMPARE(child<QLineEdit>(w, "editName")->text(), QString());
            QCOMPARE(child<QComboBox>(w, "coins")->currentIndex(), -1);
            auto* coins = child<QComboBox>(w, "coins");
            coins->setCurrentIndex(coins->findText(QStringLiteral("Bitcoin")));
            child<QLineEdit>(w, "editPk")->setText(QStringLiteral("k0"));
            child<QLineEdit>(w, "editName")->setText(QStringLiteral("Zero"));
            child<QPushButton>(w, "btnok")->click();
        });
        child<TMetroButton>(&manager, "btn_editwallet")->click();
        // With no wallet selected the Edit button opens the dialog for a new one, with the
        // matching caption and empty fields. Saving adds k0 as the second wallet and leaves k1
        // alone.
        QCOMPARE(caption, QStringLiteral("New Wallet"));
        QCOMPARE(shownPk, QString());
        QCOMPARE(book().wallets().List().Count(), 2);
        QCOMPARE(book().wallets().Load(QStringLiteral("k1")).wallet_name, QStringLiteral("First"));
    }

    void cancelSavesNothing() {
        addWallet(book(), QStringLiteral("k1"), QStringLiteral("First"), 1);
        Tfwalletmanager manager(book());
        manager.show();
        // Selecting k1 makes the dialog open on an existing wallet, so what is proved is that
        // Cancel drops a change and not just that it adds nothing.
        child<QTableWidget>(&manager, "walletlist")->setCurrentCell(0, 0);
        answerNextModal([](QWidget* w) {
            child<QLineEdit>(w, "editName")->setText(QStringLiteral("Changed"));
            child<QPushButton>(w, "btnCancel")->click();
        });
        child<TMetroButton>(&manager, "btn_editwallet")->click();
        QVERIFY(lastModalAnswered());
        QCOMPARE(book().wallets().Load(QStringLiteral("k1")).wallet_name, QStringLiteral("First"));
    }

    void removeActsOnlyOnTheSelectedWallet() {
        addWallet(book(), QStringLiteral("k1"), QStringLiteral("First"), 1);
        addWallet(book(), QStringLiteral("k2"), QStringLiteral("Second"), 1);
        TMovement m;
        m.move_type = TMovement::Buy;
        m.move_wallet_input = QStringLiteral("k1");
        m.move_input_cryptos = 1;
        // The movement belongs to k1, the wallet about to be removed, and has to outlive it.
        book().movements().Save(m);
        Tfwalletmanager manager(book());
        manager.show();
        auto* grid = child<QTableWidget>(&manager, "walletlist");
        auto* remove = child<TMetroButton>(&manager, "btn_deletewallet");

        remove->click(); // nothing selected: nothing happens
        QCOMPARE(book().wallets().List().Count(), 2);

        grid->setCurrentCell(rowOf(grid, QStringLiteral("k1")), 1);
        // The same click is tried with both answers. After No the wallet and the selection must be
        // as before, and the second click relies on that selection because no row is picked again.
        errors_->answerWith(QMessageBox::No);
        remove->click();
        QCOMPARE(book().wallets().List().Count(), 2);
        QCOMPARE(manager.selectedPk(), QStringLiteral("k1"));
        errors_->answerWith(QMessageBox::Yes);
        remove->click();
        const QString question =
            QStringLiteral("Remove the wallet \"First\" (k1)?\n\nIts movements stay stored, but "
                           "count for no wallet until a wallet with this key is added again.");
        // Exactly two questions, one for No and one for Yes: the first click, with no wallet
        // selected, did not even ask.
        QCOMPARE(errors_->texts(), QStringList({question, question}));
        QCOMPARE(errors_->questions().first().defaultButton, QMessageBox::No);
        QCOMPARE(errors_->questions().first().title, QStringLiteral("Remove wallet"));
        QCOMPARE(column(grid, 0), QStringList{QStringLiteral("k2")});
        // After the removal no other row takes over as the current one. If the grid moved on to
        // k2, a repeated click would go for a wallet the user had not chosen.
        QVERIFY(manager.selectedPk().isEmpty());
        QCOMPARE(grid->currentRow(), -1);
        QCOMPARE(book().movements().List().Count(), 1); // only the wallet row goes

        remove->click(); // until another row is selected, nothing more goes
        QCOMPARE(book().wallets().List().Count(), 1);
    }

    // The main window keeps the manager; what was selected is still what "Edit" and
    // "Remove" act on after closing and reopening it.
    void selectedKeySurvivesReopening() {
        addWallet(book(), QStringLiteral("k1"), QStringLiteral("First"), 1);
        addWallet(book(), QStringLiteral("k2"), QStringLiteral("Second"), 1);
        addWallet(book(), QStringLiteral("k3"), QStringLiteral("Third"), 1);
        Tfwalletmanager manager(book());
        answerNextModal([](QWidget* w) {
            // The first showing only selects k2 and changes nothing, so what the second showing
            // finds can come only from the key the manager remembers.
            auto* grid = child<QTableWidget>(w, "walletlist");
            grid->setCurrentCell(rowOf(grid, QStringLiteral("k2")), 0);
        });
        manager.exec();
        QVERIFY(lastModalAnswered());
        QCOMPARE(manager.selectedPk(), QStringLiteral("k2"));

        addWallet(book(), QStringLiteral("k0"), QStringLiteral("Before all"), 1); // shifts the rows
        // The two start values differ, so the comparison at the end fails if the callback never
        // ran. With k0 added the key k2 moves from row 1 to row 2; a manager that remembered the
        // row number would highlight k1.
        int highlighted = -1;
        int expectedRow = -2;
        QString editPk;
        answerNextModal([&](QWidget* w) {
            auto* grid = child<QTableWidget>(w, "walletlist");
            highlighted = grid->currentRow();
            expectedRow = rowOf(grid, QStringLiteral("k2"));
            // Registered from within the running callback for the dialog that the next click
            // opens. It only reads the key and saves nothing, so the wallets are unchanged when
            // Remove is clicked.
            answerNextModal([&](QWidget* dialog) { editPk = child<QLineEdit>(dialog, "editPk")->text(); });
            child<TMetroButton>(w, "btn_editwallet")->click();
            // Set just before Remove, which asks before it deletes. No row is selected in this
            // showing, so both buttons work on the remembered key alone.
            errors_->answerWith(QMessageBox::Yes);
            child<TMetroButton>(w, "btn_deletewallet")->click();
        });
        manager.exec();
        QCOMPARE(manager.selectedPk(), QString());
        QCOMPARE(highlighted, expectedRow);
        QCOMPARE(editPk, QStringLiteral("k2"));
        QStringList keys;
        for (const auto& w : book().wallets().List()) {
            keys.append(w->wallet_pk);
        }
        // k2 is the one that went. Removing by an outdated row number would have taken k1 instead.
        QCOMPARE(keys, QStringList({QStringLiteral("k0"), QStringLiteral("k1"), QStringLiteral("k3")}));
    }

private:
    // Usable only between init() and cleanup(), because dir_ is null outside of them. The
    // reference must not be kept beyond a test, since the book goes away with its directory.
    TBook& book() { return dir_->book(); }
    std::unique_ptr<TGuiTestDir> dir_;
    std::unique_ptr<TMessageBoxSpy> errors_; // every message box: none is expected unless a test says so
};

// Supplies a main() with a QApplication, which the widgets need. The moc file is included below
// because the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(ManagersTest)
#include "tst_managers.moc"
