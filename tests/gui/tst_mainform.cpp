/*
 * Drives the main window with simulated clicks, keys and saved changes, and compares what its
 * grids, buttons and panels show with fixed texts and sizes. A typical test creates a TGuiTestDir,
 * fills its book through loadFixture, builds the form on that book and shows it; the directory
 * comes first because the form works on the book it holds. The helpers ahead of the class read a
 * grid as plain text and send the mouse events, so that tests can compare whole rows. The lower
 * grid follows the wallet selected in the upper one, so most flows start by clicking a wallet. The
 * About box flag and the installed language belong to the whole process and are put back by the
 * tests that change them.
 */
#include "app/journaltext.h"
#include "app/language.h"
#include "app/mainform.h"
#include "app/mainmodels.h"
#include "app/screenfit.h"
#include "dialogs/movementdialogs.h"
#include "engine/replay.h"
#include "helpers/guitest.h"
#include "settings/config.h"
#include "settings/exchange.h"
#include "widgets/metrobutton.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSplitter>
#include <QTableView>
#include <QTimer>
#include <QTranslator>
#include <QtTest>
#include <functional>

#include <memory>

namespace {

// Market prices on, from a service no request can reach: the fixture's prices count as
// fetched and are not due again, so nothing is asked.
const QByteArray euroConfig = "marketDataUrl=none\n";
// The same settings as euroConfig but for the currency, so a test run with both shows what the
// currency alone changes: the sign and the market prices, 110 in place of 100 for coin 25. Book
// values keep their numbers, as they come from the amounts entered.
const QByteArray dollarConfig = "marketDataUrl=none\nuseCurrencyEuro=false\n";
// A day count long after any test runs.
constexpr double farFuture = 200000;

// Three wallets, two of coin 25 (Testcoin, market prices 100 EUR / 110 USD) and one of
// Bitcoin, which takes no market prices but has a stored price of 24000 EUR / 26000 USD.
// Savings bought 2 for 150 (fee 1.5), sent 0.5 to Trading Desk paying 0.01 of fee, sold
// 0.49 for 60 (movement 4) and bought 1 more for 80.
void loadFixture(TBook& book) {
    // The import has to come first: the two updates below change coin rows by id, and an update
    // that matches no row changes nothing and reports no error.
    ImportData(book.stores(), QStringLiteral(TALLVEX_TEST_DATA "/mainform/saved"));
    // The update date lies far ahead, so the price counts as fresh and stays at 100 EUR / 110 USD
    // for the whole test. Every market value expected in this file rests on these two numbers.
    book.db().execSQL(
        QStringLiteral("update cryptocurrency set crypto_marketvalueeuro = ?, "
                       "crypto_marketvaluedolar = ?, crypto_updatedate = ? where crypto_id = ?"),
        {100.0, 110.0, farFuture, 25});
    // Sync is turned off but a price is left in the row on purpose. Cold Storage must then show
    // dashes although 24000 is stored, which proves that the grid goes by the setting and not
    // merely by whether a price is there.
    book.db().execSQL(
        QStringLiteral("update cryptocurrency set crypto_usesync = 0, crypto_marketvalueeuro = ?, "
                       "crypto_marketvaluedolar = ? where crypto_id = ?"),
        {24000.0, 26000.0, 1});
    // Replays the movements to build what the grids read: the history lines and the lots. Without
    // it the wallets would be there with no lines or lots worked out from the imported movements.
    book.recompute();
}

QTableView* gridWallets(QWidget* form) {
    return child<QTableView>(form, "gridWallets");
}
QTableView* gridMovements(QWidget* form) {
    return child<QTableView>(form, "gridMovements");
}

// Reads through the model with the default display role, so the result is the text shown to the
// user, in column order. A cell without text becomes an empty string, which is how the blanks of
// the totals row are compared.
QStringList rowTexts(QTableView* grid, int modelRow) {
    QStringList texts;
    const QAbstractItemModel* m = grid->model();
    for (int c = 0; c < m->columnCount(); ++c) {
        texts << m->data(m->index(modelRow, c)).toString();
    }
    return texts;
}

// On the wallets grid this includes the totals, which the model counts as its last row: three
// wallets give four lists. On the lower grid there is no such row, so the count is that of the
// lines or lots.
QList<QStringList> allRows(QTableView* grid) {
    QList<QStringList> rows;
    for (int r = 0; r < grid->model()->rowCount(); ++r) {
        rows << rowTexts(grid, r);
    }
    return rows;
}

QStringList headerTexts(QTableView* grid) {
    QStringList texts;
    const QAbstractItemModel* m = grid->model();
    for (int c = 0; c < m->columnCount(); ++c) {
        texts << m->headerData(c, Qt::Horizontal).toString();
    }
    return texts;
}

// The sizes come from the header of the view and not from the model, so they are the widths in
// force at the moment of the call. Switching the lower grid between its two views changes them.
QList<int> columnWidths(QTableView* grid) {
    QList<int> widths;
    for (int c = 0; c < grid->model()->columnCount(); ++c) {
        widths << grid->horizontalHeader()->sectionSize(c);
    }
    return widths;
}

// Clicks a cell the way the user does; the model row is the grid row minus the header row.
void clickCell(QTableView* grid, int modelRow, int column = 0) {
    // visualRect answers in viewport coordinates, so the click below goes to the viewport and not
    // to the grid itself. A row scrolled out of sight or a grid not laid out yet gives no usable
    // place to click, which is why tests wait for the window to be exposed first.
    const QRect r = grid->visualRect(grid->model()->index(modelRow, column));
    QVERIFY2(r.isValid(), "cell is not on screen");
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
}

// Clicks the middle of the button. The call returns after the click has been handled, so when the
// button opens a modal window, the answer to that window has to be arranged beforehand.
void clickButton(QWidget* form, const char* name) {
    TMetroButton* b = child<TMetroButton>(form, name);
    QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
}

// Opens the lower grid's pop-up menu and tells whether "Remove this movement" is enabled.
bool popupRemoveEnabled(QWidget* form) {
    // The menu is a child of the lower grid, so it is searched for there. popup() returns at once,
    // where exec() would block the test, and the state is read while the menu is open so that
    // anything updated on opening is taken into account.
    QMenu* menu = child<QMenu>(gridMovements(form), "PopupMenu1");
    menu->popup(QPoint(0, 0));
    const bool enabled = menu->findChild<QAction*>(QStringLiteral("MenuItem1"))->isEnabled();
    menu->hide();
    return enabled;
}

// Goes through the open menu as popupRemoveEnabled does, then triggers the entry directly. If the
// removal asks a question, trigger() returns after the answer, so the caller needs a
// TMessageBoxSpy in place before calling this.
void triggerRemove(QWidget* form) {
    QMenu* menu = child<QMenu>(gridMovements(form), "PopupMenu1");
    menu->popup(QPoint(0, 0));
    menu->findChild<QAction*>(QStringLiteral("MenuItem1"))->trigger();
    menu->hide();
}

// Clicks "Settings" and closes the settings window it opens; `afterClose` runs when the window
// has been answered, before the replay of every movement that follows it (the currency may
// have changed).
void clickSettings(QWidget* form, const std::function<void()>& afterClose = {}) {
    // Arranged before the click, because the settings window is modal and the test cannot go on to
    // another statement until it closes. The callback holds its own copy of afterClose, so it does
    // not depend on the caller's argument, which may be a temporary.
    answerNextModal([afterClose](QWidget* settings) {
        settings->close();
        if (afterClose) {
            afterClose();
        }
    });
    clickButton(form, "MetroButton4");
}

// Counts the movements in the book and not the lines of a grid. The two differ: the transfer is
// one movement but makes two lines in Savings, so the fixture has 5 movements in all and Savings
// alone shows 5 lines.
int movementCount(TBook& book) {
    return book.movements().List().Count();
}

const QStringList movementsHeaders = {QStringLiteral("Date/Time"), QStringLiteral("Action"),
                                      QStringLiteral("Amount"),    QStringLiteral("Balance"),
                                      QStringLiteral("Value"),     QStringLiteral("Id")};
const QStringList fifoHeaders = {QStringLiteral("Id"),           QStringLiteral("Amount"),
                                 QStringLiteral("Value"),        QStringLiteral("Buy fee"),
                                 QStringLiteral("Market price"), QStringLiteral("Profit")};

} // namespace

// Each slot builds its own directory, book and form, so the tests do not depend on the order they
// run in. A slot whose name ends in _data fills the table for the slot of the same name, which
// then runs once for each row.
class MainformTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once before the first test. With the flag on, a form opens the About box when it is
    // shown, and that modal window would take the answer a test has prepared for another one. The
    // one test about the box turns the flag on for itself.
    void initTestCase() { Tmainform::aboutBoxAtStart = false; }

    void aboutBoxShowsAtStartAfterTheWalletsGrid() {
        TGuiTestDir dir;
        Tmainform::aboutBoxAtStart = true;
        QString modalClass;
        int walletRows = -1;
        Tmainform form(dir.book());
        // Arranged after the form is built and before it is shown, since showing it is what brings
        // up the box. The row count is taken inside the callback, while the box is still open;
        // read after it closed, it could not prove that the grid was filled first.
        answerNextModal([&](QWidget* w) {
            modalClass = QString::fromLatin1(w->metaObject()->className());
            walletRows = child<QTableView>(&form, "gridWallets")->model()->rowCount();
        });
        form.show();
        // The box may open from the event loop after show() has returned, so the check keeps
        // processing events until the answer has run. A plain QVERIFY here could look too early.
        QTRY_VERIFY(lastModalAnswered());
        // Cleared ahead of the comparisons: a failing QCOMPARE leaves the function at once, and
        // the flag, being static, would stay on for the tests that follow.
        Tmainform::aboutBoxAtStart = false;
        QCOMPARE(modalClass, QStringLiteral("TfAbout"));
        QCOMPARE(walletRows, 1); // the totals row was there before the box opened
    }

    // A new book says what to do first until a wallet is registered; the filters say what
    // they filter.
    void aNewBookSaysWhatToDoFirst() {
        TGuiTestDir dir;
        Tmainform form(dir.book());
        form.show();
        QCOMPARE(child<QLineEdit>(&form, "edit_filter_name")->placeholderText(),
                 QStringLiteral("Filter by wallet name"));
        QCOMPARE(child<QLineEdit>(&form, "edit_filter_pk")->placeholderText(),
                 QStringLiteral("Filter by key"));
        auto* hint = child<QLabel>(&form, "labelFirstSteps");
        QVERIFY(hint->isVisible());
        // The hint has to name three buttons in typographic quotes. The literals are converted
        // from UTF-8 because a quote such as U+201C takes several bytes and would not survive a
        // Latin-1 conversion.
        for (const char* step : {"\u201CWallets\u201D", "\u201CMovements\u201D", "\u201CImport\u201D"}) {
            QVERIFY2(hint->text().contains(QString::fromUtf8(step)), step);
        }
        TWallet wallet;
        wallet.wallet_pk = QStringLiteral("bc1-first");
        wallet.wallet_name = QStringLiteral("First");
        wallet.wallet_crypto = 1;
        // Saved through the book with no call to the form, so the hint can only go away if the
        // window hears of the change by itself.
        dir.book().saveWallet(wallet);
        QVERIFY(!hint->isVisible());
        // a filter that hides every wallet is no new book
        child<QLineEdit>(&form, "edit_filter_name")->setText(QStringLiteral("nothing like it"));
        QVERIFY(!hint->isVisible());
        // The name filter still holds a text no wallet matches, so the grid shows no wallet before
        // or after this line. The hint returning therefore proves that it depends on the wallets
        // registered and not on the rows shown.
        dir.book().removeWallet(wallet.wallet_pk);
        QVERIFY(hint->isVisible());
    }

    void startsWithTheDesignLookAndAnEmptyDatabase();
    void layoutFollowsTheDesign();
    void panelsKeepTheirAnchorsWhenTheWindowGrows();
    void walletGridCells_data();
    void walletGridCells();
    void filters_data();
    void filters();
    void filteringKeepsTheSelectedWallet();
    void movementsAndFifoViews();
    void totalsRowAndNoWalletShowEmptyViews();
    void withoutAPriceBothGridsShowDashes_data();
    void withoutAPriceBothGridsShowDashes();
    void removeMovementRecomputesAndRefills();
    void aSavedChangeUpdatesOnlyWhatItReaches();
    void removingAFeeLineSaysTheWholeTransferGoes();
    void removeDoesNothingInTheFifoViewOrWithoutASelection();
    void recomputeShowsTheLabelWhileItWorks();
    void theFocusComesBackAfterARecompute();
    void failedRecomputeLeavesTheGridsHidden();
    void databaseErrorInAHandlerIsShownAndTheProgramGoesOn();
    void doubleClickInTheFifoViewDoesNothing();
    void modelsPassTheModelTester();
    void aCurrencySwitchReplaysAtStart();
    void fitsTheAvailableScreen_data();
    void fitsTheAvailableScreen();
    void gridsAndFiltersFollowASmallWindow();
    void topButtonsWorkFromTheKeyboard();
    void aTopButtonIsNotLeftLitWhenItsWindowCloses();
    void enterEditsAndDeleteRemovesInTheLowerGrid();
    void journalDescriptionsInTheInterfaceWords_data();
    void journalDescriptionsInTheInterfaceWords();
    void theUndoButtonsNameEveryChangeInTheInterfaceWords();
    void inSpanishTheGridsSpeakSpanishWithTheDecimalComma();
};

void MainformTest::startsWithTheDesignLookAndAnEmptyDatabase() {
    TGuiTestDir dir;
    // The window works on the books it is handed: it opens no database file of its own.
    const TDatabaseConnector* open = &dir.book().db();
    // With the file gone from the directory, a form that opened a database of its own under this
    // name would create it again, and the check after the constructor would see it. The book goes
    // on working through the connection it already has.
    QVERIFY(QFile::remove(QStringLiteral("myfile.sql3")));
    Tmainform form(dir.book());
    QVERIFY(!QFile::exists(QStringLiteral("myfile.sql3")));
    // Compares addresses, not contents: the book must still hold the very connector it had before
    // the form was built.
    QCOMPARE(&dir.book().db(), open);
    QCOMPARE(dir.book().cryptos().List().Count(), 24);
    QCOMPARE(form.windowTitle(), QStringLiteral("Tallvex"));
    QCOMPARE(form.size(), QSize(1555, 812));

    const QColor background(38, 47, 75);
    QCOMPARE(form.palette().color(QPalette::Window), background);
    // Both grids must share one look, so the same checks run on each. The header colour is
    // searched for as text in the style sheet because it is set there and not in the palette.
    for (QTableView* grid : {gridWallets(&form), gridMovements(&form)}) {
        QCOMPARE(grid->palette().color(QPalette::Base), background);
        QCOMPARE(grid->palette().color(QPalette::AlternateBase), QColor(31, 40, 67));
        QVERIFY(grid->alternatingRowColors());
        QVERIFY(grid->horizontalHeader()->styleSheet().contains(QColor(50, 65, 109).name()));
        QCOMPARE(grid->font().pixelSize(), 13);
        QCOMPARE(grid->horizontalHeader()->font().pixelSize(), 19);
        QCOMPARE(grid->palette().color(QPalette::Text), QColor(Qt::white));
    }

    QCOMPARE(child<QLabel>(&form, "Label1")->text(), QStringLiteral("Recomputing balances"));
    QCOMPARE(child<QLabel>(&form, "Label1")->palette().color(QPalette::WindowText), QColor(0, 255, 0));
    QCOMPARE(child<QLabel>(&form, "Label1")->font().pixelSize(), 48);
    QVERIFY(child<TMetroButton>(&form, "btnShowMoves")->Selected());
    QVERIFY(!child<TMetroButton>(&form, "btnShowFifo")->Selected());

    // Before the first showing the lower grid holds its design-time headers.
    QCOMPARE(headerTexts(gridMovements(&form)),
             QStringList({QStringLiteral("Date/Time"), QStringLiteral("Action"), QStringLiteral("Amount"),
                          QStringLiteral("Balance"), QStringLiteral("Value"), QStringLiteral("")}));
    QCOMPARE(gridMovements(&form)->model()->rowCount(), 0);

    form.show();
    // Showing the form is what fills the upper grid, so headers, widths and rows are read after
    // it. With no wallets the totals row stands alone: its three sums read 0,00 € and not dashes,
    // and the name, balance, price and key cells are blank.
    QCOMPARE(headerTexts(gridWallets(&form)),
             QStringList({QStringLiteral("Wallet"), QStringLiteral("Balance"), QStringLiteral("Value"),
                          QStringLiteral("Market Prc."), QStringLiteral("Market value"),
                          QStringLiteral("Profit"), QStringLiteral("PK")}));
    QCOMPARE(columnWidths(gridWallets(&form)), QList<int>({217, 155, 147, 140, 143, 132, 517}));
    QCOMPARE(allRows(gridWallets(&form)),
             QList<QStringList>(
                 {{QStringLiteral(""), QStringLiteral(""), QStringLiteral("0,00 €"), QStringLiteral(""),
                   QStringLiteral("0,00 €"), QStringLiteral("0,00 €"), QStringLiteral("")}}));
    QVERIFY(gridWallets(&form)->isVisible());
    QCOMPARE(gridMovements(&form)->model()->rowCount(), 0);
    // No line of the lower grid has been selected, so there is no movement to remove and the menu
    // entry has to be disabled.
    QVERIFY(!popupRemoveEnabled(&form));
}

void MainformTest::layoutFollowsTheDesign() {
    TGuiTestDir dir;
    Tmainform form(dir.book());
    form.show();
    // Geometry is compared after the window is exposed, when the layouts and the splitter have had
    // their chance to place the children. Read earlier, the numbers could be those from
    // construction.
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    struct TPlace {
        const char* name;
        QRect geometry;
        QString caption;
    };
    // The rectangles are relative to the parent of each button. The five top buttons stand side by
    // side, 129 wide, so the next one starts at 129, 258, 387 and 516; the two view buttons have
    // another parent and start again near 0.
    const TPlace places[] = {
        {"MetroButton3", {0, 0, 129, 98}, QStringLiteral("Wallets")},
        {"MetroButton2", {129, 0, 129, 98}, QStringLiteral("Cryptos")},
        {"MetroButton1", {258, 0, 129, 98}, QStringLiteral("Movements")},
        {"MetroButton4", {387, 0, 129, 98}, QStringLiteral("Settings")},
        {"MetroButton5", {516, 0, 129, 98}, QStringLiteral("Report")},
        {"btnShowMoves", {8, 0, 134, 40}, QStringLiteral("Movements")},
        {"btnShowFifo", {152, 0, 134, 40}, QStringLiteral("FIFO Values")},
    };
    for (const TPlace& p : places) {
        TMetroButton* b = child<TMetroButton>(&form, p.name);
        QCOMPARE(b->geometry(), p.geometry);
        QCOMPARE(b->text(), p.caption);
    }
    for (const char* top : {"MetroButton1", "MetroButton2", "MetroButton3", "MetroButton4", "MetroButton5"}) {
        TMetroButton* b = child<TMetroButton>(&form, top);
        QCOMPARE(b->MetroTextAlign(), TMetroButton::mtaBottomMiddle);
        QCOMPARE(b->MetroGlyphAlign(), TMetroButton::mgaTopMiddle);
        QCOMPARE(b->MetroColorNormal(), 4927270);
        QCOMPARE(b->MetroColorOver(), 7292215);
        QCOMPARE(b->MetroColorDown(), 10642769);
        QVERIFY(!b->icon().isNull());
    }
    for (const char* view : {"btnShowMoves", "btnShowFifo"}) {
        TMetroButton* b = child<TMetroButton>(&form, view);
        QCOMPARE(b->MetroTextAlign(), TMetroButton::mtaMiddleMiddle);
        QCOMPARE(b->MetroColorOver(), 4927270);
        QCOMPARE(b->MetroColorDown(), 3434298);
    }
    QCOMPARE(child<QLineEdit>(&form, "edit_filter_name")->geometry(), QRect(0, 99, 256, 33));
    QCOMPARE(child<QLineEdit>(&form, "edit_filter_pk")->geometry(), QRect(892, 99, 624, 33));
    QCOMPARE(child<QLineEdit>(&form, "edit_filter_pk")->font().pixelSize(), 19);

    QWidget* panel1 = child<QWidget>(&form, "Panel1");
    QWidget* panel3 = child<QWidget>(&form, "Panel3");
    QWidget* panel2 = child<QWidget>(&form, "Panel2");
    QCOMPARE(panel1->geometry(), QRect(0, 0, 1555, 132));
    // The two panels lie inside the splitter, so their own geometry is relative to it. mapTo turns
    // it into window coordinates: the upper one starts under the 132 of Panel1, the lower one at
    // 132 + 395 + 5 = 532, where 5 is the splitter handle.
    QCOMPARE(panel3->mapTo(&form, QPoint(0, 0)), QPoint(0, 132));
    QCOMPARE(panel3->size(), QSize(1555, 395));
    QCOMPARE(child<QSplitter>(&form, "Splitter1")->handleWidth(), 5);
    QCOMPARE(panel2->mapTo(&form, QPoint(0, 0)), QPoint(0, 132 + 395 + 5));
    QCOMPARE(panel2->size(), QSize(1555, 812 - 132 - 395 - 5));
    QCOMPARE(gridWallets(&form)->geometry(), QRect(0, 0, 1555, 395));
    QCOMPARE(child<QLabel>(&form, "Label1")->geometry(), QRect(424, 171, 688, 85));
    // The lower panel is 812 - 132 - 395 - 5 = 280 high, and the grid leaves the top 48 of it to
    // the view buttons, which makes 232.
    QCOMPARE(gridMovements(&form)->geometry(), QRect(0, 48, 1555, 812 - 132 - 395 - 5 - 48));
}

void MainformTest::panelsKeepTheirAnchorsWhenTheWindowGrows() {
    TGuiTestDir dir;
    Tmainform form(dir.book());
    form.show();
    // The window grows by 200 each way from 1555 x 812. All the new height goes to the lower
    // panel, 280 + 200 = 480, while the wallets stay at 395; the new width goes to both, and the
    // label widens from 688 to 888. The resize may be laid out later, hence the retrying
    // comparison.
    form.resize(1755, 1012);
    QTRY_COMPARE(child<QWidget>(&form, "Panel2")->height(), 480);
    QCOMPARE(child<QWidget>(&form, "Panel3")->size(), QSize(1755, 395));
    QCOMPARE(gridWallets(&form)->geometry(), QRect(0, 0, 1755, 395));
    QCOMPARE(child<QLabel>(&form, "Label1")->geometry(), QRect(424, 171, 888, 85));
    QCOMPARE(gridMovements(&form)->geometry(), QRect(0, 48, 1755, 480 - 48));

    // The splitter hands height from the wallets to the lower grid.
    child<QSplitter>(&form, "Splitter1")->setSizes({300, 575});
    QTRY_COMPARE(child<QWidget>(&form, "Panel3")->height(), 300);
    QCOMPARE(gridWallets(&form)->height(), 300);
    QCOMPARE(gridMovements(&form)->height(), 575 - 48);
}

void MainformTest::walletGridCells_data() {
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<QList<QStringList>>("rows");
    // Savings holds 1.00 left of the first lot at 75 plus 1.00 bought for 80, so its book value is
    // 155; at 100 a coin it is worth 200, a profit of 45. Trading Desk has 0.50 at 75, which is
    // 37,50, worth 50, a profit of 12,50. The total profit is 45 + 12,50 = 57,50: Cold Storage
    // adds its 10.000 to the book value but nothing to the market value or the profit.
    QTest::newRow("euro")
        << euroConfig
        << QList<QStringList>{
               {QStringLiteral("Savings"), QStringLiteral("2.00"), QStringLiteral("155,00 €"),
                QStringLiteral("100,00 €"), QStringLiteral("200,00 €"), QStringLiteral("45,00 €"),
                QStringLiteral("AbC-Savings-Key")},
               {QStringLiteral("Cold Storage"), QStringLiteral("0.50"), QStringLiteral("10.000,00 €"),
                QStringLiteral("---- €"), QStringLiteral("---- €"), QStringLiteral("---- €"),
                QStringLiteral("COLD-btc-01")},
               {QStringLiteral("Trading Desk"), QStringLiteral("0.50"), QStringLiteral("37,50 €"),
                QStringLiteral("100,00 €"), QStringLiteral("50,00 €"), QStringLiteral("12,50 €"),
                QStringLiteral("xyz-trading")},
               {QStringLiteral(""), QStringLiteral(""), QStringLiteral("10.192,50 €"), QStringLiteral(""),
                QStringLiteral("250,00 €"), QStringLiteral("57,50 €"), QStringLiteral("")}};
    // At 110 a coin Savings is worth 220 and Trading Desk 55. The book values stay at 155 and
    // 37,50, so the profits rise to 65 and 17,50 and the totals to 275 and 82,50.
    QTest::newRow("dollar")
        << dollarConfig
        << QList<QStringList>{
               {QStringLiteral("Savings"), QStringLiteral("2.00"), QStringLiteral("155,00 $"),
                QStringLiteral("110,00 $"), QStringLiteral("220,00 $"), QStringLiteral("65,00 $"),
                QStringLiteral("AbC-Savings-Key")},
               {QStringLiteral("Cold Storage"), QStringLiteral("0.50"), QStringLiteral("10.000,00 $"),
                QStringLiteral("---- $"), QStringLiteral("---- $"), QStringLiteral("---- $"),
                QStringLiteral("COLD-btc-01")},
               {QStringLiteral("Trading Desk"), QStringLiteral("0.50"), QStringLiteral("37,50 $"),
                QStringLiteral("110,00 $"), QStringLiteral("55,00 $"), QStringLiteral("17,50 $"),
                QStringLiteral("xyz-trading")},
               {QStringLiteral(""), QStringLiteral(""), QStringLiteral("10.192,50 $"), QStringLiteral(""),
                QStringLiteral("275,00 $"), QStringLiteral("82,50 $"), QStringLiteral("")}};
}

void MainformTest::walletGridCells() {
    QFETCH(QByteArray, config);
    QFETCH(QList<QStringList>, rows);
    // The settings go in with the directory, before the fixture is replayed, because the replay
    // writes the currency sign into the history lines.
    TGuiTestDir dir(config);
    loadFixture(dir.book());
    Tmainform form(dir.book());
    form.show();
    QCOMPARE(allRows(gridWallets(&form)), rows);
}

void MainformTest::filters_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("pk");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("totalValue");
    QTest::newRow("none") << "" << QStringLiteral("")
                          << QStringList{QStringLiteral("AbC-Savings-Key"), QStringLiteral("COLD-btc-01"),
                                         QStringLiteral("xyz-trading")}
                          << "10.192,50 €";
    // The blanks and the tab around the text must be dropped and the case ignored, so "aBc-SAV"
    // finds "AbC-Savings-Key".
    QTest::newRow("key, mixed case and blanks")
        << "" << QStringLiteral("  aBc-SAV \t") << QStringList{QStringLiteral("AbC-Savings-Key")}
        << QStringLiteral("155,00 €");
    // Matches inside the key and not just at its start: "c-" is found in "AbC-" and in "btc-" but
    // not in "xyz-trading". The totals follow the rows shown: 155 + 10.000 = 10.155.
    QTest::newRow("key substring in any case")
        << "" << QStringLiteral("c-")
        << QStringList{QStringLiteral("AbC-Savings-Key"), QStringLiteral("COLD-btc-01")}
        << QStringLiteral("10.155,00 €");
    QTest::newRow("name substring") << " DESK " << QStringLiteral("")
                                    << QStringList{QStringLiteral("xyz-trading")}
                                    << QStringLiteral("37,50 €");
    // All three wallet names contain an "s", so the name filter alone would keep every one; the
    // key filter then leaves Trading Desk.
    QTest::newRow("both must pass") << "s" << QStringLiteral("TRADING")
                                    << QStringList{QStringLiteral("xyz-trading")}
                                    << QStringLiteral("37,50 €");
    // "cold" finds one wallet and "xyz" another, so none passes both. The totals row stays and
    // reads 0,00 €.
    QTest::newRow("one fails") << "cold"
                               << "xyz" << QStringList{} << "0,00 €";
    QTest::newRow("letters beyond A-Z keep their case") << ""
                                                        << "Ä" << QStringList{} << "0,00 €";
}

void MainformTest::filters() {
    QFETCH(QString, name);
    QFETCH(QString, pk);
    QFETCH(QStringList, keys);
    QFETCH(QString, totalValue);
    TGuiTestDir dir(euroConfig);
    loadFixture(dir.book());
    Tmainform form(dir.book());
    form.show();
    child<QLineEdit>(&form, "edit_filter_name")->setText(name);
    child<QLineEdit>(&form, "edit_filter_pk")->setText(pk);

    QTableView* grid = gridWallets(&form);
    // The extra row is the totals, which no filter removes. The count is checked ahead of the
    // loop, so that the loop and the totals lookup after it read rows that exist.
    QCOMPARE(grid->model()->rowCount(), keys.size() + 1);
    QStringList shown;
    for (int r = 0; r < keys.size(); ++r) {
        shown << rowTexts(grid, r).at(6);
    }
    QCOMPARE(shown, keys);
    // With the wallets in rows 0 to keys.size() - 1, the totals are at keys.size(). The cast is
    // needed because size() returns a wider type than the int that rowTexts takes.
    QCOMPARE(rowTexts(grid, static_cast<int>(keys.size())).at(2), totalValue);
}

void MainformTest::filteringKeepsTheSelectedWallet() {
    TGuiTestDir dir(euroConfig);
    loadFixture(dir.book());
    Tmainform form(dir.book());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QLineEdit* byName = child<QLineEdit>(&form, "edit_filter_name");
    QLineEdit* byKey = child<QLineEdit>(&form, "edit_filter_pk");
    clickCell(gridWallets(&form), 2); // Trading Desk, row 3
    QCOMPARE(gridMovements(&form)->model()->rowCount(), 1);

    // Trading Desk moves up to row 1 and stays selected.
    byName->setText(QStringLiteral("desk"));
    QCOMPARE(gridWallets(&form)->currentIndex().row(), 0);
    QCOMPARE(rowTexts(gridMovements(&form), 0).at(1), QStringLiteral("Input 0.50 from AbC-Savings-Key"));

    // Filtered out: no wallet is selected and the view is empty, not the totals row's.
    byName->setText(QStringLiteral("savings"));
    QVERIFY(!gridWallets(&form)->currentIndex().isValid());
    QCOMPARE(gridMovements(&form)->model()->rowCount(), 0);
    QCOMPARE(headerTexts(gridMovements(&form)), movementsHeaders);

    // Back in the grid, back in the selection.
    byName->clear();
    QCOMPARE(gridWallets(&form)->currentIndex().row(), 2);
    QCOMPARE(gridMovements(&form)->model()->rowCount(), 1);

    // Savings stays selected while the key filter hides the wallets before and after it.
    clickCell(gridWallets(&form), 0);
    // Savings is the one wallet whose key contains "abc". Its row number is 0 with and without the
    // filter, so the five lines below it are what shows that it is still the wallet in use.
    byKey->setText(QStringLiteral("abc"));
    QCOMPARE(gridWallets(&form)->currentIndex().row(), 0);
    QCOMPARE(gridMovements(&form)->model()->rowCount(), 5);
    byKey->clear();

    // The totals row stays the selected one: an empty view.
    clickCell(gridWallets(&form), 3);
    // "Cold Storage" and "Trading Desk" contain an "e" and "Savings" does not, so the totals move
    // from row 3 to row 2. The selection has to move with them; kept by number, it would point
    // past the end of the grid.
    byName->setText(QStringLiteral("e"));
    QCOMPARE(gridWallets(&form)->currentIndex().row(), gridWallets(&form)->model()->rowCount() - 1);
    QCOMPARE(gridMovements(&form)->model()->rowCount(), 0);
}

void MainformTest::movementsAndFifoViews() {
    TGuiTestDir dir(euroConfig);
    loadFixture(dir.book());
    Tmainform form(dir.book());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Clicks the price column and not the name, so the test also shows that any cell will do to
    // choose the wallet.
    clickCell(gridWallets(&form), 0, 3);

    QTableView* grid = gridMovements(&form);
    QCOMPARE(headerTexts(grid), movementsHeaders);
    QCOMPARE(columnWidths(grid), QList<int>({175, 600, 130, 130, 130, 130}));
    // Balance and value run down the lines at 75 a coin: 1.99 is 149,25 after the fee, 1.49 is
    // 111,75 after the coins sent. The sale takes out 0.49 x 75 = 36,75, so selling for 60 gives a
    // profit of 23,25 and leaves 75; the last purchase adds 80 to make 155. The transfer makes two
    // lines with the same Id, its fee first.
    QCOMPARE(
        allRows(grid),
        QList<QStringList>({
            {QStringLiteral("10/01/2024 12:00:00"), QStringLiteral("Buy 2.00 coins by 150,00 €"),
             QStringLiteral("2.00"), QStringLiteral("2.00"), QStringLiteral("150,00 €"), QStringLiteral("1")},
            {QStringLiteral("12/01/2024 12:00:00"), QStringLiteral("Pay Fee 0.01"), QStringLiteral("-0.01"),
             QStringLiteral("1.99"), QStringLiteral("149,25 €"), QStringLiteral("3")},
            {QStringLiteral("12/01/2024 12:00:00"), QStringLiteral("Send 0.50 to xyz-trading"),
             QStringLiteral("-0.50"), QStringLiteral("1.49"), QStringLiteral("111,75 €"),
             QStringLiteral("3")},
            {QStringLiteral("13/01/2024 12:00:00"),
             QStringLiteral("Shell 0.49 (value: 36,75 €) for 60,00 € (Profit: 23,25 €), Fee: 0,50  €"),
             QStringLiteral("-0.49"), QStringLiteral("1.00"), QStringLiteral("75,00 €"), QStringLiteral("4")},
            {QStringLiteral("14/01/2024 06:00:00"), QStringLiteral("Buy 1.00 coins by 80,00 €"),
             QStringLiteral("1.00"), QStringLiteral("2.00"), QStringLiteral("155,00 €"), QStringLiteral("5")},
        }));

    // Two lots are left. The first has 1.00 of its 2 coins, so half the price and half the fee of
    // 1.5 remain, 75 and 0,75; at a market value of 100 it shows a profit of 25. The second is the
    // purchase for 80, without a fee, with a profit of 20.
    clickButton(&form, "btnShowFifo");
    QVERIFY(child<TMetroButton>(&form, "btnShowFifo")->Selected());
    QVERIFY(!child<TMetroButton>(&form, "btnShowMoves")->Selected());
    QCOMPARE(headerTexts(grid), fifoHeaders);
    QCOMPARE(columnWidths(grid), QList<int>({75, 250, 175, 175, 175, 175}));
    // Two spaces before the sign; QStringLiteral("Market price") holds the lot's market value.
    QCOMPARE(allRows(grid),
             QList<QStringList>({
                 {QStringLiteral("1"), QStringLiteral("1.00"), QStringLiteral("75,00  €"),
                  QStringLiteral("0,75  €"), QStringLiteral("100,00  €"), QStringLiteral("25,00  €")},
                 {QStringLiteral("2"), QStringLiteral("1.00"), QStringLiteral("80,00  €"),
                  QStringLiteral("0,00  €"), QStringLiteral("100,00  €"), QStringLiteral("20,00  €")},
             }));

    // The view stays when another wallet is chosen.
    clickCell(gridWallets(&form), 2);
    // The coins sent keep the cost they had in Savings: 0.50 x 75 = 37,50. Their share of the
    // purchase fee goes with them, 0.50 x 0.75 = 0.375, shown as 0,38.
    QCOMPARE(allRows(grid), QList<QStringList>({{QStringLiteral("1"), QStringLiteral("0.50"),
                                                 QStringLiteral("37,50  €"), QStringLiteral("0,38  €"),
                                                 QStringLiteral("50,00  €"), QStringLiteral("12,50  €")}}));

    clickButton(&form, "btnShowMoves");
    QVERIFY(child<TMetroButton>(&form, "btnShowMoves")->Selected());
    QVERIFY(!child<TMetroButton>(&form, "btnShowFifo")->Selected());
    QCOMPARE(headerTexts(grid), movementsHeaders);
    QCOMPARE(grid->model()->rowCount(), 1);
}

void MainformTest::totalsRowAndNoWalletShowEmptyViews() {
    TGuiTestDir dir(euroConfig);
    loadFixture(dir.book());
    Tmainform form(dir.book());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTableView* grid = gridMovements(&form);

    // No wallet selected: each view shows its header row alone.
    clickButton(&form, "btnShowFifo");
    QCOMPARE(headerTexts(grid), fifoHeaders);
    QCOMPARE(grid->model()->rowCount(), 0);
    clickButton(&form, "btnShowMoves");
    QCOMPARE(headerTexts(grid), movementsHeaders);
    QCOMPARE(grid->model()->rowCount(), 0);

    clickCell(gridWallets(&form), 0);
    QCOMPARE(grid->model()->rowCount(), 5);
    // Going from a wallet to the totals must clear the five lines just shown, and switching the
    // view afterwards must not bring back the lots of the earlier wallet.
    clickCell(gridWallets(&form), 3); // the totals row
    QCOMPARE(grid->model()->rowCount(), 0);
    clickButton(&form, "btnShowFifo");
    QCOMPARE(grid->model()->rowCount(), 0);
    QCOMPARE(headerTexts(grid), fifoHeaders);
}

void MainformTest::withoutAPriceBothGridsShowDashes_data() {
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<bool>("neverFetched");
    QTest::addColumn<QList<int>>("dashed"); // rows of gridWallets
    QTest::addColumn<QString>("totalMarketValue");
    // The three cases reach the dashes by different ways: the coin's own setting, the setting for
    // the whole program, and a price of 0 with both settings on. In the first, two wallets still
    // have a price, so the totals keep a market value of 250.
    QTest::newRow("coin that takes no market prices")
        << euroConfig << false << QList<int>{1} << QStringLiteral("250,00 €");
    QTest::newRow("market prices off")
        << QByteArray("useMarketSync=false\n") << false << QList<int>{0, 1, 2} << QStringLiteral("---- €");
    // No price received and 0 in the coin's row: a market value of 0 would read as a loss of
    // the whole book value.
    QTest::newRow("never had a price")
        << euroConfig << true << QList<int>{0, 1, 2} << QStringLiteral("---- €");
}

void MainformTest::withoutAPriceBothGridsShowDashes() {
    QFETCH(QByteArray, config);
    QFETCH(bool, neverFetched);
    QFETCH(QList<int>, dashed);
    QFETCH(QString, totalMarketValue);
    TGuiTestDir dir(config);
    loadFixture(dir.book());
    if (neverFetched) {
        // Changed after the replay in loadFixture and before the form is built. Book values do not
        // depend on market prices, so the totals still read 10.192,50 €, and the form meets the 0
        // when it first fills its grids.
        dir.book().db().execSQL(QStringLiteral("update cryptocurrency set crypto_marketvalueeuro = 0, "
                                               "crypto_marketvaluedolar = 0 where crypto_id = 25"));
    }
    Tmainform form(dir.book());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QStringList dashes = {QStringLiteral("---- €"), QStringLiteral("---- €"), QStringLiteral("---- €")};
    for (int row = 0; row < 3; ++row) {
        // Columns 3 to 5 are market price, market value and profit. Comparing the two booleans
        // checks both directions: a row listed in dashed must show three dashes, and a row not
        // listed must not.
        QCOMPARE(rowTexts(gridWallets(&form), row).mid(3, 3) == dashes, dashed.contains(row));
    }
    // Book values count in the totals; a wallet without a price adds nothing to the others,
    // and with no price at all the totals have no market value or profit either.
    QCOMPARE(rowTexts(gridWallets(&form), 3).at(2), QStringLiteral("10.192,50 €"));
    QCOMPARE(rowTexts(gridWallets(&form), 3).at(4), totalMarketValue);
    // In the first case the totals show a profit of 57,50 € beside a market value of 250,00 €, so
    // the left side is false, as is the right. When all three wallets are dashed, both cells read
    // "---- €" and both sides are true.
    QCOMPARE(rowTexts(gridWallets(&form), 3).at(5) == totalMarketValue, dashed.size() == 3);

    // The lots of a wallet without a price have no market value or profit either.
    clickButton(&form, "btnShowFifo");
    clickCell(gridWallets(&form), dashed.first());
    const QStringList lot = rowTexts(gridMovements(&form), 0);
    QCOMPARE(lot.mid(4, 2), QStringList({QStringLiteral("----  €"), QStringLiteral("----  €")}));
}

void MainformTest::removeMovementRecomputesAndRefills() {
    TGuiTestDir dir(euroConfig);
    loadFixture(dir.book());
    Tmainform form(dir.book());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    clickCell(gridWallets(&form), 0);
    // Choosing a wallet fills the lower grid but selects no line in it, so Remove stays disabled
    // until a line is clicked.
    QVERIFY(!popupRemoveEnabled(&form));
    clickCell(gridMovements(&form), 3, 2); // the sale, movement 4
    QVERIFY(popupRemoveEnabled(&form));

    // Answers No at first and then Yes, so the two calls of triggerRemove show that the question
    // decides: the count stays at 5 after the first and drops to 4 after the second.
    TMessageBoxSpy boxes(QMessageBox::No);
    triggerRemove(&form);
    QCOMPARE(movementCount(dir.book()), 5);
    boxes.answerWith(QMessageBox::Yes);
    triggerRemove(&form);
    const QString question = QStringLiteral(
        "Remove movement 4, \"Shell 0.49 (value: 36,75 €) for 60,00 € (Profit: 23,25 €), Fee: 0,50  €\"?");
    QCOMPARE(boxes.texts(), QStringList({question, question}));
    // No is the default button, so pressing Enter by habit keeps the movement.
    QCOMPARE(boxes.questions().first().defaultButton, QMessageBox::No);
    QCOMPARE(boxes.questions().first().title, QStringLiteral("Remove this movement"));
    QCOMPARE(movementCount(dir.book()), 4);
    // Loading an id that does not exist gives a movement with an empty concept, which serves here
    // as the test for a removed one. Movement 5 still loads under its own number: the ids after a
    // removed movement do not move up.
    QVERIFY(!dir.book().movements().Load(5).move_concept.isEmpty());
    QVERIFY(dir.book().movements().Load(4).move_concept.isEmpty());
    // Without the sale Savings keeps 1.49 of the first lot and the second purchase.
    QCOMPARE(
        rowTexts(gridWallets(&form), 0).mid(0, 6),
        QStringList({QStringLiteral("Savings"), QStringLiteral("2.49"), QStringLiteral("191,75 €"),
                     QStringLiteral("100,00 €"), QStringLiteral("249,00 €"), QStringLiteral("57,25 €")}));
    // Savings goes from 155 to 1.49 x 75 + 80 = 191,75, a rise of 36,75, the cost of the coins no
    // longer sold. The total rises by the same amount, from 10.192,50 to 10.229,25.
    QCOMPARE(rowTexts(gridWallets(&form), 3).at(2), QStringLiteral("10.229,25 €"));
    QCOMPARE(gridMovements(&form)->model()->rowCount(), 4);
    QCOMPARE(rowTexts(gridMovements(&form), 3).at(5), QStringLiteral("5"));
    QCOMPARE(rowTexts(gridMovements(&form), 3).at(4), QStringLiteral("191,75 €"));
    QVERIFY(gridWallets(&form)->isVisible());
    QVERIFY(gridMovements(&form)->isVisible());
    // The refill forgot the selected line.
    QVERIFY(!popupRemoveEnabled(&form));
}

// A change updates the rows of the wallets it reaches and the totals, and refills the lower grid
// only when its wallet is one of them.
void MainformTest::aSavedChangeUpdatesOnlyWhatItReaches() {
    TGuiTestDir dir(euroConfig);
    loadFixture(dir.book());
    Tmainform form(dir.book());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    clickCell(gridWallets(&form), 1); // Cold Storage
    QCOMPARE(gridMovements(&form)->model()->rowCount(), 1);
    // with three wallets, a change that reaches two would otherwise replay everything
    dir.book().replay().setFullReplayShare(1);

    // The spies start after the wallet is chosen, so its own refill of the lower grid is not
    // counted. A reset means that the whole grid was rebuilt, dataChanged that certain rows were
    // updated; the upper grid must show none of the first throughout the saves.
    QSignalSpy walletResets(gridWallets(&form)->model(), &QAbstractItemModel::modelReset);
    QSignalSpy walletChanges(gridWallets(&form)->model(), &QAbstractItemModel::dataChanged);
    QSignalSpy detailResets(gridMovements(&form)->model(), &QAbstractItemModel::modelReset);
    const QStringList coldRow = rowTexts(gridWallets(&form), 1);
    // Saved as the dialogs save: the window learns of it from the book.
    const auto save = [&dir](int type, const char* from, const char* to, double coins, double money) {
        TMovement m;
        m.move_type = type;
        m.move_datetime = 45400;
        m.move_wallet_output = QString::fromLatin1(from);
        m.move_wallet_input = QString::fromLatin1(to);
        // The same amount goes into both fields because the helper serves purchases and transfers
        // alike. In the transfer below as many coins arrive as are sent, so it carries no fee.
        m.move_input_cryptos = coins;
        m.move_output_cryptos = coins;
        m.move_cefi_output = money;
        dir.book().saveMovement(m);
    };

    // One coin for 120 takes Savings from 2.00 and 155 to 3.00 and 275. Cold Storage is the wallet
    // shown below, so the lower grid must not be refilled.
    save(TMovement::Buy, "", "AbC-Savings-Key", 1, 120);
    QCOMPARE(walletResets.count(), 0);
    QList<int> changedRows;
    for (const QList<QVariant>& args : walletChanges) {
        // The first argument of dataChanged is the top left cell of the changed area, and its row
        // is enough here. Comparing the list as a whole also rules out a row announced twice or a
        // wallet that was not reached.
        changedRows << args.at(0).toModelIndex().row();
    }
    QCOMPARE(changedRows, QList<int>({0, 3})); // Savings and the totals
    QCOMPARE(rowTexts(gridWallets(&form), 0).mid(0, 3),
             QStringList({QStringLiteral("Savings"), QStringLiteral("3.00"), QStringLiteral("275,00 €")}));
    QCOMPARE(rowTexts(gridWallets(&form), 1), coldRow);
    QCOMPARE(detailResets.count(), 0);
    QCOMPARE(gridMovements(&form)->model()->rowCount(), 1);

    // a transfer reaches its destination too
    walletChanges.clear();
    save(TMovement::Transfer, "AbC-Savings-Key", "xyz-trading", 0.5, 0);
    changedRows.clear();
    for (const QList<QVariant>& args : walletChanges) {
        changedRows << args.at(0).toModelIndex().row();
    }
    QCOMPARE(changedRows, QList<int>({0, 2, 3}));
    QCOMPARE(detailResets.count(), 0);

    // the wallet shown below
    save(TMovement::Buy, "", "COLD-btc-01", 0.25, 5000);
    // Any number of refills above zero is accepted. What matters is that the new purchase appears,
    // as the second line of Cold Storage.
    QVERIFY(detailResets.count() > 0);
    QCOMPARE(gridMovements(&form)->model()->rowCount(), 2);
    QCOMPARE(walletResets.count(), 0);

    // what a full refill shows
    const QList<QStringList> updated = allRows(gridWallets(&form));
    form.recomputeAndRefresh();
    QCOMPARE(allRows(gridWallets(&form)), updated);
    QCOMPARE(gridMovements(&form)->model()->rowCount(), 2);
}

void MainformTest::removingAFeeLineSaysTheWholeTransferGoes() {
    TGuiTestDir dir(euroConfig);
    loadFixture(dir.book());
    Tmainform form(dir.book());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    clickCell(gridWallets(&form), 0);
    clickCell(gridMovements(&form), 1); // "Pay Fee 0.01" of the transfer, movement 3
    TMessageBoxSpy boxes(QMessageBox::Yes);
    triggerRemove(&form);
    QCOMPARE(boxes.texts(),
             QStringList{QStringLiteral("Remove movement 3, \"Pay Fee 0.01\"?\n\nThis line is part of a "
                                        "transfer: the whole transfer goes, its fee, the coins sent "
                                        "and the coins received.")});
    // The fee, the coins sent and the coins received are one movement, so the count falls by one.
    // Trading Desk got its single line from that transfer and is left with no history.
    QCOMPARE(movementCount(dir.book()), 4);
    QCOMPARE(dir.book().history().List(QStringLiteral("xyz-trading")).Count(), 0);
}

void MainformTest::removeDoesNothingInTheFifoViewOrWithoutASelection() {
    TGuiTestDir dir(euroConfig);
    loadFixture(dir.book());
    Tmainform form(dir.book());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    clickCell(gridWallets(&form), 0);
    clickCell(gridMovements(&form), 0);
    clickButton(&form, "btnShowFifo");
    clickCell(gridMovements(&form), 0);
    // The menu entry is enabled in the FIFO view, so it is the handler that has to do nothing. A
    // lot shows a number in its Id column too, 1 for the first, and taking it for a movement id
    // would remove the wrong thing.
    QVERIFY(popupRemoveEnabled(&form));
    // Watches for a modal window for 200 ms and does nothing with it. The wait of 250 ms outlasts
    // the watch, so by the check below it has ended, and an unanswered watch means that no
    // question was asked.
    answerNextModal([](QWidget*) {}, 200);
    triggerRemove(&form);
    QTest::qWait(250);
    QVERIFY(!lastModalAnswered());
    QCOMPARE(movementCount(dir.book()), 5);

    // A line selected before the grid was emptied by a filter names no movement any more.
    clickButton(&form, "btnShowMoves");
    clickCell(gridMovements(&form), 2);
    // The filter hides every wallet, which empties the lower grid while one of its lines is still
    // the last one clicked. The removal must not act on that stale line.
    child<QLineEdit>(&form, "edit_filter_name")->setText(QStringLiteral("no such wallet"));
    QCOMPARE(gridMovements(&form)->model()->rowCount(), 0);
    answerNextModal([](QWidget*) {}, 200);
    triggerRemove(&form);
    QTest::qWait(250);
    QVERIFY(!lastModalAnswered());
    QCOMPARE(movementCount(dir.book()), 5);
}

void MainformTest::recomputeShowsTheLabelWhileItWorks() {
    TGuiTestDir dir(euroConfig);
    loadFixture(dir.book());
    Tmainform form(dir.book());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    clickCell(gridWallets(&form), 0);
    // Deletes the history lines behind the back of the form. The five lines found at the end can
    // then only come from the replay that follows the settings window, not from those loadFixture
    // wrote.
    dir.book().db().execSQL(QStringLiteral("delete from walletshistory"));

    bool seen = false;
    bool gridsHidden = false;
    clickSettings(&form, [&] {
        // runs during the replay, which repaints the window
        QTimer::singleShot(0, &form, [&] {
            seen = true;
            gridsHidden = gridWallets(&form)->isHidden() && gridMovements(&form)->isHidden();
        });
    });
    // Checked first, because gridsHidden also stays false when the timer never ran. A failure here
    // says that the replay did not process events, one on gridsHidden that the grids stayed
    // visible.
    QVERIFY(seen);
    QVERIFY(gridsHidden);
    QVERIFY(!gridWallets(&form)->isHidden());
    QVERIFY(!gridMovements(&form)->isHidden());
    QCOMPARE(gridMovements(&form)->model()->rowCount(), 5);
}

// Hiding the grids during the replay takes the focus from them; it comes back.
void MainformTest::theFocusComesBackAfterARecompute() {
    TGuiTestDir dir(euroConfig);
    loadFixture(dir.book());
    Tmainform form(dir.book());
    form.show();
    // Waits for the window to be active and not merely exposed: QApplication::focusWidget()
    // returns null while no window of the program has the focus.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    for (QWidget* w :
         {static_cast<QWidget*>(gridMovements(&form)), static_cast<QWidget*>(gridWallets(&form))}) {
        w->setFocus();
        form.recomputeAndRefresh();
        QCOMPARE(QApplication::focusWidget(), w);
    }
}

void MainformTest::failedRecomputeLeavesTheGridsHidden() {
    TGuiTestDir dir(euroConfig);
    loadFixture(dir.book());
    Tmainform form(dir.book());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // With the table gone the replay has nowhere to write and must fail, while the window itself
    // is already built and filled.
    dir.book().db().execSQL(QStringLiteral("drop table walletshistory"));

    TMessageBoxSpy boxes;
    clickSettings(&form);
    QCOMPARE(boxes.errors().size(), 1);
    QVERIFY2(boxes.errors().first().contains(QStringLiteral("walletshistory")),
             qPrintable(boxes.texts().join(u'|')));
    // After a failure the grids stay hidden and the label stays up, so that figures from before
    // the failed replay are not taken for current ones. The next replay that succeeds brings the
    // grids back.
    QVERIFY(gridWallets(&form)->isHidden());
    QVERIFY(gridMovements(&form)->isHidden());
    QVERIFY(child<QLabel>(&form, "Label1")->isVisible());
    // The failed replay changed nothing.
    QCOMPARE(dir.book().fifo().ListWallet(QStringLiteral("AbC-Savings-Key")).Count(), 2);

    for (const QString& statement : TDatabaseConnector::schemaStatements()) {
        // Creates the missing table again from the program's own schema. The word TABLE with the
        // quoted name selects the statement that creates it and passes over others that may
        // mention the name.
        if (statement.contains(QStringLiteral("TABLE \"walletshistory\""))) {
            dir.book().db().execSQL(statement);
        }
    }
    clickSettings(&form);
    QVERIFY(!gridWallets(&form)->isHidden());
    QVERIFY(!gridMovements(&form)->isHidden());
    // The recreated table was empty, so five lines for Savings show that the second replay wrote
    // the history afresh.
    QCOMPARE(dir.book().history().List(QStringLiteral("AbC-Savings-Key")).Count(), 5);
}

void MainformTest::databaseErrorInAHandlerIsShownAndTheProgramGoesOn() {
    TGuiTestDir dir(euroConfig);
    loadFixture(dir.book());
    Tmainform form(dir.book());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    dir.book().db().execSQL(QStringLiteral("drop table walletshistory"));

    TMessageBoxSpy boxes;
    // Choosing the wallet reads its history lines, and that read fails in the click handler. The
    // error must appear once in a message box and the lower grid stay empty, with the test still
    // running afterwards.
    clickCell(gridWallets(&form), 0);
    QCOMPARE(boxes.errors().size(), 1);
    QVERIFY2(boxes.errors().first().contains(QStringLiteral("no such table")),
             qPrintable(boxes.texts().join(u'|')));
    QCOMPARE(gridMovements(&form)->model()->rowCount(), 0);

    // The window still works.
    clickButton(&form, "btnShowFifo");
    QCOMPARE(gridMovements(&form)->model()->rowCount(), 2);
    child<QLineEdit>(&form, "edit_filter_pk")->setText(QStringLiteral("cold"));
    QCOMPARE(gridWallets(&form)->model()->rowCount(), 2);
}

void MainformTest::doubleClickInTheFifoViewDoesNothing() {
    TGuiTestDir dir(euroConfig);
    loadFixture(dir.book());
    Tmainform form(dir.book());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    clickCell(gridWallets(&form), 0);
    clickButton(&form, "btnShowFifo");
    QTableView* grid = gridMovements(&form);
    // A double click that opened an editor would be caught by this watch of 200 ms. The wait below
    // lasts longer, so a window that opens a little late is noticed too.
    answerNextModal([](QWidget*) {}, 200);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {},
                       grid->visualRect(grid->model()->index(0, 0)).center());
    QTest::qWait(250);
    QVERIFY(!lastModalAnswered());
    QCOMPARE(grid->model()->rowCount(), 2);
}

void MainformTest::modelsPassTheModelTester() {
    TGuiTestDir dir(euroConfig);
    loadFixture(dir.book());

    TWalletGridModel wallets;
    // The tester follows the signals of the model and checks its rules at every change, so the
    // calls below are tests even where no comparison follows. Failures are reported as failures of
    // this test.
    QAbstractItemModelTester walletTester(&wallets, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(wallets.rowCount(), 0);
    TWalletSummary summary;
    // The two lines differ in whether they have a price. The first has none and must show dashes,
    // not the zeros stored beside it; the second has 2 coins with a book value of 150, worth 200,
    // a profit of 50.
    summary.lines.push_back(
        {QStringLiteral("K"), QStringLiteral("a"), QStringLiteral("BTC"), 1, 1, false, 0, 0, 0});
    summary.lines.push_back(
        {QStringLiteral("L"), QStringLiteral("b"), QStringLiteral("TST"), 2, 150, true, 100, 200, 50});
    summary.totalValue = 151;
    summary.totalMarketValue = 200;
    summary.totalProfit = 50;
    wallets.setSummary(summary, QStringLiteral(" $"));
    QCOMPARE(wallets.rowCount(), 3);
    QCOMPARE(wallets.cell(0, 6), QStringLiteral("K"));
    QCOMPARE(wallets.cell(0, 5), QStringLiteral("---- $"));
    QCOMPARE(wallets.cell(1, 1), QStringLiteral("2.00"));
    QCOMPARE(wallets.cell(1, 5), QStringLiteral("50,00 $"));
    QCOMPARE(wallets.cell(2, 2), QStringLiteral("151,00 $"));
    // The totals have no price of their own, so that cell is empty. The three comparisons after it
    // ask for a row past the totals and a column past the last one: cell() has to answer with an
    // empty text and not read out of range.
    QCOMPARE(wallets.cell(2, 3), QString());
    QCOMPARE(wallets.cell(3, 0), QString());
    QCOMPARE(wallets.cell(0, 7), QString());
    wallets.clear();
    QCOMPARE(wallets.rowCount(), 0);

    TDetailGridModel detail;
    QAbstractItemModelTester detailTester(&detail, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(detail.columnCount(), 6);
    detail.setHistory(dir.book().history().List(QStringLiteral("AbC-Savings-Key")), QStringLiteral(" €"));
    QCOMPARE(detail.rowCount(), 5);
    QCOMPARE(detail.headerData(5, Qt::Horizontal).toString(), QStringLiteral("Id"));
    QCOMPARE(detail.cell(4, 5), QStringLiteral("5"));
    QCOMPARE(detail.cell(5, 0), QString());
    // At a price of 3 the second lot, 1.00 coin bought for 80, is worth 3, so its profit is -77.
    // The first lot would give 3 - 75 = -72, so the value also shows that the right lot is read.
    detail.setLots({dir.book().fifo().ListWallet(QStringLiteral("AbC-Savings-Key")), 3.0, true},
                   QStringLiteral(" $"));
    QCOMPARE(detail.rowCount(), 2);
    QCOMPARE(detail.cell(1, 5), QStringLiteral("-77,00  $"));
    // The price is marked as unknown, so the market value becomes dashes. The buy fee is known
    // without a price and still reads 0,00.
    detail.setLots({dir.book().fifo().ListWallet(QStringLiteral("AbC-Savings-Key")), 0, false},
                   QStringLiteral(" $"));
    QCOMPARE(detail.cell(1, 4), QStringLiteral("----  $"));
    QCOMPARE(detail.cell(1, 3), QStringLiteral("0,00  $"));
    QCOMPARE(detail.headerData(4, Qt::Horizontal).toString(), QStringLiteral("Market price"));
    detail.clear(TDetailGridModel::TView::Movements);
    QCOMPARE(detail.rowCount(), 0);
    // After clear() there is no row 0, so the index is invalid and data() has to return an empty
    // QVariant.
    QCOMPARE(detail.data(detail.index(0, 0)), QVariant());
}

void MainformTest::aCurrencySwitchReplaysAtStart() {
    TGuiTestDir dir(euroConfig);
    loadFixture(dir.book());
    // The fixture was replayed in euros, so the stored text ends with that sign. This is the
    // starting point: without it the test could pass with no replay at the start.
    QVERIFY(
        dir.book().history().List(QStringLiteral("AbC-Savings-Key")).Get(0)->hist_description.endsWith(u'€'));
    QFile config(QStringLiteral("config.cfg"));
    QVERIFY(config.open(QIODevice::WriteOnly));
    config.write(dollarConfig);
    config.close();
    // The settings already read would otherwise stay in use. The file is closed first, so that its
    // whole text is written when the settings are read again.
    resetConfig();

    Tmainform form(dir.book());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(!gridWallets(&form)->isHidden());
    clickCell(gridWallets(&form), 0);
    // The text of both grids is gathered into one string, so a single check finds a euro sign in
    // any cell, and a failure prints everything that was shown.
    QString grids;
    for (QTableView* grid : {gridWallets(&form), gridMovements(&form)}) {
        for (const QStringList& row : allRows(grid)) {
            grids += row.join(u'|') + u'\n';
        }
    }
    QVERIFY2(!grids.contains(u'€'), qPrintable(grids));
    QCOMPARE(rowTexts(gridMovements(&form), 0).at(1), QStringLiteral("Buy 2.00 coins by 150,00 $"));
}

void MainformTest::fitsTheAvailableScreen_data() {
    QTest::addColumn<QRect>("available");
    QTest::addColumn<bool>("maximized");
    // The design is 1555 wide and does not fit 1366, so the window is maximized. The other two
    // have room for it with a usual frame, 1563 x 848; the last one starts at x = 1920, which
    // catches a position worked out from 0.
    QTest::newRow("1366 x 768 less a panel") << QRect(0, 0, 1366, 740) << true;
    QTest::newRow("1920 x 1080 less a panel") << QRect(0, 28, 1920, 1052) << false;
    QTest::newRow("second screen") << QRect(1920, 0, 1600, 900) << false;
}

void MainformTest::fitsTheAvailableScreen() {
    QFETCH(QRect, available);
    QFETCH(bool, maximized);
    TGuiTestDir dir(euroConfig);
    Tmainform form(dir.book());
    fitToScreen(&form, available);
    QCOMPARE(form.isMaximized(), maximized);
    // Before it is shown the window has no frame yet: room is kept for a usual one, title bar
    // included, and the whole lies on the screen.
    const QRect framed(form.pos(), form.size() + QSize(8, 36));
    QVERIFY(available.contains(framed));
    if (!maximized) {
        QCOMPARE(form.size(), QSize(1555, 812));
        // The centre is that of the window with its frame. Integer halves may round either way, so
        // a difference of one pixel is allowed.
        QVERIFY(qAbs(framed.center().x() - available.center().x()) <= 1);
        QVERIFY(qAbs(framed.center().y() - available.center().y()) <= 1);
    }
}

void MainformTest::gridsAndFiltersFollowASmallWindow() {
    TGuiTestDir dir(euroConfig);
    loadFixture(dir.book());
    Tmainform form(dir.book());
    form.show();
    form.resize(1366, 700);
    QSplitter* splitter = child<QSplitter>(&form, "Splitter1");
    QTRY_COMPARE(splitter->height(), 700 - 132);
    // Below the design's height the two grids share it as the design does.
    const int shared = 700 - 132 - 5;
    // 675 is the 395 of the wallets plus the 280 of the lower panel in the design. Here 563 is
    // shared, so the wallets get 563 x 395 / 675 = 329, rounded down. The lower panel keeps 234,
    // and its grid 234 - 48 = 186, above the 150 asked for.
    QCOMPARE(child<QWidget>(&form, "Panel3")->height(), shared * 395 / 675);
    QVERIFY(gridMovements(&form)->height() > 150);
    QCOMPARE(gridWallets(&form)->height(), child<QWidget>(&form, "Panel3")->height());
    // The key filter ends inside the window, above the grid's key column.
    QCOMPARE(child<QLineEdit>(&form, "edit_filter_pk")->geometry(), QRect(892, 99, 1366 - 39 - 892, 33));
    QLabel* label = child<QLabel>(&form, "Label1");
    QVERIFY(label->width() >= label->sizeHint().width());
    QVERIFY(child<QWidget>(&form, "Panel3")->rect().contains(label->geometry()));

    // The user's split is kept, the lower grid growing with the window.
    splitter->setSizes({200, shared - 200});
    // setSizes() moves the handle without the signal that a drag by the user sends, so the test
    // sends it. The window takes the split as the user's choice from that signal and then stops
    // sharing the height by the design.
    Q_EMIT splitter->splitterMoved(200, 1);
    form.resize(1366, 900);
    // At 900 high the wallets keep the 200 chosen and the lower panel takes the rest, 563. Shared
    // by the design again, the wallets would get well over 200.
    QTRY_COMPARE(child<QWidget>(&form, "Panel2")->height(), 900 - 132 - 5 - 200);
    QCOMPARE(child<QWidget>(&form, "Panel3")->height(), 200);

    // Narrower still, the key filter moves left and stays whole.
    form.resize(900, 600);
    QTRY_COMPARE(child<QWidget>(&form, "Panel1")->width(), 900);
    const QRect filter = child<QLineEdit>(&form, "edit_filter_pk")->geometry();
    QVERIFY(filter.right() < 900);
    QVERIFY(filter.left() > child<QLineEdit>(&form, "edit_filter_name")->geometry().right());
}

void MainformTest::topButtonsWorkFromTheKeyboard() {
    TGuiTestDir dir(euroConfig);
    Tmainform form(dir.book());
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    const struct {
        const char* name;
        const char* tooltip;
    } buttons[] = {{"MetroButton3", "Wallets (Alt+W)"},     {"MetroButton2", "Cryptos (Alt+C)"},
                   {"MetroButton1", "Movements (Alt+M)"},   {"MetroButton4", "Settings (Alt+S)"},
                   {"MetroButton5", "Report (Alt+R)"},      {"MetroButton6", "Taxes (Alt+T)"},
                   {"btnImportExchange", "Import (Alt+I)"}, {"btnValueChart", "Value over time (Alt+V)"}};
    for (const auto& b : buttons) {
        TMetroButton* button = child<TMetroButton>(&form, b.name);
        QCOMPARE(button->toolTip(), QString::fromLatin1(b.tooltip));
        QVERIFY(button->focusPolicy() & Qt::TabFocus);
    }
    // The keyboard starts in the wallets; Tab goes on in reading order and comes round.
    QCOMPARE(QApplication::focusWidget(), gridWallets(&form));
    // The order has 16 stops and the last must be the wallets grid, where the walk began, which
    // proves that Tab closes the circle. Each key goes to the widget that has the focus at that
    // moment, so a stop missing or out of place shifts the list.
    QStringList order;
    for (int i = 0; i < 16; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order << QApplication::focusWidget()->objectName();
    }
    // Undo and Redo take no focus while there is nothing to undo or redo
    QCOMPARE(order, QStringLiteral(
                        "btnShowMoves btnShowFifo gridMovements MetroButton3 MetroButton2 MetroButton1 "
                        "MetroButton4 MetroButton5 MetroButton6 btnImportExchange btnValueChart btnChanges "
                        "edit_filter_name btnRefreshPrices "
                        "edit_filter_pk gridWallets")
                        .split(u' '));

    // Enter on a focused button opens its window, and so does Alt with its letter.
    QString opened;
    TMetroButton* report = child<TMetroButton>(&form, "MetroButton5");
    report->setFocus();
    answerNextModal([&](QWidget* w) { opened = QString::fromLatin1(w->metaObject()->className()); });
    QTest::keyClick(report, Qt::Key_Return);
    QVERIFY(lastModalAnswered());
    QCOMPARE(opened, QStringLiteral("TfReports"));
    form.activateWindow(); // the offscreen platform gives the activation back to no window
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(&form));
    answerNextModal([&](QWidget* w) { opened = QString::fromLatin1(w->metaObject()->className()); });
    // The focus is no longer on the Cryptos button, so it is the shortcut that opens the window.
    // The check retries because the window may open from the event loop after the key has been
    // handled.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::AltModifier);
    QTRY_VERIFY(lastModalAnswered());
    QCOMPARE(opened, QStringLiteral("Tfcryptomanager"));
}

// The pointer leaves the button while the window it opened is open; the toolkit does not
// say so. Closed, the window leaves no button lit.
void MainformTest::aTopButtonIsNotLeftLitWhenItsWindowCloses() {
    TGuiTestDir dir(euroConfig);
    Tmainform form(dir.book());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const char* names[] = {"MetroButton2", "MetroButton5", "MetroButton1", "MetroButton4"};
    for (const char* name : names) {
        TMetroButton* button = child<TMetroButton>(&form, name);
        // Puts the pointer on the button first, so that it is lit as it would be for a user about
        // to click. Without this it might never light up and the test would prove nothing.
        QTest::mouseMove(button, button->rect().center());
        // The pointer goes to the window, which closes after.
        answerNextModal(
            [&](QWidget* window) { QCursor::setPos(window->mapToGlobal(window->rect().center())); });
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        QVERIFY2(lastModalAnswered(), name);
        QCOMPARE(button->mouseState(), 0);
        QCOMPARE(button->surfaceColor(), button->MetroColorNormal());
    }
    // A second pass over all four: opening a later window must not light again a button that was
    // already checked.
    for (const char* name : names) {
        QCOMPARE(child<TMetroButton>(&form, name)->mouseState(), 0);
    }
}

void MainformTest::enterEditsAndDeleteRemovesInTheLowerGrid() {
    TGuiTestDir dir(euroConfig);
    loadFixture(dir.book());
    Tmainform form(dir.book());
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    clickCell(gridWallets(&form), 0);
    QTableView* grid = gridMovements(&form);
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Down); // the first line: the purchase, movement 1
    QTest::keyClick(grid, Qt::Key_Down);
    QTest::keyClick(grid, Qt::Key_Down);
    QTest::keyClick(grid, Qt::Key_Down); // the sale, movement 4
    QString opened;
    int moveId = 0;
    // Reads the class and the movement number while the editor is open, since afterwards it may no
    // longer exist. The class shows that a sale opens its own kind of editor, the number that the
    // current line was used and not the first.
    answerNextModal([&](QWidget* w) {
        opened = QString::fromLatin1(w->metaObject()->className());
        moveId = qobject_cast<TMovementDialog*>(w)->editMoveId;
    });
    QTest::keyClick(grid, Qt::Key_Return);
    QVERIFY(lastModalAnswered());
    QCOMPARE(opened, QStringLiteral("Tfshellcryptos"));
    QCOMPARE(moveId, 4);

    TMessageBoxSpy boxes(QMessageBox::Yes);
    // The editor was closed without a change and the current line must still be the sale, so
    // Delete asks about movement 4 with no new selection.
    QTest::keyClick(grid, Qt::Key_Delete);
    QCOMPARE(boxes.texts().size(), 1);
    QVERIFY(boxes.texts().first().startsWith(QStringLiteral("Remove movement 4,")));
    QCOMPARE(movementCount(dir.book()), 4);
}

void MainformTest::journalDescriptionsInTheInterfaceWords_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("translated"); // with every text in brackets
    const struct {
        const char* stored;
        const char* translated;
    } rows[] = {
        {"add movement 412", "[add movement 412]"},
        {"edit movement 9", "[edit movement 9]"},
        {"add movements 7, 8", "[add movements 7, 8]"},
        {"edit movements 7, 8, 10", "[edit movements 7, 8, 10]"},
        {"remove movement 3", "[remove movement 3]"},
        {"add coin ZEC", "[add coin ZEC]"},
        {"edit coin B%1C", "[edit coin B%1C]"}, // what the user typed is no placeholder
        {"take market prices of coin ETH", "[take market prices of coin ETH]"},
        {"stop market prices of coin ETH", "[stop market prices of coin ETH]"},
        {"add wallet bc1 with blanks", "[add wallet bc1 with blanks]"},
        {"edit wallet 0xeth", "[edit wallet 0xeth]"},
        {"remove wallet t1-zcash", "[remove wallet t1-zcash]"},
        {"import data from saved", "[import data from saved]"},
        {"import 12 exchange rows", "[import 12 exchange rows]"},
        {"restore backup myfile-20240501-daily.sql3", "[restore backup myfile-20240501-daily.sql3]"},
        {"clear database", "[clear database]"},
        {"change tax settings", "[change tax settings]"},
        // not a form the program writes: shown as stored
        {"add movement twelve", "add movement twelve"},
        {"clear database now", "clear database now"},
        {"", ""},
    };
    // The stored text is also the name of the row, so a failure says at once which description
    // broke. Both texts are read as UTF-8.
    for (const auto& row : rows) {
        QTest::newRow(row.stored) << QString::fromUtf8(row.stored) << QString::fromUtf8(row.translated);
    }
}

void MainformTest::journalDescriptionsInTheInterfaceWords() {
    QFETCH(QString, stored);
    QFETCH(QString, translated);
    // Compared before the marking translator exists, because it takes effect as soon as it is
    // created. The same call is then repeated with it in place, so a row checks both languages.
    QCOMPARE(journalDescriptionText(stored), stored); // English: as stored, byte for byte
    const TMarkingTranslator marking({QStringLiteral("JournalDescription")});
    QCOMPARE(journalDescriptionText(stored), translated);
}

// Every change the books make is named on the buttons in the interface's words, while the journal
// keeps its English description.
void MainformTest::theUndoButtonsNameEveryChangeInTheInterfaceWords() {
    TGuiTestDir dir(euroConfig);
    TBook& book = dir.book();
    // Created before the form, so that the first texts of the buttons are already marked. The two
    // contexts put brackets at two levels: those of JournalDescription around the description,
    // those of Tmainform around the whole caption.
    const TMarkingTranslator marking({QStringLiteral("JournalDescription"), QStringLiteral("Tmainform")});
    Tmainform form(book);
    form.show();
    auto* undo = child<QPushButton>(&form, "btnUndo");
    auto* redo = child<QPushButton>(&form, "btnRedo");
    QCOMPARE(undo->text(), QStringLiteral("[Nothing to undo]"));
    QCOMPARE(redo->text(), QStringLiteral("[Nothing to redo]"));

    TCrypto coin;
    coin.crypto_name = QStringLiteral("Testcoin");
    coin.crypto_short = QStringLiteral("T%1C"); // what the user typed is no placeholder
    TWallet wallet;
    wallet.wallet_pk = QStringLiteral("t1 zcash");
    wallet.wallet_name = QStringLiteral("Shielded");
    // wallet is captured by reference, so a movement takes the key as it stands when the lambda is
    // called. The amounts are the least a purchase needs here: one coin for 10.
    const auto buy = [&wallet](double day) {
        TMovement m;
        m.move_type = TMovement::Buy;
        m.move_datetime = day;
        m.move_wallet_input = wallet.wallet_pk;
        m.move_input_cryptos = 1;
        m.move_cefi_output = 10;
        return m;
    };
    int id = 0;
    // The changes run in the order listed and lean on one another: the first stores the coin id
    // the wallet needs, the wallet receives the movements, and "add movement 1" stores the id that
    // is edited and removed later. Moving an entry would also change the movement numbers in the
    // descriptions.
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"add coin T%1C", [&] { coin.crypto_id = book.saveCrypto(coin); }},
        {"edit coin T%1C",
         [&] {
             coin.crypto_name = QStringLiteral("Testcoin Two");
             book.saveCrypto(coin);
         }},
        {"stop market prices of coin T%1C", [&] { book.setCryptoUseSync(coin.crypto_id, false); }},
        {"add wallet t1 zcash",
         [&] {
             wallet.wallet_crypto = coin.crypto_id;
             book.saveWallet(wallet);
         }},
        {"edit wallet t1 zcash",
         [&] {
             wallet.wallet_name = QStringLiteral("Shielded Two");
             book.saveWallet(wallet, wallet.wallet_pk);
         }},
        {"add movement 1", [&] { id = book.saveMovement(buy(45000)); }},
        {"add movements 2, 3",
         [&] {
             book.saveMovements({buy(45001), buy(45002)});
         }},
        {"edit movement 1",
         [&] {
             TMovement m = book.movements().Load(id);
             m.move_input_cryptos = 2;
             book.saveMovement(m);
         }},
        {"remove movement 1", [&] { book.removeMovement(id); }},
        {"change tax settings",
         [&] {
             TTaxSettings settings = book.taxSettings();
             settings.otherGains[2024] = 100;
             book.setTaxSettings(settings);
         }},
        {"import data from saved",
         [&] {
             // The export is there to give the import something to read. It must not add a journal
             // entry of its own: the next undo has to be the import.
             book.exportFiles(QStringLiteral("saved"));
             book.importFiles(QStringLiteral("saved"));
         }},
        {"clear database", [&] { book.clear(); }},
    };
    for (const auto& [description, change] : changes) {
        change();
        const QString stored = QString::fromUtf8(description);
        QCOMPARE(book.nextUndo()->description, stored);
        // The inner arg() fills in the description and the outer one puts the result in the
        // caption. Text already inserted is not searched again by the same call, so "T%1C" comes
        // through whole: "[Undo: [add coin T%1C]]".
        QCOMPARE(undo->text(), QStringLiteral("[Undo: %1]").arg(QStringLiteral("[%1]").arg(stored)));
    }
    // Undoing the clearing moves it to the other button, so Redo must now name it. The tooltip
    // repeats the caption and adds the shortcut.
    book.undo();
    QCOMPARE(redo->text(), QStringLiteral("[Redo: %1]").arg(QStringLiteral("[clear database]")));
    QCOMPARE(redo->toolTip(), redo->text() + QStringLiteral(" (Ctrl+Shift+Z)"));
}

// The Spanish interface speaks Spanish, its history lines too, and writes amounts of coins with
// its decimal comma in both grids; money has its own form (formatLocalMoney) in every language.
void MainformTest::inSpanishTheGridsSpeakSpanishWithTheDecimalComma() {
    TGuiTestDir dir(euroConfig);
    loadFixture(dir.book());
    // Installed after the fixture has been replayed in English, so the Spanish lines below cannot
    // simply be the text stored by that replay.
    installLanguage(TLanguage::Spanish);
    // The language holds for the whole process. The guard puts English back on every way out, a
    // failed comparison included, as that returns from the middle of the function.
    const auto english = qScopeGuard([] { installLanguage(TLanguage::English); });
    Tmainform form(dir.book());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QStringList balances = {QStringLiteral("2,00"), QStringLiteral("0,50"), QStringLiteral("0,50"),
                                  QString()};
    for (int row = 0; row < balances.size(); ++row) {
        // value() gives an empty string where the column is missing, while at() would stop the
        // program. The last entry of balances is the blank cell of the totals row.
        QCOMPARE(rowTexts(gridWallets(&form), row).value(TWalletGridModel::colBalance), balances.at(row));
    }
    QCOMPARE(gridWallets(&form)->model()->headerData(TWalletGridModel::colBalance, Qt::Horizontal).toString(),
             QStringLiteral("Saldo"));
    clickCell(gridWallets(&form), 0, 3);
    QTableView* grid = gridMovements(&form);
    QCOMPARE(rowTexts(grid, 0).value(1), QStringLiteral("Compra de 2,00 monedas por 150,00 €"));
    QCOMPARE(rowTexts(grid, 3).value(1),
             QStringLiteral("Venta de 0,49 (valor: 36,75 €) por 60,00 € (beneficio: "
                            "23,25 €), comisión: 0,50  €"));
    QStringList amounts;
    for (const QStringList& row : allRows(grid)) {
        // Joins amount, balance and value of each line, so one comparison covers both forms: the
        // coins follow the language, as in "2,00", and the money reads as it does in English, as
        // in "150,00 €".
        amounts << row.value(2) + QLatin1Char(' ') + row.value(3) + QLatin1Char(' ') + row.value(4);
    }
    QCOMPARE(amounts,
             QStringList({QStringLiteral("2,00 2,00 150,00 €"), QStringLiteral("-0,01 1,99 149,25 €"),
                          QStringLiteral("-0,50 1,49 111,75 €"), QStringLiteral("-0,49 1,00 75,00 €"),
                          QStringLiteral("1,00 2,00 155,00 €")}));
    clickButton(&form, "btnShowFifo");
    QCOMPARE(rowTexts(grid, 0).value(1), QStringLiteral("1,00"));
    QCOMPARE(rowTexts(grid, 1).value(1), QStringLiteral("1,00"));
}

// Supplies main() with a QApplication, which widgets need, and runs the slots of the class. The
// include after it is needed because a class with Q_OBJECT is defined in this source file and not
// in a header.
QTEST_MAIN(MainformTest)
#include "tst_mainform.moc"
