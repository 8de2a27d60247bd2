/*
 * Drives the report window as a user would: it sets dates and boxes, presses the Screen button,
 * and then reads the HTML file written and the message boxes shown. init() replaces
 * TfReports::openUrl with a function that records the URL in opened_ and returns openResult_, so
 * no browser starts and a test can make the opening fail. The clock is fixed in June 2024, which
 * settles the default date range. The real desktop opener is tested apart, with a small xdg-open
 * script placed first in PATH.
 */
#include "app/datetime.h"
#include "app/format.h"
#include "helpers/guitest.h"
#include "reports/freports.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include <memory>
#include <vector>

namespace {

double at(int y, int m, int d, int h = 12) {
    return dateTimeToDayCount(QDateTime(QDate(y, m, d), QTime(h, 0)));
}

// A wallet with a purchase and a sale at a profit, not yet replayed.
void addSaleData(TBook& book) {
    TWallet w;
    w.wallet_pk = QStringLiteral("bc1q-main");
    w.wallet_name = QStringLiteral("Main");
    w.wallet_crypto = 1;
    book.wallets().Save(w);
    TMovement b;
    b.move_type = TMovement::Buy;
    b.move_datetime = at(2024, 2, 1);
    b.move_wallet_input = w.wallet_pk;
    b.move_input_cryptos = 2;
    b.move_cefi_output = 1000;
    book.movements().Save(b);
    // Sells 1 of the 2 coins bought for 1000, so at a cost of 500, for 800: the report has to show
    // 1 coin left and a profit of 300.
    TMovement s;
    s.move_type = TMovement::Sell;
    s.move_datetime = at(2024, 3, 1);
    s.move_wallet_output = w.wallet_pk;
    s.move_output_cryptos = 1;
    s.move_cefi_input = 800;
    book.movements().Save(s);
}

// A file that is missing or cannot be opened reads as empty, just like one without content.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class ReportsWindowTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() {
        // The folder has to come first: reportPath_ below is built from the current directory,
        // which by then is the one TGuiTestDir has set up.
        dir_ = std::make_unique<TGuiTestDir>();
        setClock([]() { return QDateTime(QDate(2024, 6, 15), QTime(10, 30)); });
        opened_.clear();
        // Records the URL and starts nothing. openResult_ is read at the moment of the call, so a
        // test can switch it to false between two presses of the button.
        TfReports::openUrl = [this](const QUrl& url) {
            opened_.push_back(url);
            return openResult_;
        };
        openResult_ = true;
        reportPath_ = QDir::currentPath() + QStringLiteral("/report.html"); // the data folder
        QFile::remove(reportPath_);
    }
    void cleanup() {
        // The path can hold a file or, if the failure test stops halfway, a folder.
        // QFile::remove() does not delete a folder, hence the second call.
        QFile::remove(reportPath_);
        QDir(reportPath_).removeRecursively();
        setClock({});
        dir_.reset();
    }

    void opensWithItsControlsInTheirFirstStates() {
        TfReports form(book());
        form.show();
        QCOMPARE(form.windowTitle(), QStringLiteral("Report"));
        QCOMPARE(form.palette().color(QPalette::Window), QColor(38, 47, 75));
        QCOMPARE(form.minimumSize(), form.maximumSize());
        auto* from = child<QDateEdit>(&form, "dt_from");
        auto* to = child<QDateEdit>(&form, "dt_to");
        QCOMPARE(from->date(), QDate(2024, 1, 1));
        QCOMPARE(to->date(), QDate(2024, 12, 31));

        // One row of the table: a check box, the label that carries its words, and its first
        // state. Box and words are separate widgets, so the box's own text has to be empty.
        struct Box {
            const char* name;
            const char* label;
            QString text;
            bool checked;
        };
        const std::vector<Box> boxes = {
            {"chkShowAcounts", "lblShowAcounts", QStringLiteral("Acounts & balances"), true},
            {"chkShowAcountMoves", "lblShowAcountMoves", QStringLiteral("Detailed moves"), false},
            {"chkShowAcountsCeroBalance", "lblShowAcountsCeroBalance",
             QStringLiteral("Show acounts with balance = 0"), false},
            {"CheckBox3", "lblCheckBox3", QStringLiteral("Buy / Shell and profits"), true},
            {"CheckBox4", "lblCheckBox4", QStringLiteral("Taxes to pay"), true},
        };
        for (const Box& b : boxes) {
            auto* box = child<QCheckBox>(&form, b.name);
            QVERIFY2(box->text().isEmpty(), b.name);
            QCOMPARE(box->isChecked(), b.checked);
            auto* label = child<QLabel>(&form, b.label);
            QCOMPARE(label->text(), b.text);
            QCOMPARE(label->palette().color(QPalette::Active, QPalette::WindowText), QColor(Qt::white));
            QVERIFY(label->x() > box->x()); // the label stands to the right of its box
        }
        QCOMPARE(child<QPushButton>(&form, "BitBtn1")->text(), QStringLiteral("Screen"));
        QVERIFY(child<QPushButton>(&form, "BitBtn1")->isEnabled());
        // findChild() gives null for a name that does not exist, which is the wanted result here.
        QVERIFY(form.findChild<QPushButton*>(QStringLiteral("BitBtn2")) == nullptr); // no CSV button

        // The refinements of the balances section follow its box.
        child<QCheckBox>(&form, "chkShowAcounts")->setChecked(false);
        QVERIFY(!child<QCheckBox>(&form, "chkShowAcountMoves")->isEnabled());
        QVERIFY(!child<QCheckBox>(&form, "chkShowAcountsCeroBalance")->isEnabled());
        child<QCheckBox>(&form, "chkShowAcounts")->setChecked(true);
        QVERIFY(child<QCheckBox>(&form, "chkShowAcountMoves")->isEnabled());

        // Every showing starts again from the current year.
        from->setDate(QDate(2023, 3, 1));
        to->setDate(QDate(2023, 3, 31));
        form.hide();
        form.show();
        QCOMPARE(from->date(), QDate(2024, 1, 1));
        QCOMPARE(to->date(), QDate(2024, 12, 31));
    }

    void screenReplaysWritesTheFileAndOpensItOnce() {
        addSaleData(book());
        TfReports form(book());
        form.show();
        child<QDateEdit>(&form, "dt_from")->setDate(QDate(2024, 1, 1));
        child<QCheckBox>(&form, "chkShowAcountMoves")->setChecked(true);
        QTest::mouseClick(child<QPushButton>(&form, "BitBtn1"), Qt::LeftButton);

        QCOMPARE(opened_.size(), size_t(1));
        QCOMPARE(opened_[0], QUrl::fromLocalFile(reportPath_));
        const QByteArray html = readAll(reportPath_);
        QVERIFY(html.startsWith("<html>\r\n"));
        QVERIFY(html.contains("<td>1.00 BTC</td>"));                             // replayed: 2 bought, 1 sold
        // Coin amounts have a decimal point (2.00), while money has a decimal comma and a point
        // for thousands (1.000,00). The bytes E2 82 AC are the euro sign in UTF-8.
        QVERIFY(html.contains(">Buy 2.00 coins by 1.000,00 \xE2\x82\xAC</td>")); // detailed moves
        QVERIFY(html.contains("<tr><td>Profit</td><td>300,00  \xE2\x82\xAC</td></tr>"));
        QVERIFY(form.isVisible()); // the window stays open
        QVERIFY(child<QPushButton>(&form, "BitBtn1")->isEnabled());
        // and says where the report went
        const QLabel* where = child<QLabel>(&form, "lblReportPath");
        QCOMPARE(where->toolTip(), reportPath_);
        // The label may show a shortened path: it has to fit the width and still keep the
        // beginning and the file name. The whole path is in the tooltip.
        QVERIFY2(where->text().startsWith(QStringLiteral("Written to /")), qPrintable(where->text()));
        QVERIFY(where->text().endsWith(QStringLiteral("report.html")));
        QVERIFY(where->fontMetrics().horizontalAdvance(where->text()) <= where->width());

        // A second press rewrites the file with the window's present choices and opens it again.
        child<QCheckBox>(&form, "chkShowAcounts")->setChecked(false);
        QTest::mouseClick(child<QPushButton>(&form, "BitBtn1"), Qt::LeftButton);
        QCOMPARE(opened_.size(), size_t(2));
        QVERIFY(!readAll(reportPath_).contains("Wallet balances"));
    }

    void failuresAreShownAndTheWindowStays() {
        addSaleData(book());
        TfReports form(book());
        form.show();

        // The report cannot be written: the message names it and nothing is opened.
        QVERIFY(QDir().mkpath(reportPath_));
        // Has to exist before the click, since it catches the error box that would otherwise wait
        // for the user.
        TMessageBoxSpy boxes;
        QTest::mouseClick(child<QPushButton>(&form, "BitBtn1"), Qt::LeftButton);
        QCOMPARE(boxes.errors().size(), 1);
        QVERIFY2(boxes.errors().first().contains(QStringLiteral("report.html")),
                 qPrintable(boxes.errors().first()));
        QVERIFY(opened_.empty());
        QVERIFY(form.isVisible());
        QVERIFY(child<QPushButton>(&form, "BitBtn1")->isEnabled());
        QVERIFY(QDir(reportPath_).removeRecursively());

        // No program opens it: the user learns where the report is.
        openResult_ = false;
        boxes.clear();
        QTest::mouseClick(child<QPushButton>(&form, "BitBtn1"), Qt::LeftButton);
        QCOMPARE(boxes.errors().size(), 1);
        QVERIFY2(boxes.errors().first().contains(reportPath_), qPrintable(boxes.errors().first()));
        // One in all: the first press could not write and did not reach the opener; the second
        // reached it and was then told that it failed.
        QCOMPARE(opened_.size(), size_t(1));
        QVERIFY(QFile::exists(reportPath_));
    }

    // The desktop's opener is run so that its failure is seen: a browser that cannot take the
    // file is reported with what xdg-open said; one that stays open with the browser is well.
    void aFailingDesktopOpenerIsReported_data() {
        // script is the body of the xdg-open that the test writes, and error a part of the message
        // expected, empty where no box may appear. The sleep of 5 s outlasts the test's wait of
        // 800 ms, so that row covers an opener that is still running.
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<QString>("error");
        QTest::newRow("no browser")
            << QByteArray("echo \"xdg-open: no method available for opening '$1'\" >&2\nexit 3\n")
            << QStringLiteral("xdg-open: no method available for opening");
        QTest::newRow("silent failure")
            << QByteArray("exit 4\n") << QStringLiteral("xdg-open ended with code 4.");
        QTest::newRow("opened") << QByteArray("exit 0\n") << QString();
        QTest::newRow("stays with the browser") << QByteArray("sleep 5\n") << QString();
    }
    void aFailingDesktopOpenerIsReported() {
        QFETCH(QByteArray, script);
        QFETCH(QString, error);
        const QString bin = QDir::currentPath() + QStringLiteral("/bin");
        QVERIFY(QDir().mkpath(bin));
        QFile opener(bin + QStringLiteral("/xdg-open"));
        QVERIFY(opener.open(QIODevice::WriteOnly));
        opener.write("#!/bin/sh\n" + script);
        opener.close();
        opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QByteArray path = qgetenv("PATH");
        // The test's folder goes in front, so its xdg-open is found first, while the script can
        // still find sleep in the rest of PATH.
        qputenv("PATH", bin.toLocal8Bit() + ':' + path);
        TMessageBoxSpy boxes;
        // True is expected for all four rows: it tells that the opener was started, not that it
        // succeeded. A failure shows up later as a message box, so PATH can be put back at once
        // and the box is awaited below.
        QVERIFY(TfReports::openWithDesktop(QUrl::fromLocalFile(reportPath_)));
        qputenv("PATH", path);
        if (error.isEmpty()) {
            QTest::qWait(800);
            QVERIFY2(boxes.errors().isEmpty(), qPrintable(boxes.errors().join(QLatin1Char('|'))));
        } else {
            QTRY_COMPARE(boxes.errors().size(), 1);
            QVERIFY2(boxes.errors().first().contains(reportPath_), qPrintable(boxes.errors().first()));
            QVERIFY2(boxes.errors().first().contains(error), qPrintable(boxes.errors().first()));
        }
    }

    void showReportWindowShowsModallyAndFrees() {
        bool wasReportWindow = false;
        answerNextModal(
            [&wasReportWindow](QWidget* w) { wasReportWindow = qobject_cast<TfReports*>(w) != nullptr; });
        QWidget parent;
        showReportWindow(book(), &parent);
        QVERIFY(lastModalAnswered());
        QVERIFY(wasReportWindow);
        // Looked up right after the call, with no event loop run in between, so the window has to
        // be gone by the time showReportWindow() returns.
        QVERIFY(parent.findChildren<TfReports*>().isEmpty());
    }

private:
    TBook& book() { return dir_->book(); }
    std::unique_ptr<TGuiTestDir> dir_;
    std::vector<QUrl> opened_;
    bool openResult_ = true;
    QString reportPath_;
};

QTEST_MAIN(ReportsWindowTest)
#include "tst_reports.moc"
