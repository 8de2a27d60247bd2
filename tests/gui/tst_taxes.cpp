/*
 * Drives the tax window through its real widgets and compares what it shows, stores, copies and
 * exports with worked figures. For each test a temporary folder with its own book is made, the
 * clock is fixed and a known set of movements is computed; the test then opens a window on that
 * book, picks a year and reads cells back as text. Settings changed in the window are checked in
 * the book, which outlives the window. The clock, the PDF file chooser and the language are
 * global, so whoever replaces them has to put them back before the next test.
 */
#include "../core/taxhelpers.h"

#include "app/datetime.h"
#include "app/format.h"
#include "app/language.h"
#include "app/mainform.h"
#include "dialogs/movementdialogs.h"
#include "helpers/guitest.h"
#include "reports/freports.h"
#include "tax/taxsettings.h"
#include "taxes/ftaxes.h"
#include "taxes/taxpdf.h"
#include "widgets/metrobutton.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QChartView>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTextDocument>
#include <QtTest>

#include <memory>
#include <optional>

using namespace taxfixture;

namespace {

// Reads through the model rather than the view, so it also works for a window that is not shown
// and for columns out of sight. An index out of range yields an empty string.
QString cellText(QTableView* grid, int row, int column) {
    return grid->model()->data(grid->model()->index(row, column)).toString();
}

// The row of a two-column table whose first cell is `name`: its second cell.
QString valueOf(QTableWidget* grid, const QString& name) {
    for (int r = 0; r < grid->rowCount(); ++r) {
        // Matching by the start lets a test leave out the tail of a long label. The first match
        // wins, so the name must be long enough to tell the rows apart.
        if (grid->item(r, 0)->text().startsWith(name)) {
            return grid->item(r, 1)->text();
        }
    }
    // A text no cell holds, so that a missing row fails the comparison with a readable message
    // instead of looking like an empty cell.
    return QStringLiteral("<none>");
}

void chooseYear(TfTaxes& form, int year) {
    auto* years = child<QComboBox>(&form, "cmbYear");
    // The year is looked up in the item data, not in the label. A year that is not offered gives
    // index -1, which clears the choice, so tests ask just for years the book has.
    years->setCurrentIndex(years->findData(year));
}

// The text a PDF reader finds in the file, where poppler's pdftotext is installed: lines as the
// reader lays them out, blanks and breaks as single spaces, the typeface's ligatures ("fi") as
// their letters.
std::optional<QString> pdfText(const QString& path) {
    const QString reader = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (reader.isEmpty()) {
        // No value means there is no reader and the caller may pass over the check. A reader that
        // hangs gives an empty text instead, which makes the caller's searches fail.
        return std::nullopt;
    }
    QProcess run;
    // The final "-" sends the text to standard output, so no second file has to be read and
    // removed.
    run.start(reader, {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!run.waitForFinished(30000)) {
        return QString();
    }
    return QString::fromUtf8(run.readAllStandardOutput())
        .normalized(QString::NormalizationForm_KC)
        .simplified();
}

// "Save as PDF" into `path`; the name the window offered.
QString savePdf(TfTaxes& form, const QString& path) {
    QString offered;
    // Replaces the file dialog, which would block the test. The function refers to locals of
    // savePdf(), so it may be called just during the click below; a later click needs a new
    // chooser, and cleanup() removes this one.
    TfTaxes::choosePdfFile = [&](QWidget*, const QString& name) {
        offered = name;
        return path;
    };
    QTest::mouseClick(child<QPushButton>(&form, "btnSavePdf"), Qt::LeftButton);
    return offered;
}

void enterAmount(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->setText(text);
    // setText() alone counts as a change by the program and does not finish the editing; the
    // Return key does, as when a user confirms the amount.
    QTest::keyClick(edit, Qt::Key_Return);
}

// Worked example 2 instead of the first: wallet A of BTC, wallet E of ETH; a purchase, staking
// income, a swap of BTC for ETH and a payment in BTC, all in 2025.
void workedExample2(TBook& book) {
    // Clears the movements init() has put in, numbered 1 to 6, so that just the wallets of the
    // first example remain.
    for (int id = 1; id <= 6; ++id) {
        book.removeMovement(id);
    }
    TStores& stores = book.stores();
    // The markup in the wallet's name is deliberate: the PDF test looks for it as literal text and
    // would miss it if it were taken as HTML.
    wallet(stores, QStringLiteral("E"), 3, QStringLiteral("Ether <b>&</b> co"));
    buy(stores, at(2025, 1, 10), QStringLiteral("A"), 1, 40000, 0);
    income(stores, at(2025, 2, 1), QStringLiteral("A"), 0.01, 900);
    // A swap takes two movements with the same time: this one gives 0.5 BTC valued at 30000, and
    // the purchase below brings 10 ETH in at that value. Oldest lots first, the BTC cost 0.5 ×
    // 40000 = 20000, so the gain is 10000.
    TMovement give;
    give.move_type = TMovement::Swap;
    give.move_datetime = at(2025, 7, 1);
    give.move_wallet_output = QStringLiteral("A");
    give.move_output_cryptos = 0.5;
    give.move_cefi_input = 30000;
    stores.movements.Save(give);
    buy(stores, at(2025, 7, 1), QStringLiteral("E"), 10, 30000, 0);
    TMovement pay;
    pay.move_type = TMovement::Payment;
    pay.move_datetime = at(2025, 9, 1);
    pay.move_wallet_output = QStringLiteral("A");
    pay.move_output_cryptos = 0.01;
    // 0.01 BTC is worth 700 here and cost 0.01 × 40000 = 400, a gain of 300. What stays is 0.49 of
    // the purchase, 19600, plus the staked 0.01 at 900: 0.50 BTC at a cost of 20500.
    pay.move_cefi_input = 700;
    stores.movements.Save(pay);
    // The movements went straight into the stores, so the book's results have to be computed again
    // before a window reads them.
    book.recompute();
}

QStringList tableRow(QTableWidget* grid, int row) {
    QStringList cells;
    for (int c = 0; c < grid->columnCount(); ++c) {
        // A table cell may have no item, for instance when it holds a widget; it counts as empty
        // here, which keeps the column positions intact.
        cells << (grid->item(row, c) != nullptr ? grid->item(row, c)->text() : QString());
    }
    return cells;
}

// Every figure of the TSV of a year as the window and the document write it: money in the
// locale's form, units as they are, and the codes, scales and results as texts.
QStringList tsvFigures(const TTaxYear& year) {
    // Names of TSV columns, not of kinds of line: the same name is treated alike wherever it
    // occurs. A column in neither set is passed over, so a new one has to be added here before the
    // PDF test checks it.
    static const QSet<QString> money = {QStringLiteral("acq_value"),
                                        QStringLiteral("acq_fees"),
                                        QStringLiteral("transm_value"),
                                        QStringLiteral("sale_fee"),
                                        QStringLiteral("gain"),
                                        QStringLiteral("wallet_profit"),
                                        QStringLiteral("diff"),
                                        QStringLiteral("diff_lots"),
                                        QStringLiteral("diff_buy_fees"),
                                        QStringLiteral("diff_sale_fee"),
                                        QStringLiteral("cost"),
                                        QStringLiteral("value"),
                                        QStringLiteral("gains"),
                                        QStringLiteral("losses"),
                                        QStringLiteral("net"),
                                        QStringLiteral("net_crypto"),
                                        QStringLiteral("other_gains"),
                                        QStringLiteral("income_savings"),
                                        QStringLiteral("other_income"),
                                        QStringLiteral("prior_losses_used"),
                                        QStringLiteral("offset_vs_income"),
                                        QStringLiteral("savings_base"),
                                        QStringLiteral("tax_estimate"),
                                        QStringLiteral("losses_pending"),
                                        QStringLiteral("income_pending"),
                                        QStringLiteral("income_general"),
                                        QStringLiteral("pending"),
                                        QStringLiteral("custodial_value"),
                                        QStringLiteral("threshold"),
                                        QStringLiteral("last_filed")};
    static const QSet<QString> texts = {QStringLiteral("units"),          QStringLiteral("zero_cost_units"),
                                        QStringLiteral("off_book_units"), QStringLiteral("code"),
                                        QStringLiteral("scale"),          QStringLiteral("result"),
                                        QStringLiteral("coin"),           QStringLiteral("move_id")};
    QMap<QString, QStringList> columns;
    QStringList figures;
    for (const QString& line : taxTsvLines(year)) {
        QStringList fields = line.split(QLatin1Char('\t'));
        const QString kind = fields.takeFirst();
        if (kind.startsWith(QLatin1Char('#'))) {
            // A line such as "#ENTRY" names the columns of the "ENTRY" lines and must come before
            // them. Data of a kind without such a line finds no names and adds no figures.
            columns[kind.mid(1)] = fields;
            continue;
        }
        const QStringList names = columns.value(kind);
        for (int i = 0; i < fields.size() && i < names.size(); ++i) {
            // A dash stands for no value in the TSV, so there is nothing to look for in the
            // document.
            if (fields.at(i) == QStringLiteral("-")) {
                continue;
            }
            if (money.contains(names.at(i))) {
                // The TSV writes 30000.00 where the window and the document write 30.000,00; the
                // number is converted so that it can be found there as text.
                figures << formatLocal(fields.at(i).toDouble(), QStringLiteral("###,##0.00"));
            } else if (texts.contains(names.at(i))) {
                figures << fields.at(i);
            }
        }
    }
    return figures;
}

QByteArray golden(const char* name) {
    QFile f(QStringLiteral(TALLVEX_TEST_DATA "/tax/") + QLatin1String(name));
    // A file that cannot be opened gives an empty array, which then differs from the text it is
    // compared with, so the test fails instead of passing unnoticed.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Each test gets a new book from init(), so the tests do not depend on their order. Column numbers
// in the checks are positions in the window's grids; moving a column there means changing them
// here.
class TaxesWindowTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Tmainform::aboutBoxAtStart = false; }
    // The folder comes first because book() reaches through it. In March 2026 the year 2025 is the
    // last complete one, which the window picks at the start, while 2026 is already on offer.
    void init() {
        dir_ = std::make_unique<TGuiTestDir>(QByteArray("useMarketSync=false\n"));
        setClock([] { return QDateTime(QDate(2026, 3, 1), QTime(10, 0)); });
        workedExample(book().stores());
        book().recompute();
    }
    // Undoes the global replacements even when a test has failed half-way. The book goes last; the
    // windows were locals of the test and are gone by then.
    void cleanup() {
        TfTaxes::choosePdfFile = {};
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
        // Reports breaches of Qt's rules for item models as test failures while the test goes on,
        // so a wrong signal shows even if the cell texts are right.
        QAbstractItemModelTester tester(sales->model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(sales->model()->rowCount(), 1);
        QCOMPARE(cellText(sales, 0, 1), QStringLiteral("6"));
        QCOMPARE(cellText(sales, 0, 3), QStringLiteral("F"));
        // Columns 9 to 11 are the gain, the per-wallet profit and their difference: 53855.99 -
        // 54992.00 = -1136.01. Column 12 holds the part of that difference, -1000.00, which is
        // shown on its own.
        QCOMPARE(cellText(sales, 0, 9), QStringLiteral("53.855,99"));
        QCOMPARE(cellText(sales, 0, 10), QStringLiteral("54.992,00"));
        QCOMPARE(cellText(sales, 0, 11), QStringLiteral("-1.136,01"));
        QCOMPARE(cellText(sales, 0, 12), QStringLiteral("-1.000,00"));
        QCOMPARE(cellText(sales, 0, 15), QStringLiteral("2024-01-10,2024-02-15,2024-03-20"));

        chooseYear(form, 2024);
        QCOMPARE(form.year(), 2024);
        // The same view is read again without being fetched anew, so choosing a year must refill
        // the existing grid.
        QCOMPARE(cellText(sales, 0, 9), QStringLiteral("47.904,00"));
        auto* estimate = child<QTableWidget>(&form, "gridEstimate");
        // The base is 71928 - 24024 = 47904. The first 6000 are taxed at 19 %, which gives 1140,
        // and the remaining 41904 at 21 %, which gives 8799.84; together 9939.84.
        QCOMPARE(valueOf(estimate, QStringLiteral("Tax estimate")), QStringLiteral("9.939,84 \u20AC"));
        QCOMPARE(valueOf(estimate, QStringLiteral("Scale")), QStringLiteral("19/21/23/27/28"));
        QCOMPARE(valueOf(estimate, QStringLiteral("Savings base")), QStringLiteral("47.904,00 \u20AC"));
        auto* coins = child<QTableWidget>(&form, "gridCoins");
        QCOMPARE(coins->rowCount(), 1);
        QCOMPARE(coins->item(0, 1)->text(), QStringLiteral("71.928,00 \u20AC"));
        auto* moved = child<QTableView>(&form, "gridMoved");
        QCOMPARE(moved->model()->rowCount(), 1);
        // With the fee option as it stands by default, a network fee is listed as moved and not as
        // a sale. optionsAreKeptAndComputeAgain() covers the other choice.
        QCOMPARE(cellText(moved, 0, 8), QStringLiteral("network fee, left at its cost"));
    }

    // Worked example 2: the window shows the entries, the income, the savings base, the lots
    // and the holdings the TSV gives.
    void showsTheFiguresOfTheTsvForSwapsIncomeAndPayments() {
        workedExample2(book());
        TfTaxes form(book());
        chooseYear(form, 2025);
        const TTaxYear& y = form.shownYear();
        // Ties the window to the TSV: the entry row checked below must carry these same 30000.00
        // and 20000.00.
        QVERIFY(taxTsv(y).contains(QStringLiteral("ENTRY\t2025\tBTC\tN\t1\t30000.00\t20000.00")));

        auto* entries = child<QTableWidget>(&form, "gridEntries");
        QCOMPARE(entries->rowCount(), 2);
        QCOMPARE(tableRow(entries, 0),
                 (QStringList{QStringLiteral("BTC"), QStringLiteral("B: goods or services"),
                              QStringLiteral("1"), QStringLiteral("700,00 \u20AC"),
                              QStringLiteral("400,00 \u20AC"), QStringLiteral("300,00 \u20AC")}));
        QCOMPARE(tableRow(entries, 1),
                 (QStringList{QStringLiteral("BTC"), QStringLiteral("N: another virtual currency"),
                              QStringLiteral("1"), QStringLiteral("30.000,00 \u20AC"),
                              QStringLiteral("20.000,00 \u20AC"), QStringLiteral("10.000,00 \u20AC")}));
        QVERIFY(child<QLabel>(&form, "lblIncomeTotals")->text().contains(QStringLiteral("900,00 \u20AC")));

        auto* sales = child<QTableView>(&form, "gridSales");
        QCOMPARE(sales->model()->rowCount(), 2);
        // Two neighbouring cells are joined to check them at once: the kind of movement, then its
        // code, so "swapN" is a swap with code N.
        QCOMPARE(cellText(sales, 0, 2) + cellText(sales, 0, 3), QStringLiteral("swapN"));
        QCOMPARE(cellText(sales, 1, 2) + cellText(sales, 1, 3), QStringLiteral("paymentB"));
        QCOMPARE(cellText(sales, 1, 9), QStringLiteral("300,00"));

        auto* income = child<QTableView>(&form, "gridIncome");
        QCOMPARE(income->model()->rowCount(), 1);
        QCOMPARE(cellText(income, 0, 4), QStringLiteral("0.01"));
        QCOMPARE(cellText(income, 0, 5), QStringLiteral("900,00 \u20AC"));
        QCOMPARE(cellText(income, 0, 6), QStringLiteral("savings base"));
        auto* tabs = child<QTabWidget>(&form, "tabs");
        QCOMPARE(tabs->tabText(tabs->indexOf(child<QWidget>(&form, "tabIncome"))),
                 QStringLiteral("Income in coins (1)"));

        auto* estimate = child<QTableWidget>(&form, "gridEstimate");
        QCOMPARE(valueOf(estimate, QStringLiteral("Capital income in coins")),
                 QStringLiteral("900,00 \u20AC"));
        // The gains of 10000 and 300 and the income of 900 make 11200. The tax is 6000 × 19 % =
        // 1140 plus 5200 × 21 % = 1092, together 2232.
        QCOMPARE(valueOf(estimate, QStringLiteral("Savings base")), QStringLiteral("11.200,00 \u20AC"));
        QCOMPARE(valueOf(estimate, QStringLiteral("Tax estimate")), QStringLiteral("2.232,00 \u20AC"));

        auto* pools = child<QTableWidget>(&form, "gridPools");
        QCOMPARE(pools->rowCount(), 2);
        // The cells after the first three are left out of the comparison. The costs are those left
        // by the swap and the payment: 20500 for the BTC and 30000 for the ETH.
        QCOMPARE(tableRow(pools, 0).mid(0, 3), (QStringList{QStringLiteral("BTC"), QStringLiteral("0.50"),
                                                            QStringLiteral("20.500,00 \u20AC")}));
        QCOMPARE(tableRow(pools, 1).mid(0, 3), (QStringList{QStringLiteral("ETH"), QStringLiteral("10.00"),
                                                            QStringLiteral("30.000,00 \u20AC")}));
        auto* holdings = child<QTableWidget>(&form, "gridHoldings");
        QCOMPARE(holdings->rowCount(), 2);
        QCOMPARE(holdings->item(0, 3)->text() + QLatin1Char(' ') + holdings->item(0, 5)->text(),
                 QStringLiteral("A 0.50"));
        QCOMPARE(holdings->item(1, 3)->text() + QLatin1Char(' ') + holdings->item(1, 5)->text(),
                 QStringLiteral("E 10.00"));
        QVERIFY(child<QLabel>(&form, "lblWealth")->text().contains(QStringLiteral("2 coin(s)")));
    }

    // Custodians are typed into their grid and chosen per wallet; a filing is added and
    // corrected; all of it is stored, and the Modelo 721 lines and check follow.
    void custodiansAndFilingsAreEditedAndStored() {
        // Yes is the answer given to questions, which the removal of a custodian further down
        // needs. The spy collects messages over the whole test, so the expected counts grow from
        // one check to the next.
        TMessageBoxSpy boxes(QMessageBox::Yes);
        TfTaxes form(book());
        form.show();
        chooseYear(form, 2024);
        auto* custodians = child<QTableWidget>(&form, "gridCustodians");
        QCOMPARE(custodians->rowCount(), 0);
        QTest::mouseClick(child<QPushButton>(&form, "btnAddCustodian"), Qt::LeftButton);
        QCOMPARE(custodians->rowCount(), 1);
        QVERIFY(book().taxSettings().custodians.count(QStringLiteral("New custodian")) == 1);
        // The name is the key of the stored custodian and is kept without the outer blanks.
        // Renaming has to move the entry, not add one, which the size of 1 below confirms.
        custodians->item(0, 0)->setText(QStringLiteral("  Bitstamp Europe "));
        custodians->item(0, 1)->setText(QStringLiteral("LU123"));
        custodians->item(0, 2)->setText(QStringLiteral("LU"));
        custodians->item(0, 3)->setText(QStringLiteral("40 Avenue Monterey, Luxembourg"));
        const TTaxCustodian stored = book().taxSettings().custodians.at(QStringLiteral("Bitstamp Europe"));
        QCOMPARE(stored.taxId + QLatin1Char('|') + stored.country + QLatin1Char('|') + stored.address,
                 QStringLiteral("LU123|LU|40 Avenue Monterey, Luxembourg"));
        QCOMPARE(book().taxSettings().custodians.size(), size_t(1));

        // Choosing the custodian of wallet A marks it custodial abroad with that custodian.
        auto* holdings = child<QTableWidget>(&form, "gridHoldings");
        // The list of wallet A is fetched after the custodian exists, so that its name can be
        // found in it. A missing name would give index -1 and choose nothing.
        auto* custodian = qobject_cast<QComboBox*>(holdings->cellWidget(0, 1));
        QVERIFY(custodian != nullptr);
        custodian->setCurrentIndex(custodian->findText(QStringLiteral("Bitstamp Europe")));
        QCOMPARE(book().taxSettings().custodianOf(QStringLiteral("A")), QStringLiteral("Bitstamp Europe"));
        QCOMPARE(holdings->item(0, 0)->checkState(), Qt::Checked);
        // Wallet A holds 1.4996 BTC at the end of 2024, so at 60000 each the Modelo 721 line comes
        // to 89976.00.
        child<QTableWidget>(&form, "gridPrices")->item(0, 1)->setText(QStringLiteral("60000"));
        auto* lines = child<QTableWidget>(&form, "gridM721");
        QCOMPARE(lines->rowCount(), 1);
        QCOMPARE(tableRow(lines, 0),
                 (QStringList{QStringLiteral("Bitstamp Europe"), QStringLiteral("BTC"),
                              QStringLiteral("1.4996"), QStringLiteral("89.976,00 \u20AC")}));

        // A second custodian may not take the first one's name; renaming carries the wallets.
        QTest::mouseClick(child<QPushButton>(&form, "btnAddCustodian"), Qt::LeftButton);
        custodians->item(1, 0)->setText(QStringLiteral("Bitstamp Europe"));
        QCOMPARE(boxes.errors().size(), 1);
        QVERIFY2(boxes.errors().front().contains(QStringLiteral("already")),
                 qPrintable(boxes.errors().front()));
        // Both custodians are still there: had the refused name been stored, one entry would have
        // replaced the other, as the name is the key.
        QCOMPARE(book().taxSettings().custodians.size(), size_t(2));
        custodians->item(0, 0)->setText(QStringLiteral("Bitstamp"));
        QCOMPARE(book().taxSettings().custodianOf(QStringLiteral("A")), QStringLiteral("Bitstamp"));

        // A filing for 2024 at the value found, corrected; 2025 is then measured against it.
        QTest::mouseClick(child<QPushButton>(&form, "btnAddFiling"), Qt::LeftButton);
        // The new filing takes the year shown and the value found for it, 89976, as its starting
        // figures.
        QCOMPARE(book().taxSettings().m721Filed, (std::map<int, double>{{2024, 89976}}));
        auto* filings = child<QTableWidget>(&form, "gridFilings");
        filings->item(0, 1)->setText(QStringLiteral("85000,50"));
        QCOMPARE(book().taxSettings().m721Filed, (std::map<int, double>{{2024, 85000.5}}));
        // A year that is not a number is refused: the error is the second one in the spy, the
        // stored filing stays and the cell goes back to 2024.
        filings->item(0, 0)->setText(QStringLiteral("20x4"));
        QCOMPARE(boxes.errors().size(), 2);
        QCOMPARE(book().taxSettings().m721Filed, (std::map<int, double>{{2024, 85000.5}}));
        QCOMPARE(filings->item(0, 0)->text(), QStringLiteral("2024"));
        chooseYear(form, 2025);
        QCOMPARE(form.shownYear().m721.lastFiled, std::optional<double>(85000.5));

        // Removing the custodian leaves its wallet custodial with none named.
        const TTaxSettings before = book().taxSettings();
        // The grid lists the custodians in the order of the map, so the position of the key gives
        // the row. Both iterators come from the one copy, as std::distance requires.
        custodians->setCurrentCell(
            static_cast<int>(
                std::distance(before.custodians.begin(), before.custodians.find(QStringLiteral("Bitstamp")))),
            0);
        QTest::mouseClick(child<QPushButton>(&form, "btnRemoveCustodian"), Qt::LeftButton);
        // The question names the wallets concerned, here A, so the user sees what loses its
        // custodian before agreeing.
        QVERIFY(boxes.texts().last().contains(QStringLiteral("(A)")));
        QCOMPARE(book().taxSettings().custodians.count(QStringLiteral("Bitstamp")), size_t(0));
        QVERIFY(book().taxSettings().isCustodial(QStringLiteral("A")));
        QCOMPARE(book().taxSettings().custodianOf(QStringLiteral("A")), noCustodian);

        filings->setCurrentCell(0, 0);
        QTest::mouseClick(child<QPushButton>(&form, "btnRemoveFiling"), Qt::LeftButton);
        QVERIFY(book().taxSettings().m721Filed.empty());
    }

    // "Save as PDF": every figure of the TSV is in the document, the texts of the records are
    // escaped, and the file is put in place whole or not at all.
    void savesTheYearAsAPdfWithEveryFigure() {
        workedExample2(book());
        TTaxSettings settings = book().taxSettings();
        const QString custodian = QStringLiteral("Bitstamp <EU>");
        settings.custodians[custodian] = {custodian, QStringLiteral("LU123"), QStringLiteral("LU"),
                                          QStringLiteral("1 Rue \"Monterey\" & Co")};
        settings.setCustodian(QStringLiteral("A"), custodian);
        settings.m721Filed[2024] = 30000;
        settings.prices[2025][QStringLiteral("BTC")] = 90000;
        // The settings were changed in a copy, so nothing applies until they are handed back here;
        // the window is created afterwards and reads them from the book.
        book().setTaxSettings(settings);
        TMessageBoxSpy boxes;
        TfTaxes form(book());
        chooseYear(form, 2025);
        const QString path = dir_->path() + QStringLiteral("/taxes 2025.pdf");
        const QString suggested = savePdf(form, path);
        QVERIFY2(boxes.errors().isEmpty(), qPrintable(boxes.errors().join(QLatin1Char('\n'))));
        QVERIFY(suggested.endsWith(QStringLiteral("tallvex-tax-2025.pdf")));
        QCOMPARE(boxes.texts().size(), 1);
        QVERIFY(boxes.texts().front().contains(path));
        QFile pdf(path);
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        const QByteArray bytes = pdf.readAll();
        // The closing mark stands at the very end of a PDF, so finding it as well as the opening
        // shows that the file was written to its end. A line break may follow it, hence the
        // trimming.
        QVERIFY(bytes.startsWith("%PDF-") && bytes.trimmed().endsWith("%%EOF"));
        if (const QString shots = qEnvironmentVariable("TALLVEX_SHOTS"); !shots.isEmpty()) {
            // QFile::copy() refuses to replace an existing file, so the one from an earlier run
            // has to go first.
            QFile::remove(shots + QStringLiteral("/taxes-2025.pdf"));
            QFile::copy(path, shots + QStringLiteral("/taxes-2025.pdf"));
        }

        // The plain text is what a reader sees once the HTML has been interpreted. A name that was
        // not escaped would lose its tags here, and one escaped twice would show the entities.
        const QString text = taxDocument(form.shownYear(), book().taxSettings())->toPlainText();
        const QStringList figures = tsvFigures(form.shownYear());
        // Guards the loop below, which would pass on an empty list: the known tax estimate must be
        // among the figures.
        QVERIFY(figures.contains(QStringLiteral("2.232,00")) &&
                figures.contains(QStringLiteral("BALANCE_DIFFERS")) == false);
        for (const QString& figure : figures) {
            QVERIFY2(text.contains(figure), qPrintable(figure));
        }
        for (const QString& typed : {QStringLiteral("Ether <b>&</b> co"), QStringLiteral("Bitstamp <EU>"),
                                     QStringLiteral("1 Rue \"Monterey\" & Co"), QStringLiteral("LU123")}) {
            QVERIFY2(text.contains(typed), qPrintable(typed));
        }
        // Wallet A holds 0.50 BTC at 90000, thus 45000. Against the 30000 filed for 2024 that is a
        // rise of 15000, below the 20000 that would call for a new filing.
        QVERIFY(figures.contains(QStringLiteral("not due: no rise above 20000.00 since last filed")));
        QVERIFY(
            !taxDocumentHtml(form.shownYear(), book().taxSettings()).contains(QStringLiteral("<b>&</b>")));

        // The text a PDF reader finds, where poppler's reader is installed.
        if (const auto read = pdfText(path)) {
            for (const QString& figure : figures) {
                QVERIFY2(read->contains(figure), qPrintable(figure));
            }
        }

        // A folder that is not there: the error names the file, and nothing is left behind.
        const QString missing = dir_->path() + QStringLiteral("/no such folder/t.pdf");
        TfTaxes::choosePdfFile = [&](QWidget*, const QString&) { return missing; };
        QTest::mouseClick(child<QPushButton>(&form, "btnSavePdf"), Qt::LeftButton);
        QCOMPARE(boxes.errors().size(), 1);
        QVERIFY2(boxes.errors().front().contains(missing), qPrintable(boxes.errors().front()));
        QVERIFY(!QFile::exists(missing));
        // Cancelled: nothing written, nothing said.
        TfTaxes::choosePdfFile = [](QWidget*, const QString&) { return QString(); };
        QTest::mouseClick(child<QPushButton>(&form, "btnSavePdf"), Qt::LeftButton);
        // The spy's texts include errors: the first is the message about the saved file, the
        // second the error about the missing folder. Cancelling adds none.
        QCOMPARE(boxes.texts().size(), 2);
    }

    // In Spanish the window, the PDF and the name it offers for it speak Spanish, and amounts of
    // coins take the decimal comma.
    void inSpanishTheWindowAndItsPdfSpeakSpanish() {
        workedExample2(book());
        installLanguage(TLanguage::Spanish);
        // A failed check returns from the test at once, so the language is restored by a guard;
        // otherwise the tests that follow would meet Spanish texts.
        const auto english = qScopeGuard([] { installLanguage(TLanguage::English); });
        TMessageBoxSpy boxes;
        TfTaxes form(book());
        chooseYear(form, 2025);
        QCOMPARE(form.windowTitle(), QStringLiteral("Impuestos (Espa\u00F1a)"));
        auto* sales = child<QTableView>(&form, "gridSales");
        QCOMPARE(sales->model()->headerData(10, Qt::Horizontal).toString(),
                 QStringLiteral("Beneficio\npor cartera"));
        // Column 6 holds units, which follow the language: 0,50 here, where the English window
        // uses a decimal point.
        QCOMPARE(cellText(sales, 0, 2) + QLatin1Char(' ') + cellText(sales, 0, 6),
                 QStringLiteral("permuta 0,50"));
        QCOMPARE(cellText(sales, 0, 15), QStringLiteral("10/01/2025"));
        QCOMPARE(tableRow(child<QTableWidget>(&form, "gridEntries"), 1).value(1),
                 QStringLiteral("N: otra moneda virtual"));

        const QString path = dir_->path() + QStringLiteral("/impuestos.pdf");
        const QString suggested = savePdf(form, path);
        QVERIFY2(boxes.errors().isEmpty(), qPrintable(boxes.errors().join(QLatin1Char('\n'))));
        QVERIFY(suggested.endsWith(QStringLiteral("tallvex-impuestos-2025.pdf")));
        const auto pdf = pdfText(path);
        if (!pdf) {
            // Skips just the rest: the window, the offered name and the saving have been checked
            // by now and need no reader.
            QSKIP("pdftotext (poppler-utils) reads the PDF's text");
        }
        const QString& read = *pdf;
        for (const QString& words :
             {QStringLiteral("Vista fiscal espa\u00F1ola 2025"), QStringLiteral("Contraprestaci\u00F3n"),
              QStringLiteral("N: otra moneda virtual"),
              QStringLiteral("Base imponible del ahorro 11.200,00 \u20AC"),
              QStringLiteral("BTC A Exchange A 0,50")}) {
            QVERIFY2(read.contains(words), qPrintable(words));
        }
    }

    // On a 1366×768 screen (and a 1920×1080 one) every column of the sales grid shows in its
    // width, without a horizontal scroll.
    void salesGridShowsEveryColumnOnSmallAndLargeScreens_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1366x768") << QSize(1366, 728);
        QTest::newRow("1920x1080") << QSize(1920, 1040);
    }
    void salesGridShowsEveryColumnOnSmallAndLargeScreens() {
        QFETCH(QSize, size);
        // Large figures: the widest texts the columns meet.
        sell(book().stores(), at(2025, 12, 30), QStringLiteral("B"), 0.1996, 1234567.89, 1234.56);
        book().recompute();
        TfTaxes form(book());
        form.resize(size);
        form.show();
        // The column widths are settled by the layout of a window on screen, so they may be
        // measured only after it is exposed and the pending events are handled.
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto* tabs = child<QTabWidget>(&form, "tabs");
        tabs->setCurrentWidget(child<QWidget>(&form, "tabSales"));
        QApplication::processEvents();
        const QString shots = qEnvironmentVariable("TALLVEX_SHOTS");
        // Pictures of the tabs are taken only on request. The loop leaves the last tab in front,
        // so the sales tab is chosen again before anything is measured.
        if (!shots.isEmpty()) {
            for (int t = 0; t < tabs->count(); ++t) {
                tabs->setCurrentIndex(t);
                QApplication::processEvents();
                form.grab().save(QStringLiteral("%1/taxes-%2x%3-%4.png")
                                     .arg(shots)
                                     .arg(size.width())
                                     .arg(size.height())
                                     .arg(t));
            }
        }
        tabs->setCurrentWidget(child<QWidget>(&form, "tabSales"));
        QApplication::processEvents();
        auto* sales = child<QTableView>(&form, "gridSales");
        QCOMPARE(sales->model()->columnCount(), 18);
        // A scroll bar with a maximum of 0 has nowhere to go. The next check confirms it from the
        // other side: the right edge of column 17, the last of 18, lies within the viewport.
        QCOMPARE(sales->horizontalScrollBar()->maximum(), 0);
        const QHeaderView* header = sales->horizontalHeader();
        QVERIFY(header->sectionViewportPosition(17) + header->sectionSize(17) <= sales->viewport()->width());
        // The figures are never cut: only the wallet key and the dates give up width.
        for (int c = 0; c < 18; ++c) {
            if (c == 5 || c == 15) {
                continue;
            }
            // The bare width of the text, without the margins a cell adds, so this is the least a
            // column must have.
            const int needed = sales->fontMetrics().horizontalAdvance(cellText(sales, 1, c));
            QVERIFY2(header->sectionSize(c) >= needed, qPrintable(QStringLiteral("column %1").arg(c)));
        }
        // and the legend below them shows whole, inside the window
        auto* note = child<QLabel>(&form, "lblSalesNote");
        QVERIFY(note->isVisible());
        // For a label that wraps its text, the height needed depends on the width it got; less
        // than that would cut off lines.
        QVERIFY(note->height() >= note->heightForWidth(note->width()));
        // The label's position is relative to its parent widget and has to be converted before it
        // can be compared with the window's rectangle.
        const QRect shown(note->mapTo(&form, QPoint(0, 0)), note->size());
        QVERIFY2(form.rect().contains(shown), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                             .arg(shown.x())
                                                             .arg(shown.y())
                                                             .arg(shown.width())
                                                             .arg(shown.height())));
    }

    void copiesExactlyWhatTheCommandLinePrints() {
        TfTaxes form(book());
        chooseYear(form, 2024);
        QTest::mouseClick(child<QPushButton>(&form, "btnCopyTsv"), Qt::LeftButton);
        // The text is compared byte for byte with the stored output, so a change in format, order
        // or line ends fails here as well as a wrong figure.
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
            // Counting lots wallet by wallet changes which purchases the sale uses, and the 2024
            // gain goes from 47904.00 to 44901.00.
            QCOMPARE(cellText(child<QTableView>(&form, "gridSales"), 0, 9), QStringLiteral("44.901,00"));
            child<QComboBox>(&form, "cmbFees")->setCurrentIndex(1);
            // With fees treated as disposals, the network fee becomes a sale with code B and comes
            // before the real one, which makes two rows.
            QCOMPARE(child<QTableView>(&form, "gridSales")->model()->rowCount(), 2);
            QCOMPARE(cellText(child<QTableView>(&form, "gridSales"), 0, 2), QStringLiteral("network fee"));
            QCOMPARE(cellText(child<QTableView>(&form, "gridSales"), 0, 3), QStringLiteral("B"));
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
        // The amount is stored under the year chosen, with the comma read as the decimal sign. It
        // adds to the base: 47904.00 + 1000.50 = 48904.50.
        QCOMPARE(book().taxSettings().otherIncome, (std::map<int, double>{{2024, 1000.5}}));
        QCOMPARE(valueOf(child<QTableWidget>(&form, "gridEstimate"), QStringLiteral("Savings base")),
                 QStringLiteral("48.904,50 \u20AC"));

        enterAmount(income, QStringLiteral("a lot"));
        QCOMPARE(boxes.errors().size(), 1);
        QVERIFY2(boxes.errors().front().contains(QStringLiteral("a lot")),
                 qPrintable(boxes.errors().front()));
        // After the refusal the field shows the stored amount again, so the window and the
        // settings do not drift apart.
        QCOMPARE(income->text(), QStringLiteral("1000,50"));
        QCOMPARE(book().taxSettings().otherIncome, (std::map<int, double>{{2024, 1000.5}}));

        enterAmount(income, QString());
        // An empty field removes the year's entry instead of storing zero, so the map does not
        // keep years without an amount.
        QVERIFY(book().taxSettings().otherIncome.empty());
        chooseYear(form, 2025);
        QVERIFY(income->text().isEmpty());
    }

    void custodialMarksAndPricesGiveTheModelo721Check() {
        TfTaxes form(book());
        chooseYear(form, 2024);
        auto* holdings = child<QTableWidget>(&form, "gridHoldings");
        QCOMPARE(holdings->rowCount(), 2);
        QCOMPARE(holdings->item(0, 3)->text(), QStringLiteral("A"));
        // Ticking the box works without naming a custodian. The value needs a price for the coin,
        // so the label asks for one until it is entered below.
        holdings->item(0, 0)->setCheckState(Qt::Checked);
        QCOMPARE(book().taxSettings().custodial, std::set<QString>{QStringLiteral("A")});
        QVERIFY(child<QLabel>(&form, "lblM721")->text().contains(QStringLiteral("price")));

        auto* prices = child<QTableWidget>(&form, "gridPrices");
        QCOMPARE(prices->rowCount(), 1);
        QCOMPARE(prices->item(0, 0)->text(), QStringLiteral("BTC"));
        prices->item(0, 1)->setText(QStringLiteral("60000"));
        QCOMPARE(book().taxSettings().price(2024, QStringLiteral("BTC")), std::optional<double>(60000));
        // 1.4996 BTC × 60000 = 89976.00; the holdings row follows as soon as the price cell
        // changes.
        QCOMPARE(holdings->item(0, 6)->text(), QStringLiteral("89.976,00 \u20AC"));
        QVERIFY2(child<QLabel>(&form, "lblM721")->text().contains(QStringLiteral("likely due")),
                 qPrintable(child<QLabel>(&form, "lblM721")->text()));
    }

    void doubleClickingAWarningOpensItsMovement() {
        // The returned number identifies the movement and is what the warning must lead to. The
        // sale adds 2023 to the years that can be chosen.
        const int early =
            sell(book().stores(), at(2023, 12, 1), A(), 0.1, 3000, 0); // before any purchase: a shortfall
        book().recompute();
        TfTaxes form(book());
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        chooseYear(form, 2023);
        auto* warnings = child<QTableView>(&form, "gridWarnings");
        // The shortfall, then the year's warning that the per-wallet results could not book it.
        QCOMPARE(warnings->model()->rowCount(), 2);
        QCOMPARE(cellText(warnings, 0, 2), QStringLiteral("SHORTFALL"));
        QCOMPARE(cellText(warnings, 1, 2), QStringLiteral("BALANCE_DIFFERS"));
        // This warning concerns the year as a whole, so it has no movement to name in the first
        // column.
        QCOMPARE(cellText(warnings, 1, 0), QStringLiteral("the year"));
        QCOMPARE(cellText(warnings, 0, 1), QString::number(early));
        auto* tabs = child<QTabWidget>(&form, "tabs");
        QCOMPARE(tabs->tabText(tabs->indexOf(child<QWidget>(&form, "tabWarnings"))),
                 QStringLiteral("Warnings (2)"));

        int opened = 0;
        // Set before the double click, because the dialog then runs its own event loop and the
        // click does not return until it is closed. If another window opens, opened stays 0 and
        // the comparison fails.
        answerNextModal([&opened](QWidget* w) {
            if (auto* dialog = qobject_cast<TMovementDialog*>(w)) {
                opened = dialog->editMoveId;
            }
        });
        tabs->setCurrentWidget(child<QWidget>(&form, "tabWarnings"));
        // The tab has to be laid out before visualRect() gives a usable place. That place is
        // relative to the viewport, which is therefore the widget clicked.
        QApplication::processEvents();
        const QRect cell = warnings->visualRect(warnings->model()->index(0, 3));
        // A double click as a mouse makes it: the press, then the second press.
        QTest::mouseClick(warnings->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        QTest::mouseDClick(warnings->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        QVERIFY(lastModalAnswered());
        QCOMPARE(opened, early);
        // The dialog was only looked at, so the window must not report that movements have
        // changed.
        QVERIFY(!form.movementsChanged());
    }

    void chartShowsWithMoreThanOneYear() {
        {
            TfTaxes form(book());
            // The book has sales in 2024 and 2025, which is enough for a chart; with a single year
            // left, a label takes its place.
            QVERIFY(child<QWidget>(&form, "chartHolder")->findChild<QChartView*>() != nullptr);
        }
        book().removeMovement(6); // the 2025 sale: one year left
        TfTaxes form(book());
        QVERIFY(child<QWidget>(&form, "chartHolder")->findChild<QChartView*>() == nullptr);
        // The window is never shown in this test, so isVisible() would be false in either case.
        // isHidden() tells whether the label itself was hidden.
        QVERIFY(!child<QLabel>(&form, "lblChart")->isHidden());
    }

    void reportTaxesBoxAddsTheSection() {
        const QString path = QStringLiteral("report.html"); // in the data folder
        // Keeps the finished report from being opened in a browser and claims success, so the
        // window carries on as usual.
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
        // Closed before the second click, which writes the report under the same name again.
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
        // The buttons are 129 wide and start at 0, so the sixth begins at 5 × 129 = 645.
        QCOMPARE(button->geometry(), QRect(645, 0, 129, 98));
        QCOMPARE(button->text(), QStringLiteral("Taxes"));
        QCOMPARE(button->MetroColorNormal(), child<TMetroButton>(&main, "MetroButton5")->MetroColorNormal());
        QVERIFY(!button->icon().isNull());
        bool wasTaxWindow = false;
        // Prepared before the click, which blocks while the tax window is open as a modal window.
        answerNextModal([&wasTaxWindow](QWidget* w) { wasTaxWindow = qobject_cast<TfTaxes*>(w) != nullptr; });
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(lastModalAnswered());
        QVERIFY2(boxes.texts().isEmpty(), qPrintable(boxes.texts().join(QLatin1Char('\n'))));
        QVERIFY(wasTaxWindow);
        // The tax window must be gone once it is closed; otherwise another one would stay behind
        // in the main window at each use.
        QVERIFY(main.findChildren<TfTaxes*>().isEmpty());
    }

private:
    static QString A() { return QStringLiteral("A"); }
    // Valid between init() and cleanup(), since the book belongs to dir_. Windows keep working on
    // this book, so they must not outlive the test.
    TBook& book() { return dir_->book(); }
    std::unique_ptr<TGuiTestDir> dir_;
};

// Widgets need a full application object, which this macro creates when the widgets module is in
// use.
QTEST_MAIN(TaxesWindowTest)
#include "tst_taxes.moc"
