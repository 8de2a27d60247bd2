/*
 * Tests the settings window: export, clearing and import of the data, the choice of language, and
 * the frame around the focused button. fillData() stores a known set of coins, wallets and
 * movements, and snapshot() turns the stores into text, so that a test can compare the data before
 * and after a click. A message box spy, made in init(), answers the questions and keeps their
 * texts. The export files and config.cfg are read and written by plain name, so the tests depend
 * on the current directory that TGuiTestDir sets up.
 */
#include "helpers/guitest.h"
#include "settings/config.h"
#include "settings/fsettings.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QToolButton>
#include <QtTest>

#include <cstdlib>
#include <memory>

namespace {

// Everything the user entered, as the export lines carry it.
QStringList snapshot(TStores& stores) {
    // Two snapshots are equal when the exported fields are equal and the records come in the same
    // order. What the export leaves out, such as a coin's prices, does not count.
    QStringList lines;
    for (const auto& c : stores.cryptos.List()) {
        c->ExportLine(lines);
    }
    for (const auto& w : stores.wallets.List()) {
        w->ExportLine(lines);
    }
    for (const auto& m : stores.movements.List()) {
        m->ExportLine(lines);
    }
    return lines;
}

void fillData(TStores& stores) {
    TCrypto zcash;
    zcash.crypto_name = QStringLiteral("Zcash");
    zcash.crypto_short = QStringLiteral("ZEC");
    // Save() fills in crypto_id, which the Zcash wallet below uses. The seeded catalog has 24
    // coins, so Zcash becomes number 25, the id that the tests look for.
    stores.cryptos.Save(zcash);
    const struct {
        const char* pk;
        const char* name;
        int crypto;
    } wallets[] = {
        {"bc1-first", "Cartera año", 1}, {"t1-zcash", "Shielded", zcash.crypto_id}, {"0xeth", "Hot", 3}};
    for (const auto& w : wallets) {
        TWallet wallet;
        wallet.wallet_pk = QString::fromUtf8(w.pk);
        wallet.wallet_name = QString::fromUtf8(w.name);
        wallet.wallet_crypto = w.crypto;
        stores.wallets.Save(wallet);
    }
    TMovement buy;
    buy.move_type = TMovement::Buy;
    // Halves and quarters are held exactly in binary, so these dates can come back equal from
    // text. The ten decimals of 0.0123456789 below show whether small amounts keep their digits.
    buy.move_datetime = 45000.5;
    buy.move_concept = QStringLiteral("Compra");
    buy.move_wallet_input = QStringLiteral("bc1-first");
    buy.move_cefi_output = 1000.25;
    buy.move_comision_buy = 1.5;
    buy.move_input_cryptos = 0.0123456789;
    stores.movements.Save(buy);
    TMovement transfer;
    transfer.move_type = TMovement::Transfer;
    transfer.move_datetime = 45001.25;
    transfer.move_wallet_output = QStringLiteral("bc1-first");
    transfer.move_wallet_input = QStringLiteral("t1-zcash");
    // What leaves equals what arrives plus the fee: 0.01 = 0.0099 + 0.0001.
    transfer.move_output_cryptos = 0.01;
    transfer.move_input_cryptos = 0.0099;
    transfer.move_output_fee = 0.0001;
    stores.movements.Save(transfer);
    TMovement sale;
    sale.move_type = TMovement::Sell;
    sale.move_datetime = 45002.75;
    sale.move_wallet_output = QStringLiteral("t1-zcash");
    // Covered by the 0.0099 that the transfer brought into this wallet, which leaves 0.0049.
    sale.move_output_cryptos = 0.005;
    sale.move_cefi_input = 600;
    sale.move_comision_shell = 0.75;
    stores.movements.Save(sale);
}

// A plain name is looked up in the current directory. A missing file reads as empty, so a test
// that expects an empty file has to check separately that it exists.
QByteArray readFile(const QString& name) {
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& name, const QByteArray& content) {
    QFile f(name);
    // A failing QVERIFY records the failure and leaves this function, not the test that called it.
    // The content is flushed when f goes out of scope and closes.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
}

// The table's name is put into the text of the query because SQL takes no bound parameter in that
// place.
int rowCount(TDatabaseConnector& db, const char* table) {
    return static_cast<int>(
        db.openQuery(QStringLiteral("select count(*) from %1").arg(QString::fromLatin1(table)))
            .field(0)
            .asInteger());
}

} // namespace

class SettingsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() {
        dir_ = std::make_unique<TGuiTestDir>();
        // Every question is answered Yes; the tests that answer No say so.
        errors_ = std::make_unique<TMessageBoxSpy>(QMessageBox::Yes);
    }
    void cleanup() {
        // Taken down in the reverse order of init(): the spy first, then the folder with the book.
        errors_.reset();
        dir_.reset();
    }

    void exportClearAndImportGiveBackTheData() {
        fillData(book().stores());
        const QStringList before = snapshot(book().stores());
        TfSettings window(book());
        window.show();
        QCOMPARE(window.windowTitle(), QStringLiteral("Settings"));
        auto* exportButton = child<QToolButton>(&window, "SpeedButton1");
        auto* importButton = child<QToolButton>(&window, "SpeedButton2");
        auto* clearButton = child<QToolButton>(&window, "SpeedButton3");
        QCOMPARE(exportButton->text(), QStringLiteral("Export Data"));
        QCOMPARE(importButton->text(), QStringLiteral("Import data"));
        QCOMPARE(clearButton->text(), QStringLiteral("Clear database"));

        // Shared by three messages: the result of the export, the question before the import, and
        // the result of the import.
        const QString files = QStringLiteral("saved_cryp.exp, saved_wall.exp and saved_movs.exp in ") +
                              QDir::toNativeSeparators(QDir::currentPath());
        exportButton->click();
        QCOMPARE(
            errors_->texts(),
            QStringList{QStringLiteral("Exported 25 coins, 3 wallets and 3 movements to ") + files + u'.'});
        QCOMPARE(errors_->questions().first().title, QStringLiteral("Export Data"));
        QCOMPARE(errors_->questions().first().icon, QMessageBox::Information);
        // Cleared between the steps, so that texts() holds the boxes of the next click alone.
        errors_->clear();
        const QByteArray wallets = readFile(QStringLiteral("saved_wall.exp"));
        // The wallets come in the order of their keys and not in the order they were saved. The
        // last field is the coin's id (3, 1 and 25), and the ñ has to be written as UTF-8.
        QCOMPARE(wallets,
                 QStringLiteral("0xeth^Hot^0^3\r\nbc1-first^Cartera año^0^1\r\nt1-zcash^Shielded^0^25\r\n")
                     .toUtf8());
        QCOMPARE(readFile(QStringLiteral("saved_cryp.exp")).count("\r\n"), 25);
        QCOMPARE(readFile(QStringLiteral("saved_movs.exp")).count("\r\n"), 3);

        clearButton->click();
        // The list has one entry: the click asks its question, and no second box announces that
        // the clearing is done.
        QCOMPARE(errors_->texts(),
                 QStringList{QStringLiteral(
                     "Clear database removes the 25 coins, 3 wallets and 3 movements stored; "
                     "the catalog of coins stays empty. A backup is made first, and Undo in the main window "
                     "(Ctrl+Z) brings everything back.\n\n"
                     "Clear the database?")});
        errors_->clear();
        QCOMPARE(rowCount(book().db(), "moves"), 0);
        QCOMPARE(rowCount(book().db(), "wallets"), 0);
        QCOMPARE(rowCount(book().db(), "cryptocurrency"), 0); // not seeded again

        importButton->click();
        // Two boxes this time: the question, which counts what is left after the clearing (0, 0
        // and 0), and then the result.
        QCOMPARE(errors_->texts(),
                 QStringList(
                     {QStringLiteral("Import data replaces the 0 coins, 0 wallets and 0 movements stored now "
                                     "with the content of ") +
                          files + QStringLiteral(".\n\nImport the files?"),
                      QStringLiteral("Imported 25 coins, 3 wallets and 3 movements from ") + files + u'.'}));
        // Ids have to come back as well as names and amounts, since the Zcash wallet still refers
        // to coin 25.
        QCOMPARE(snapshot(book().stores()), before);
        // A coin's prices start again from nothing; its refresh flag is on.
        const TCrypto zcash = book().cryptos().Load(25);
        QCOMPARE(zcash.crypto_name, QStringLiteral("Zcash"));
        QVERIFY(zcash.crypto_usesync);
    }

    void failingImportShowsTheErrorAndKeepsTheData_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("content"); // empty: the file is removed
        QTest::addColumn<QString>("expected");
        QTest::newRow("movement line with a missing field")
            << "saved_movs.exp" << QByteArray("1^0^45000.5^^^bc1^0^0^0^0^0^0^0^0^1^0^\r\nbroken^line\r\n")
            << "saved_movs.exp, line 2";
        QTest::newRow("movement with a bad number")
            << "saved_movs.exp"
            << QByteArray(
                   "1^0^45000.5^x^^bc1^0^0^0^0^0^0^0^0^1^0^\r\n2^0^4500x^x^^bc1^0^0^0^0^0^0^0^0^1^0^\r\n")
            << "saved_movs.exp, line 2";
        QTest::newRow("wallet file missing") << "saved_wall.exp" << QByteArray() << "saved_wall.exp";
    }
    void failingImportShowsTheErrorAndKeepsTheData() {
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        QFETCH(QString, expected);
        fillData(book().stores());
        TfSettings window(book());
        window.show();
        child<QToolButton>(&window, "SpeedButton1")->click();
        QVERIFY(errors_->errors().isEmpty());
        // The data changes after the export, so that an import would show.
        book().db().execSQL(QStringLiteral("update wallets set wallet_name = 'Renamed'"));
        const QStringList before = snapshot(book().stores());

        if (content.isEmpty()) {
            QVERIFY(QFile::remove(file));
        } else {
            writeFile(file, content);
        }
        child<QToolButton>(&window, "SpeedButton2")->click();
        // The spy answers the question before the import with Yes, and that question is not
        // counted among errors().
        QCOMPARE(errors_->errors().size(), 1);
        QVERIFY2(errors_->errors().first().contains(expected), qPrintable(errors_->errors().first()));
        QCOMPARE(snapshot(book().stores()), before);
        QVERIFY(window.isVisible()); // the window goes on
    }

    void emptyDatabaseExportsEmptyFiles() {
        TfSettings window(book());
        window.show();
        // A new database already holds the seeded coins, so it has to be cleared before it is
        // really empty.
        child<QToolButton>(&window, "SpeedButton3")->click();
        child<QToolButton>(&window, "SpeedButton1")->click();
        QVERIFY(errors_->errors().isEmpty());
        for (const char* name : {"saved_cryp.exp", "saved_wall.exp", "saved_movs.exp"}) {
            QVERIFY(QFile::exists(QString::fromLatin1(name)));
            QCOMPARE(readFile(QString::fromLatin1(name)), QByteArray());
        }
        fillData(book().stores());
        // Empty files are valid input: the import replaces the data just filled in with nothing
        // and reports no error.
        child<QToolButton>(&window, "SpeedButton2")->click();
        QVERIFY(errors_->errors().isEmpty());
        QCOMPARE(snapshot(book().stores()), QStringList());
    }

    // Answered No (or closed: the default is No), clearing and importing change nothing.
    void clearingAndImportingAskFirst() {
        fillData(book().stores());
        TfSettings window(book());
        window.show();
        child<QToolButton>(&window, "SpeedButton1")->click();
        book().db().execSQL(QStringLiteral("update wallets set wallet_name = 'Renamed'"));
        const QStringList before = snapshot(book().stores());
        // Drops the box of the export, so that the two questions counted below are those of the
        // two clicks that follow.
        errors_->clear();
        errors_->answerWith(QMessageBox::No);
        child<QToolButton>(&window, "SpeedButton3")->click();
        child<QToolButton>(&window, "SpeedButton2")->click();
        QCOMPARE(errors_->questions().size(), 2);
        for (const TQuestion& q : errors_->questions()) {
            QCOMPARE(q.buttons, QMessageBox::Yes | QMessageBox::No);
            QCOMPARE(q.defaultButton, QMessageBox::No);
        }
        QCOMPARE(errors_->questions().at(0).title, QStringLiteral("Clear database"));
        QCOMPARE(errors_->questions().at(1).title, QStringLiteral("Import data"));
        QCOMPARE(snapshot(book().stores()), before);
    }

    // The plain buttons show the keyboard's focus with a dotted frame inside their edge.
    void theFocusedButtonShowsAFrame() {
        TfSettings window(book());
        window.show();
        // The keyboard focus takes effect in an active window, so the test waits for that before
        // it sets the focus.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto* button = child<QToolButton>(&window, "SpeedButton2");
        // Counts dark pixels (lightness below 80 on a scale to 255) in the column with x = 4, just
        // inside the left edge, where the side of the frame runs. The first and last 8 rows are
        // left out, so that the button's corners do not count.
        const auto frameDots = [&] {
            const QImage image = window.grab(button->geometry()).toImage();
            int dots = 0;
            for (int y = 8; y < image.height() - 8; ++y) {
                dots += QColor(image.pixel(4, y)).lightness() < 80 ? 1 : 0;
            }
            return dots;
        };
        // No dark pixel is found without focus, so those counted later come from the frame. Its
        // line is dotted and fills just part of the column, hence the loose check for more than 5.
        QCOMPARE(frameDots(), 0);
        button->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(frameDots() > 5);
        child<QToolButton>(&window, "SpeedButton3")->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(frameDots(), 0);
    }

    // The language is written to config.cfg at once and read back from there by the next window
    // (and the next start); every other line of the file stays.
    void languageChoiceIsKeptForTheNextStart_data() {
        // config is the content of config.cfg before the window opens, empty for no file. The
        // lines expected afterwards are compared in order, so the language line has to be changed
        // where it stands and not moved to the end.
        QTest::addColumn<QByteArray>("config");
        QTest::addColumn<QString>("shownFirst");
        QTest::addColumn<QString>("choice");
        QTest::addColumn<bool>("writable");
        QTest::addColumn<QStringList>("lines");  // config.cfg afterwards
        QTest::addColumn<QString>("shownAfter"); // by a window opened after a new reading
        const QString system = QStringLiteral("The system's");
        const QString spanish = QStringLiteral("Español");
        const QString english = QStringLiteral("English");
        QTest::newRow("no file: Spanish") << QByteArray() << system << spanish << true
                                          << QStringList{QStringLiteral("language=es")} << spanish;
        QTest::newRow("Spanish to English")
            << QByteArray("useMarketSync=false\nlanguage=es\n") << spanish << english << true
            << QStringList{QStringLiteral("useMarketSync=false"), QStringLiteral("language=en")} << english;
        QTest::newRow("back to the system's")
            << QByteArray("language=en\nuseMarketSync=false\n") << english << system << true
            << QStringList{QStringLiteral("language="), QStringLiteral("useMarketSync=false")} << system;
        QTest::newRow("an empty line is replaced, not repeated")
            << QByteArray("language=\n") << system << spanish << true
            << QStringList{QStringLiteral("language=es")} << spanish;
        QTest::newRow("a value the program does not know follows the system")
            << QByteArray("language=fr\n") << system << english << true
            << QStringList{QStringLiteral("language=en")} << english;
        // The list of lines is empty because the test does not compare it in this row; it checks
        // the error and the entry shown instead.
        QTest::newRow("config.cfg cannot be written: nothing is chosen")
            << QByteArray("language=en\n") << english << spanish << false << QStringList() << english;
    }
    void languageChoiceIsKeptForTheNextStart() {
        QFETCH(QByteArray, config);
        QFETCH(QString, shownFirst);
        QFETCH(QString, choice);
        QFETCH(bool, writable);
        QFETCH(QStringList, lines);
        QFETCH(QString, shownAfter);
        if (!config.isEmpty()) {
            writeFile(QStringLiteral("config.cfg"), config);
        }
        // Drops settings read earlier, so that the window goes by the file just written.
        resetConfig();
        {
            TfSettings window(book());
            window.show();
            auto* combo = child<QComboBox>(&window, "comboLanguage");
            auto* note = child<QLabel>(&window, "labelLanguageNote");
            QCOMPARE(child<QLabel>(&window, "labelLanguage")->text(), QStringLiteral("Language:"));
            QCOMPARE(combo->count(), 3);
            QCOMPARE(combo->currentText(), shownFirst);
            QVERIFY(note->isHidden());
            // Done after the window has read its settings, so that it is the writing of the choice
            // that fails and not the first reading.
            if (!writable) {
                // a folder where the file should be: it can be neither read nor replaced
                QVERIFY(QFile::remove(QStringLiteral("config.cfg")));
                QVERIFY(QDir().mkdir(QStringLiteral("config.cfg")));
            }
            // chosen from the keyboard, one step at a time
            combo->setFocus(Qt::TabFocusReason);
            const int target = combo->findText(choice);
            QVERIFY(target >= 0);
            // Positive steps go down the list and negative ones up: from entry 2 to entry 0 it is
            // -2, so two presses of Key_Up. An entry in between is selected on the way; the checks
            // look at the last one.
            const int steps = target - combo->currentIndex();
            for (int i = 0; i < std::abs(steps); ++i) {
                QTest::keyClick(combo, steps > 0 ? Qt::Key_Down : Qt::Key_Up);
            }
            if (writable) {
                QVERIFY(errors_->errors().isEmpty());
                QCOMPARE(combo->currentText(), choice);
                QCOMPARE(note->text(), QStringLiteral("The change takes effect at the next start."));
                QVERIFY(note->isVisible());
                // Skipping empty parts drops the piece after the final newline, which would
                // otherwise count as a line.
                QCOMPARE(QString::fromUtf8(readFile(QStringLiteral("config.cfg")))
                             .split(u'\n', Qt::SkipEmptyParts),
                         lines);
            } else {
                QCOMPARE(errors_->errors().size(), 1);
                QVERIFY2(errors_->errors().first().contains(QStringLiteral("config.cfg")),
                         qPrintable(errors_->errors().first()));
                // the window does not claim a choice that was not kept
                QCOMPARE(combo->currentText(), shownFirst);
                QVERIFY(note->isHidden());
                // The original file replaces the folder again, so the windows opened below find
                // the language that was set before the failed choice.
                QVERIFY(QDir().rmdir(QStringLiteral("config.cfg")));
                writeFile(QStringLiteral("config.cfg"), config);
            }
        }
        {
            // the same run reads it back as well
            TfSettings window(book());
            QCOMPARE(child<QComboBox>(&window, "comboLanguage")->currentText(), shownAfter);
        }
        resetConfig(); // as the next start reads it
        TfSettings window(book());
        window.show();
        QCOMPARE(child<QComboBox>(&window, "comboLanguage")->currentText(), shownAfter);
        QVERIFY(child<QLabel>(&window, "labelLanguageNote")->isHidden());
    }

    void showSettingsWindowShowsModallyAndFrees() {
        QString title;
        bool modal = false;
        QSize size;
        // The values are copied out while the window is open, since it must not be touched after
        // showSettingsWindow() has returned.
        answerNextModal([&](QWidget* w) {
            title = w->windowTitle();
            modal = w->isModal();
            size = w->size();
        });
        showSettingsWindow(book(), nullptr);
        QVERIFY(lastModalAnswered());
        QCOMPARE(title, QStringLiteral("Settings"));
        QVERIFY(modal);
        // with the buttons that import from an exchange and restore a backup, and the language below
        QCOMPARE(size, QSize(610, 94));
        // A window freed with deleteLater() would wait for the event loop, so such deletions are
        // carried out here. No parent was given whose children could be searched, hence the look
        // through the top-level windows.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (QWidget* w : QApplication::topLevelWidgets()) {
            QVERIFY(qobject_cast<TfSettings*>(w) == nullptr);
        }
    }

private:
    // The book belongs to dir_, so the reference is valid from init() to cleanup() of the same
    // test.
    TBook& book() { return dir_->book(); }
    std::unique_ptr<TGuiTestDir> dir_;
    std::unique_ptr<TMessageBoxSpy> errors_; // every message box: none is expected unless a test says so
};

QTEST_MAIN(SettingsTest)
#include "tst_settings.moc"
