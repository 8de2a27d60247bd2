#include "../core/taxhelpers.h"

#include "app/datetime.h"
#include "app/format.h"
#include "app/mainform.h"
#include "dialogs/movementdialogs.h"
#include "helpers/guitest.h"
#include "reports/freports.h"
#include "tax/taxsettings.h"
#include "taxes/ftaxes.h"
#include "widgets/metrobutton.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QChartView>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QtTest>

#include <memory>

using namespace taxfixture;

namespace {

QString cellText(QTableView* grid, int row, int column) {
    return grid->model()->data(grid->model()->index(row, column)).toString();
}

// The row of a two-column table whose first cell is `name`: its second cell.
QString valueOf(QTableWidget* grid, const QString& name) {
    for (int r = 0; r < grid->rowCount(); ++r) {
        if (grid->item(r, 0)->text().startsWith(name)) {
            return grid->item(r, 1)->text();
        }
    }
    return QStringLiteral("<none>");
}

void chooseYear(TfTaxes& form, int year) {
    auto* years = child<QComboBox>(&form, "cmbYear");
    years->setCurrentIndex(years->findData(year));
}

void enterAmount(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->setText(text);
    QTest::keyClick(edit, Qt::Key_Return);
}

QByteArray golden(const char* name) {
    QFile f(QStringLiteral(TALLVEX_TEST_DATA "/tax/") + QLatin1String(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TaxesWindowTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Tmainform::aboutBoxAtStart = false; }
    void init() {
        dir_ = std::make_unique<TGuiTestDir>(QByteArray("useMarketSync=false\n"));
        setClock([] { return QDateTime(QDate(2026, 3, 1), QTime(10, 0)); });
        workedExample(book().stores());
        book().recompute();
    }
    void cleanup() {
        setClock({});
        dir_.reset();
    }

    void showsTheLastYearDueAndSaysItIsAnEstimate() {
        TfTaxes form(book());
        form.show();
        QCOMPARE(form.windowTitle(), QStringLiteral("Taxes (Spain)"));
        QCOMPARE(form.palette().color(QPalette::Window), QColor(38, 47, 75));
        QVERIFY(child<QLabel>(&form, "lblEstimate")->isVisible());
        QVERIFY(child<QLabel>(&form, "lblEstimate")->text().contains(QStringLiteral("not a tax return")));
        QCOMPARE(child<QLabel>(&form, "lblEstimateTitle")->text(),
                 QStringLiteral("Estimated tax on the savings base \u2014 estimate, not a tax return"));
        QCOMPARE(form.year(), 2025);
        QCOMPARE(child<QComboBox>(&form, "cmbYear")->itemText(0), QStringLiteral("2024"));
        QCOMPARE(child<QComboBox>(&form, "cmbYear")->itemText(2), QStringLiteral("2026"));

        auto* sales = child<QTableView>(&form, "gridSales");
        QAbstractItemModelTester tester(sales->model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(sales->model()->rowCount(), 1);
        QCOMPARE(cellText(sales, 0, 1), QStringLiteral("6"));
        QCOMPARE(cellText(sales, 0, 8), QStringLiteral("53.855,99 \u20AC"));
        QCOMPARE(cellText(sales, 0, 9), QStringLiteral("54.992,00 \u20AC"));
        QCOMPARE(cellText(sales, 0, 10), QStringLiteral("-1.136,01 \u20AC"));
        QCOMPARE(cellText(sales, 0, 11), QStringLiteral("-1.000,00 \u20AC"));
        QCOMPARE(cellText(sales, 0, 14), QStringLiteral("2024-01-10,2024-02-15,2024-03-20"));

        chooseYear(form, 2024);
        QCOMPARE(form.year(), 2024);
        QCOMPARE(cellText(sales, 0, 8), QStringLiteral("47.904,00 \u20AC"));
        auto* estimate = child<QTableWidget>(&form, "gridEstimate");
        QCOMPARE(valueOf(estimate, QStringLiteral("Tax estimate")), QStringLiteral("9.939,84 \u20AC"));
        QCOMPARE(valueOf(estimate, QStringLiteral("Scale")), QStringLiteral("19/21/23/27/28"));
        QCOMPARE(valueOf(estimate, QStringLiteral("Savings base")), QStringLiteral("47.904,00 \u20AC"));
        auto* coins = child<QTableWidget>(&form, "gridCoins");
        QCOMPARE(coins->rowCount(), 1);
        QCOMPARE(coins->item(0, 1)->text(), QStringLiteral("71.928,00 \u20AC"));
        auto* moved = child<QTableView>(&form, "gridMoved");
        QCOMPARE(moved->model()->rowCount(), 1);
        QCOMPARE(cellText(moved, 0, 8), QStringLiteral("network fee, left at its cost"));
    }

    void copiesExactlyWhatTheCommandLinePrints() {
        TfTaxes form(book());
        chooseYear(form, 2024);
        QTest::mouseClick(child<QPushButton>(&form, "btnCopyTsv"), Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text().toUtf8(), golden("worked_global_leave_2024.tsv"));

        QTest::mouseClick(child<QPushButton>(&form, "btnCopyCoins"), Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QStringLiteral("Coin\tTransmission value\tAcquisition value\tGain or loss\n"
                                "BTC\t71928,00\t24024,00\t47904,00\n"));
    }

    void optionsAreKeptAndComputeAgain() {
        {
            TfTaxes form(book());
            chooseYear(form, 2024);
            child<QComboBox>(&form, "cmbScope")->setCurrentIndex(1);
            QCOMPARE(cellText(child<QTableView>(&form, "gridSales"), 0, 8),
                     QStringLiteral("44.901,00 \u20AC"));
            child<QComboBox>(&form, "cmbFees")->setCurrentIndex(1);
            QCOMPARE(child<QTableView>(&form, "gridSales")->model()->rowCount(), 2);
            QCOMPARE(cellText(child<QTableView>(&form, "gridSales"), 0, 2), QStringLiteral("network fee"));
        }
        QCOMPARE(book().taxSettings().scope, TTaxScope::Wallet);
        QCOMPARE(book().taxSettings().fees, TTaxFees::Dispose);
        TfTaxes again(book());
        QCOMPARE(child<QComboBox>(&again, "cmbScope")->currentIndex(), 1);
        QCOMPARE(child<QComboBox>(&again, "cmbFees")->currentIndex(), 1);
    }

    void amountsOfTheYearAreKeptAndABadOneIsRefused() {
        TMessageBoxSpy boxes;
        TfTaxes form(book());
        form.show();
        chooseYear(form, 2024);
        auto* income = child<QLineEdit>(&form, "editOtherIncome");
        enterAmount(income, QStringLiteral("1000,50"));
        QCOMPARE(book().taxSettings().otherIncome, (std::map<int, double>{{2024, 1000.5}}));
        QCOMPARE(valueOf(child<QTableWidget>(&form, "gridEstimate"), QStringLiteral("Savings base")),
                 QStringLiteral("48.904,50 \u20AC"));

        enterAmount(income, QStringLiteral("a lot"));
        QCOMPARE(boxes.errors().size(), 1);
        QVERIFY2(boxes.errors().front().contains(QStringLiteral("a lot")),
                 qPrintable(boxes.errors().front()));
        QCOMPARE(income->text(), QStringLiteral("1000,50"));
        QCOMPARE(book().taxSettings().otherIncome, (std::map<int, double>{{2024, 1000.5}}));

        enterAmount(income, QString());
        QVERIFY(book().taxSettings().otherIncome.empty());
        chooseYear(form, 2025);
        QVERIFY(income->text().isEmpty());
    }

    void custodialMarksAndPricesGiveTheModelo721Check() {
        TfTaxes form(book());
        chooseYear(form, 2024);
        auto* holdings = child<QTableWidget>(&form, "gridHoldings");
        QCOMPARE(holdings->rowCount(), 2);
        QCOMPARE(holdings->item(0, 2)->text(), QStringLiteral("A"));
        holdings->item(0, 0)->setCheckState(Qt::Checked);
        QCOMPARE(book().taxSettings().custodial, std::set<QString>{QStringLiteral("A")});
        QVERIFY(child<QLabel>(&form, "lblM721")->text().contains(QStringLiteral("price")));

        auto* prices = child<QTableWidget>(&form, "gridPrices");
        QCOMPARE(prices->rowCount(), 1);
        QCOMPARE(prices->item(0, 0)->text(), QStringLiteral("BTC"));
        prices->item(0, 1)->setText(QStringLiteral("60000"));
        QCOMPARE(book().taxSettings().price(2024, QStringLiteral("BTC")), std::optional<double>(60000));
        QCOMPARE(holdings->item(0, 5)->text(), QStringLiteral("89.976,00 \u20AC"));
        QVERIFY2(child<QLabel>(&form, "lblM721")->text().contains(QStringLiteral("likely due")),
                 qPrintable(child<QLabel>(&form, "lblM721")->text()));
    }

    void doubleClickingAWarningOpensItsMovement() {
        const int early =
            sell(book().stores(), at(2023, 12, 1), A(), 0.1, 3000, 0); // before any purchase: a shortfall
        book().recompute();
        TfTaxes form(book());
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        chooseYear(form, 2023);
        auto* warnings = child<QTableView>(&form, "gridWarnings");
        // The shortfall, then BALANCE_DIFFERS: A's movements add up to -0.1, its per-wallet balance to 0.
        QCOMPARE(warnings->model()->rowCount(), 2);
        QCOMPARE(cellText(warnings, 0, 2), QStringLiteral("SHORTFALL"));
        QCOMPARE(cellText(warnings, 0, 1), QString::number(early));
        auto* tabs = child<QTabWidget>(&form, "tabs");
        QCOMPARE(tabs->tabText(tabs->indexOf(child<QWidget>(&form, "tabWarnings"))),
                 QStringLiteral("Warnings (2)"));

        int opened = 0;
        answerNextModal([&opened](QWidget* w) {
            if (auto* dialog = qobject_cast<TMovementDialog*>(w)) {
                opened = dialog->editMoveId;
            }
        });
        tabs->setCurrentWidget(child<QWidget>(&form, "tabWarnings"));
        QApplication::processEvents();
        const QRect cell = warnings->visualRect(warnings->model()->index(0, 3));
        // A double click as a mouse makes it: the press, then the second press.
        QTest::mouseClick(warnings->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        QTest::mouseDClick(warnings->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        QVERIFY(lastModalAnswered());
        QCOMPARE(opened, early);
        QVERIFY(!form.movementsChanged());
    }

    void chartShowsWithMoreThanOneYear() {
        {
            TfTaxes form(book());
            QVERIFY(child<QWidget>(&form, "chartHolder")->findChild<QChartView*>() != nullptr);
        }
        book().removeMovement(6); // the 2025 sale: one year left
        TfTaxes form(book());
        QVERIFY(child<QWidget>(&form, "chartHolder")->findChild<QChartView*>() == nullptr);
        QVERIFY(!child<QLabel>(&form, "lblChart")->isHidden());
    }

    void reportTaxesBoxAddsTheSection() {
        const QString path = getAppFolder() + QStringLiteral("report.html");
        TfReports::openUrl = [](const QUrl&) { return true; };
        TfReports form(book());
        form.show();
        child<QDateEdit>(&form, "dt_from")->setDate(QDate(2024, 1, 1));
        child<QDateEdit>(&form, "dt_to")->setDate(QDate(2025, 12, 31));
        QVERIFY(child<QCheckBox>(&form, "CheckBox4")->isChecked());
        QTest::mouseClick(child<QPushButton>(&form, "BitBtn1"), Qt::LeftButton);
        QFile with(path);
        QVERIFY(with.open(QIODevice::ReadOnly));
        const QByteArray taxed = with.readAll();
        with.close();
        QVERIFY(taxed.contains("<h1>Spanish tax view (estimate)</h1>"));
        QVERIFY(taxed.contains("<h2>2024</h2>") && taxed.contains("<h2>2025</h2>"));

        child<QCheckBox>(&form, "CheckBox4")->setChecked(false);
        QTest::mouseClick(child<QPushButton>(&form, "BitBtn1"), Qt::LeftButton);
        QFile without(path);
        QVERIFY(without.open(QIODevice::ReadOnly));
        QVERIFY(!without.readAll().contains("Spanish tax view"));
        without.close();
        QFile::remove(path);
    }

    void mainWindowOpensItFromTheSixthTopButton() {
        TMessageBoxSpy boxes;
        Tmainform main(book());
        main.show();
        auto* button = child<TMetroButton>(&main, "MetroButton6");
        QCOMPARE(button->geometry(), QRect(645, 0, 129, 98));
        QCOMPARE(button->text(), QStringLiteral("Taxes"));
        QCOMPARE(button->MetroColorNormal(), child<TMetroButton>(&main, "MetroButton5")->MetroColorNormal());
        QVERIFY(!button->icon().isNull());
        bool wasTaxWindow = false;
        answerNextModal([&wasTaxWindow](QWidget* w) { wasTaxWindow = qobject_cast<TfTaxes*>(w) != nullptr; });
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(lastModalAnswered());
        QVERIFY2(boxes.texts().isEmpty(), qPrintable(boxes.texts().join(QLatin1Char('\n'))));
        QVERIFY(wasTaxWindow);
        QVERIFY(main.findChildren<TfTaxes*>().isEmpty());
    }

private:
    static QString A() { return QStringLiteral("A"); }
    TBook& book() { return dir_->book(); }
    std::unique_ptr<TGuiTestDir> dir_;
};

QTEST_MAIN(TaxesWindowTest)
#include "tst_taxes.moc"
