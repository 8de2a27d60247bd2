// Undo and redo from the main window, the "Changes" window, and restoring a backup from the
// settings window: a database cleared by mistake comes back in two clicks.
#include "helpers/guitest.h"

#include "app/mainform.h"
#include "dialogs/journalwindow.h"
#include "settings/backups.h"
#include "settings/fsettings.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>
#include <QToolButton>
#include <QTranslator>
#include <QtTest>

#include <memory>

namespace {

// A purchase booked into wallet "w", the one init() adds: coins go to the input side and the money
// paid to move_cefi_output. The day is a day number, so adding 1 moves to the next day.
TMovement buy(double day, double coins, double money) {
    TMovement m;
    m.move_type = TMovement::Buy;
    m.move_datetime = day;
    m.move_wallet_input = QStringLiteral("w");
    m.move_input_cryptos = coins;
    m.move_cefi_output = money;
    return m;
}

int movements(TBook& book) {
    return book.movements().List().Count();
}

} // namespace

// Each test gets a new book whose journal already holds one entry, the wallet added in init().
// That entry is row 0 of the "Changes" window, so the first movement saved is row 1. Changes are
// made on the book directly or through a window, and the tests then check that buttons, grid and
// stored rows agree.
class JournalTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A static switch, set once before any main window is created, so that no about box opens over
    // the tests.
    void initTestCase() { Tmainform::aboutBoxAtStart = false; }
    void init() {
        dir_ = std::make_unique<TGuiTestDir>("marketDataUrl=none\n");
        // Answers Yes to every confirmation, so clearing and restoring go ahead, and keeps the
        // questions and errors for the checks.
        boxes_ = std::make_unique<TMessageBoxSpy>(QMessageBox::Yes);
        TWallet w;
        w.wallet_pk = w.wallet_name = QStringLiteral("w");
        w.wallet_crypto = 1;
        book().saveWallet(w);
    }
    void cleanup() {
        boxes_.reset();
        dir_.reset();
    }

    void theButtonsSayWhatTheyUndoAndRedo() {
        Tmainform form(book());
        form.show();
        // Qt shortcuts fire in the active window, so the key clicks further down depend on this
        // wait.
        QVERIFY(QTest::qWaitForWindowActive(&form));
        auto* undo = child<QPushButton>(&form, "btnUndo");
        auto* redo = child<QPushButton>(&form, "btnRedo");
        QCOMPARE(undo->text(), QStringLiteral("Undo: add wallet w"));
        QVERIFY(!redo->isEnabled());
        const int id = book().saveMovement(buy(45000, 1, 100));
        book().removeMovement(id);
        // The change was made on the book, not through the form, yet the caption follows it.
        QCOMPARE(undo->text(), QStringLiteral("Undo: remove movement %1").arg(id));
        undo->click();
        QCOMPARE(movements(book()), 1);
        QCOMPARE(redo->text(), QStringLiteral("Redo: remove movement %1").arg(id));
        // Undoing the removal brings the movement back under its old id, and the step before it,
        // the adding, is next in line.
        QCOMPARE(undo->text(), QStringLiteral("Undo: add movement %1").arg(id));
        // the keyboard: Ctrl+Shift+Z redoes, Ctrl+Z undoes
        QTest::keyClick(&form, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(movements(book()), 0);
        QTest::keyClick(&form, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(movements(book()), 1);
        QVERIFY(boxes_->errors().isEmpty());
    }

    // Cleared by mistake from the settings window: one click on Undo brings every row back.
    void aClearedDatabaseComesBackWithOneClick() {
        for (int i = 0; i < 3; ++i) {
            book().saveMovement(buy(45000 + i, 1, 100));
        }
        Tmainform form(book());
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        {
            // The inner scope destroys the settings window before the main window is used to undo.
            TfSettings settings(book());
            settings.show();
            child<QToolButton>(&settings, "SpeedButton3")->click();
        }
        QCOMPARE(movements(book()), 0);
        auto* undo = child<QPushButton>(&form, "btnUndo");
        QCOMPARE(undo->text(), QStringLiteral("Undo: clear database"));
        undo->click();
        QCOMPARE(movements(book()), 3);
        QCOMPARE(book().wallets().List().Count(), 1);
        // One backup exists after the clear and its undo, although the test itself asks for none.
        QCOMPARE(listBackups(QStringLiteral("myfile.sql3")).size(), 1);
    }

    void theChangesWindowUndoesUpToTheChosenEntry() {
        for (int i = 0; i < 3; ++i) {
            book().saveMovement(buy(45000 + i, 1, 100));
        }
        TfJournal window(book());
        window.show();
        auto* grid = child<QTableView>(&window, "gridJournal");
        // One wallet plus three movements, oldest first. Column 2 is the description and column 3
        // the state.
        QCOMPARE(grid->model()->rowCount(), 4);
        QCOMPARE(grid->model()->index(3, 2).data().toString(), QStringLiteral("add movement 3"));
        // The stored word is lower case, so this also shows that the filter ignores case.
        child<QLineEdit>(&window, "editFilter")->setText(QStringLiteral("WALLET"));
        QCOMPARE(grid->model()->rowCount(), 1);
        // Row numbers refer to the filtered rows; with the filter on there would be no row 2 to
        // select.
        child<QLineEdit>(&window, "editFilter")->clear();
        grid->selectRow(2); // "add movement 2"
        child<QPushButton>(&window, "btnUndoUpTo")->click();
        // The chosen entry is undone as well: movements 3 and 2 go, movement 1 stays.
        QCOMPARE(movements(book()), 1);
        QCOMPARE(grid->model()->index(3, 3).data().toString(), QStringLiteral("undone"));
        QCOMPARE(grid->model()->index(2, 3).data().toString(), QStringLiteral("undone"));
        QCOMPARE(grid->model()->index(1, 3).data().toString(), QString());
        auto* redo = child<QPushButton>(&window, "btnRedo");
        // Redo runs in the opposite order to undo, so the oldest undone change, movement 2,
        // returns before movement 3.
        QCOMPARE(redo->toolTip(), QStringLiteral("Redo: add movement 2"));
        redo->click();
        QCOMPARE(movements(book()), 2);
        QVERIFY(boxes_->errors().isEmpty());
    }

    // The window shows the stored kinds, descriptions and states in the interface's words, finds
    // rows by them, and still tells the changes in effect from the undone ones.
    void theChangesWindowShowsTheInterfaceWords() {
        const int id = book().saveMovement(buy(45000, 1, 100));
        // Created after the movement is saved and before the window is built, so the brackets can
        // come from the display alone.
        const TMarkingTranslator marked({QStringLiteral("TfJournal"), QStringLiteral("JournalDescription")});
        TfJournal window(book());
        window.show();
        auto* grid = child<QTableView>(&window, "gridJournal");
        // Reads kind, description and state from the model on each call, so the same lambda shows
        // the row before and after the undo.
        const auto cells = [grid](int row) {
            return QStringList{grid->model()->index(row, 1).data().toString(),
                               grid->model()->index(row, 2).data().toString(),
                               grid->model()->index(row, 3).data().toString()};
        };
        // The extra parentheses keep the preprocessor from splitting the braced list at its commas
        // into more macro arguments.
        QCOMPARE(
            cells(1),
            (QStringList{QStringLiteral("[movement]"), QStringLiteral("[add movement %1]").arg(id), {}}));
        grid->selectRow(1);
        auto* undoUpTo = child<QPushButton>(&window, "btnUndoUpTo");
        QVERIFY(undoUpTo->isEnabled());
        undoUpTo->click();
        QCOMPARE(movements(book()), 0);
        QCOMPARE(cells(1).value(2), QStringLiteral("[undone]"));
        grid->selectRow(1);
        // The entry is already undone, so there is nothing left to undo up to it.
        QVERIFY(!undoUpTo->isEnabled());
        // The description is translated on its own and then placed in the translated "Redo" text,
        // hence the nested brackets.
        QCOMPARE(child<QPushButton>(&window, "btnRedo")->toolTip(),
                 QStringLiteral("[Redo: %1]").arg(QStringLiteral("[add movement %1]").arg(id)));
        QCOMPARE(child<QLabel>(&window, "labelStatus")->text(), QStringLiteral("[2 changes, 1 undone]"));
        // The brackets are not part of the stored kind, so a match proves that the filter searches
        // the shown words.
        child<QLineEdit>(&window, "editFilter")->setText(QStringLiteral("[wallet]"));
        QCOMPARE(grid->model()->rowCount(), 1);
        // What is stored stays as the books wrote it.
        QCOMPARE(book().journal().back().kind, QStringLiteral("movement"));
        QCOMPARE(book().journal().back().description, QStringLiteral("add movement %1").arg(id));
        QVERIFY(boxes_->errors().isEmpty());
    }

    void aBackupIsRestoredFromTheSettingsAndADamagedOneRefused() {
        book().saveMovement(buy(45000, 1, 100));
        // Taken while the movement still exists; the removal that follows is what a successful
        // restore has to reverse.
        const QString copy = book().backup(QStringLiteral("test"));
        book().removeMovement(1);
        QFile damaged(QStringLiteral("damaged.sql3"));
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        // Just the opening text of an SQLite header with no database behind it, so the file looks
        // right at its start but cannot be used.
        damaged.write("SQLite format 3");
        damaged.close();

        TfSettings settings(book());
        settings.show();
        auto* restore = child<QToolButton>(&settings, "btnRestoreBackup");
        QString askedIn;
        const auto original = TfSettings::chooseBackup;
        // chooseBackup is static and outlives the test, while the lambdas below capture locals by
        // reference. The guard puts the original back even when a failing QCOMPARE returns early.
        const auto putBack = qScopeGuard([&] { TfSettings::chooseBackup = original; });
        // Takes the place of the file choice and notes which folder the window offered.
        TfSettings::chooseBackup = [&](QWidget*, const QString& folder) {
            askedIn = folder;
            return QStringLiteral("damaged.sql3");
        };
        restore->click();
        QCOMPARE(boxes_->errors().size(), 1);
        QVERIFY(boxes_->errors().first().contains(QLatin1String("nothing was restored")));
        QCOMPARE(askedIn, backupFolder(QStringLiteral("myfile.sql3")));
        // The refused restore left the book as it was, with the movement still removed.
        QCOMPARE(movements(book()), 0);
        // Forgets the boxes of the refused attempt, so the count below covers the second restore
        // alone.
        boxes_->clear();

        TfSettings::chooseBackup = [&](QWidget*, const QString&) { return copy; };
        restore->click();
        QCOMPARE(boxes_->questions().size(), 2); // the question, then what was restored
        QVERIFY(boxes_->texts().first().startsWith(QLatin1String("Restore backup replaces")));
        QCOMPARE(movements(book()), 1);
    }

private:
    TBook& book() { return dir_->book(); }
    // Members are destroyed in reverse order, so the spy goes before the directory, the same order
    // as in cleanup().
    std::unique_ptr<TGuiTestDir> dir_;
    std::unique_ptr<TMessageBoxSpy> boxes_;
};

QTEST_MAIN(JournalTest)
#include "tst_journal.moc"
