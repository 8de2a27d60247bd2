/*
 * Checks how market prices reach the user: in the main window's wallet grid and status line, the
 * coin manager, the hint of the buy and sell dialogs, and the value chart. init() starts a local
 * price server for each test, and config() gives its address to the program. The test's handler
 * answers with recorded exchange replies; the test then reads the widgets and counts the requests
 * that arrived. Data, config and handler have to be ready before the main window is shown, because
 * it asks for prices as it starts.
 */
#include "../core/priceservice.h"

#include "app/datetime.h"
#include "app/mainform.h"
#include "dialogs/buycrypto.h"
#include "dialogs/cryptomanager.h"
#include "dialogs/shellcryptos.h"
#include "helpers/guitest.h"
#include "prices/download.h"
#include "prices/priceservice.h"
#include "prices/pricestore.h"
#include "reports/valuechart.h"
#include "widgets/metrobutton.h"

#include <QAbstractSeries>
#include <QChart>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QtTest>

using namespace std::chrono_literals;

namespace {

// Wraps a body as an answer with status 200. A delay in milliseconds holds the answer back, which
// leaves a test time to look at a window that is still waiting.
TTestPriceService::TAnswer ok(const QByteArray& body, int delayMs = 0) {
    return {200, body, {}, false, delayMs};
}

// Cuts the query off a request target, so that "/0/public/Ticker?pair=x" is compared as
// "/0/public/Ticker". A target without a question mark comes back whole.
QByteArray path(const QByteArray& target) {
    return target.indexOf('?') < 0 ? target : target.left(target.indexOf('?'));
}

// One wallet of the seeded Bitcoin (coin 1) holding 2 coins bought for 80000 on the day given.
void bitcoinWallet(TBook& book, QDate bought = QDate(2024, 2, 26)) {
    TWallet wallet;
    wallet.wallet_pk = QStringLiteral("bc1-savings");
    wallet.wallet_name = QStringLiteral("Savings");
    wallet.wallet_crypto = 1;
    book.wallets().Save(wallet);
    TMovement buy;
    buy.SetTypeCode(TMovement::Buy);
    buy.move_wallet_input = wallet.wallet_pk;
    buy.move_datetime = dateTimeToDayCount(QDateTime(bought, QTime(10, 0)));
    buy.move_cefi_output = 80000;
    buy.move_input_cryptos = 2;
    book.movements().Save(buy);
    book.recompute();
}

// Reads the model behind the grid, so nothing depends on what is painted. A role without data
// turns into an empty string, which is how the tests see that a tooltip is absent.
QString cell(QWidget* form, int row, int column, int role = Qt::DisplayRole) {
    const QAbstractItemModel* m = child<QTableView>(form, "gridWallets")->model();
    return m->data(m->index(row, column), role).toString();
}

// Columns of gridWallets, counted from 0; the profit stands in column 5. With one wallet, row 0 is
// the wallet and row 1 the totals.
constexpr int colMarketPrice = 3;
constexpr int colMarketValue = 4;

} // namespace

class PricesTest : public QObject {
    Q_OBJECT

private:
    // Points the program at the local server. It reads server_, so it can be called only after
    // init() has made one; further config lines passed in follow the address.
    QByteArray config(const QByteArray& more = {}) const {
        return "marketDataUrl=" + server_->baseUrl().toUtf8() + "\n" + more;
    }
    std::unique_ptr<TTestPriceService> server_;

private Q_SLOTS:
    void init() {
        server_ = std::make_unique<TTestPriceService>();
        QVERIFY(server_->listening());
        setDownloadSettings({TTestPriceService::trustingConfiguration(), 5s});
        Tmainform::aboutBoxAtStart = false;
    }
    // Qt runs this after a failed test as well, so a clock fixed by one test, or download settings
    // meant for its server, do not reach the next one.
    void cleanup() {
        setClock({});
        setDownloadSettings({});
        server_.reset();
    }

    // A fresh database with one wallet of the seeded Bitcoin shows its price from the
    // (local) Kraken service, and the window never waits for it.
    void seededBitcoinGetsItsPriceWithoutFreezingTheWindow() {
        TGuiTestDir dir(config());
        bitcoinWallet(dir.book());
        server_->setHandler([](const QByteArray& target) -> std::optional<TTestPriceService::TAnswer> {
            if (path(target) == "/0/public/Ticker") {
                // One second of delay keeps the refresh unfinished while the checks below look at
                // the empty price; QTRY_COMPARE then waits up to 5 s for the answer.
                return ok(TTestPriceService::recorded("kraken_ticker.json"), 1000);
            }
            return std::nullopt;
        });
        Tmainform form(dir.book());
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // The window is up before the answer: the coin never had a price, so it shows none.
        QCOMPARE(cell(&form, 0, colMarketPrice), QStringLiteral("---- \u20AC"));
        QCOMPARE(cell(&form, 0, colMarketPrice, Qt::ToolTipRole), QString());
        auto* status = child<QLabel>(&form, "lblPriceStatus");
        QCOMPARE(status->text(), QStringLiteral("Updating prices..."));

        QTRY_COMPARE(cell(&form, 0, colMarketPrice), QStringLiteral("61.234,50 \u20AC"));
        // 2 coins at 61234.50 make 122469.00; less the 80000 paid, the profit is 42469.00.
        QCOMPARE(cell(&form, 0, colMarketValue), QStringLiteral("122.469,00 \u20AC"));
        QCOMPARE(cell(&form, 0, 5), QStringLiteral("42.469,00 \u20AC"));               // profit
        QCOMPARE(cell(&form, 1, colMarketValue), QStringLiteral("122.469,00 \u20AC")); // totals
        QVERIFY(cell(&form, 0, colMarketPrice, Qt::ToolTipRole)
                    .startsWith(QStringLiteral("Price from kraken, ")));
        // An invalid QVariant means that the model sets no colour of its own for a fresh price,
        // whereas a stale one is grey.
        QCOMPARE(child<QTableView>(&form, "gridWallets")
                     ->model()
                     ->data(child<QTableView>(&form, "gridWallets")->model()->index(0, colMarketPrice),
                            Qt::ForegroundRole),
                 QVariant());
        QTRY_VERIFY(status->text().startsWith(QStringLiteral("Prices updated ")));
        // The clock is not fixed in this test, so the time is unknown; comparing lengths checks
        // that five characters, as in 14:32, follow the prefix.
        QCOMPARE(status->text().size(), QStringLiteral("Prices updated 14:32").size());
        QCOMPARE(server_->requests().size(), 1);
    }

    void onlyTheStartTheButtonAndF5Ask() {
        TGuiTestDir dir(config());
        bitcoinWallet(dir.book());
        server_->setHandler([](const QByteArray&) {
            return std::optional(ok(TTestPriceService::recorded("kraken_ticker.json")));
        });
        Tmainform form(dir.book());
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTRY_COMPARE(server_->requests().size(), 1);
        QTRY_VERIFY(
            child<QLabel>(&form, "lblPriceStatus")->text().startsWith(QStringLiteral("Prices updated")));

        // Filter keystrokes refill the grid from what is stored.
        auto* filter = child<QLineEdit>(&form, "edit_filter_name");
        QTest::keyClicks(filter, QStringLiteral("sav"));
        QTest::keyClick(filter, Qt::Key_Backspace);
        form.refreshWallets();
        // A request sent by mistake would need some time to arrive, so the count is read after a
        // pause and not at once.
        QTest::qWait(200);
        QCOMPARE(server_->requests().size(), 1);
        QCOMPARE(cell(&form, 0, colMarketPrice), QStringLiteral("61.234,50 \u20AC"));

        // The interval has not passed, but an explicit refresh asks anyway.
        QTest::keyClick(&form, Qt::Key_F5);
        QTRY_COMPARE(server_->requests().size(), 2);
        QTRY_VERIFY(
            child<QLabel>(&form, "lblPriceStatus")->text().startsWith(QStringLiteral("Prices updated")));
        child<QPushButton>(&form, "btnRefreshPrices")->click();
        QTRY_COMPARE(server_->requests().size(), 3);
    }

    void failedRefreshKeepsTheStalePriceGreyWithItsAgeAndSource() {
        TGuiTestDir dir(config());
        bitcoinWallet(dir.book());
        // The stored price is 2.25 days old, which the tooltip shows in whole days as 2 d. The
        // grid falls back on it: 2 coins at 50000 give 100000.
        StorePrice(dir.book().db(), {QStringLiteral("BTC"), euro}, 50000, nowDayCount() - 2.25,
                   QStringLiteral("coinbase"));
        // The answer has status 200 and carries the refusal in its body, so the failure has to be
        // found in the content and not in the HTTP status.
        server_->setHandler([](const QByteArray&) {
            return std::optional(ok(TTestPriceService::recorded("kraken_too_many_requests.json")));
        });
        Tmainform form(dir.book());
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto* status = child<QLabel>(&form, "lblPriceStatus");
        QTRY_COMPARE(status->text(),
                     QStringLiteral("Prices not updated: BTC-EUR: EGeneral:Too many requests"));
        QCOMPARE(status->toolTip(),
                 QStringLiteral("BTC-EUR: EGeneral:Too many requests\nBTC-USD: EGeneral:Too many requests"));
        QCOMPARE(cell(&form, 0, colMarketPrice), QStringLiteral("50.000,00 \u20AC"));
        QCOMPARE(cell(&form, 0, colMarketValue), QStringLiteral("100.000,00 \u20AC"));
        QCOMPARE(cell(&form, 0, colMarketPrice, Qt::ToolTipRole),
                 QStringLiteral("Price from coinbase, 2 d old"));
        const QAbstractItemModel* m = child<QTableView>(&form, "gridWallets")->model();
        QCOMPARE(m->data(m->index(0, colMarketPrice), Qt::ForegroundRole).value<QColor>(), QColor(Qt::gray));
        QCOMPARE(m->data(m->index(0, 0), Qt::ForegroundRole), QVariant());
    }

    void coinManagerShowsAndTogglesThePricesFlag() {
        TGuiTestDir dir;
        bitcoinWallet(dir.book());
        Tfcryptomanager manager(dir.book());
        manager.show();
        auto* grid = child<QTableWidget>(&manager, "cryptolist");
        QCOMPARE(grid->columnCount(), 4);
        QCOMPARE(grid->horizontalHeaderItem(3)->text(), QStringLiteral("Prices"));
        // Bitcoin is found by its id in column 0 and Ethereum by its short name in column 2, so
        // the order of the rows does not matter. Column 3 holds the check box.
        QTableWidgetItem* bitcoin = nullptr;
        QTableWidgetItem* ethereum = nullptr;
        for (int row = 0; row < grid->rowCount(); ++row) {
            if (grid->item(row, 0)->text() == QLatin1String("1")) {
                bitcoin = grid->item(row, 3);
            } else if (grid->item(row, 2)->text() == QLatin1String("ETH")) {
                ethereum = grid->item(row, 3);
            }
        }
        QVERIFY(bitcoin != nullptr && ethereum != nullptr);
        QCOMPARE(bitcoin->checkState(), Qt::Checked); // held in a wallet
        QCOMPARE(ethereum->checkState(), Qt::Unchecked);
        const int ethereumId = ethereum->data(Qt::UserRole).toInt();
        // Toggling the item stores the flag at once, with no save step: the coin is loaded afresh
        // right after.
        ethereum->setCheckState(Qt::Checked);
        QVERIFY(dir.book().cryptos().Load(ethereumId).crypto_usesync);
        bitcoin->setCheckState(Qt::Unchecked);
        QVERIFY(!dir.book().cryptos().Load(1).crypto_usesync);
        manager.FillCryptoGrid(); // a refill changes nothing
        QVERIFY(dir.book().cryptos().Load(ethereumId).crypto_usesync);
    }

    void buyAndSellDialogsCompareTheTypedPriceWithTheDaysClose() {
        TGuiTestDir dir(config());
        // With the clock at noon on 1 March 2024, the days chosen below, 26 to 28 February, are
        // past days, for which a daily close is wanted.
        setClock([] { return QDateTime(QDate(2024, 3, 1), QTime(12, 0)); });
        bitcoinWallet(dir.book());
        server_->setHandler([](const QByteArray& target) -> std::optional<TTestPriceService::TAnswer> {
            if (path(target) == "/0/public/OHLC") {
                return ok(TTestPriceService::recorded("kraken_ohlc.json"), 100);
            }
            return std::nullopt;
        });
        // The dialogs ask the price service of the book.
        const std::unique_ptr<TPriceService> prices(dir.book().makePriceService(nullptr));

        Tfbuycrypto buy(dir.book());
        buy.show();
        auto* hint = child<QLabel>(&buy, "lblMarketPrice");
        QCOMPARE(hint->text(), QString()); // no wallet chosen yet
        child<QComboBox>(&buy, "walletlist")->setCurrentIndex(0);
        QCOMPARE(hint->text(), QStringLiteral("Market price now: no market data"));
        // The first past day sends the request; the answer's delay of 100 ms lets the waiting text
        // be seen.
        child<QDateTimeEdit>(&buy, "dt_dateTime")->setDateTime(QDateTime(QDate(2024, 2, 27), QTime(18, 30)));
        QCOMPARE(hint->text(), QStringLiteral("Market price on 27/2/24: asking the market..."));
        QTRY_COMPARE(hint->text(), QStringLiteral("Market price on 27/2/24: 51.900,00 \u20AC"));
        // The typed price is the money divided by the coins: 5190 / 0.1 = 51900, the close itself.
        child<QLineEdit>(&buy, "editCryptoEarned")->setText(QStringLiteral("0.1"));
        child<QLineEdit>(&buy, "editCefiImport")->setText(QStringLiteral("5190"));
        QCOMPARE(hint->text(),
                 QStringLiteral("Market price on 27/2/24: 51.900,00 \u20AC (typed price the same)"));
        // 51900 / 0.1 = 519000, which is 467100 above the close of 51900, or 900 %.
        child<QLineEdit>(&buy, "editCefiImport")->setText(QStringLiteral("51900")); // a zero too many
        QCOMPARE(hint->text(),
                 QStringLiteral("Market price on 27/2/24: 51.900,00 \u20AC (typed price 900,0 % above)"));

        Tfshellcryptos sell(dir.book());
        sell.show();
        child<QComboBox>(&sell, "walletorigin")->setCurrentIndex(0);
        child<QDateTimeEdit>(&sell, "dt_dateTime")->setDateTime(QDateTime(QDate(2024, 2, 26), QTime(9, 0)));
        child<QLineEdit>(&sell, "editCrypto")->setText(QStringLiteral("1"));
        // 43065.45 for 1 coin is 0.9 times the close of 47850.50, hence 10,0 % below.
        child<QLineEdit>(&sell, "editTotalCefi")->setText(QStringLiteral("43065.45"));
        auto* sellHint = child<QLabel>(&sell, "lblMarketPrice");
        // Compared without waiting: the close of the 26th came with the answer that the buy dialog
        // fetched, and the request count at the end confirms it.
        QCOMPARE(sellHint->text(),
                 QStringLiteral("Market price on 26/2/24: 47.850,50 \u20AC (typed price 10,0 % below)"));
        // A day without trades.
        child<QDateTimeEdit>(&sell, "dt_dateTime")->setDateTime(QDateTime(QDate(2024, 2, 28), QTime(9, 0)));
        QCOMPARE(sellHint->text(), QStringLiteral("Market price on 28/2/24: no market data"));
        QCOMPARE(server_->requests().size(), 1);
    }

    void valueChartShowsMarketAgainstBookValue() {
        TGuiTestDir dir(config());
        setClock([] { return QDateTime(QDate(2024, 3, 1), QTime(12, 0)); });
        bitcoinWallet(dir.book(), QDate(2024, 2, 26));
        server_->setHandler([](const QByteArray& target) -> std::optional<TTestPriceService::TAnswer> {
            if (path(target) == "/0/public/OHLC") {
                return ok(TTestPriceService::recorded("kraken_ohlc.json"), 100);
            }
            return std::nullopt;
        });
        // The window asks the price service of the book.
        const std::unique_ptr<TPriceService> prices(dir.book().makePriceService(nullptr));
        TfValueChart window(dir.book());
        window.show();
        auto* status = child<QLabel>(&window, "lblStatus");
        QCOMPARE(status->text(), QStringLiteral("Fetching daily closes..."));
        // Counts the points of each series, the market value first and the book value second. The
        // cast relies on the chart holding line series alone.
        const auto seriesSizes = [&window] {
            QList<qsizetype> sizes;
            for (QAbstractSeries* series : window.chart()->series()) {
                sizes.append(static_cast<QLineSeries*>(series)->count());
            }
            return sizes;
        };
        // The book value is there at once, with 5 points from 26 February to 1 March in the leap
        // year 2024, while the market value waits for the closes. The extra parentheses keep the
        // commas in the braces from splitting the macro's arguments.
        QCOMPARE(seriesSizes(), (QList<qsizetype>{0, 5}));
        // 26, 27 and 29 February have closes; the 28th had no trades; today has no price yet.
        QTRY_COMPARE(seriesSizes(), (QList<qsizetype>{3, 5}));
        QCOMPARE(status->text(), QStringLiteral("2 days without market data"));
        const auto* market = static_cast<QLineSeries*>(window.chart()->series().at(0));
        // Point 0 is 26 February: 2 coins at the close of 47850.50 make 95701.
        QCOMPARE(market->at(0).y(), 2 * 47850.5);
        QCOMPARE(static_cast<QLineSeries*>(window.chart()->series().at(1))->at(4).y(), 80000.0);
        QCOMPARE(server_->requests().size(), 1);

        // The main window opens it for the selected wallet, or for all of them.
        Tmainform form(dir.book());
        form.show();
        QString title;
        QString shown;
        // Prepared before the click, because the click does not return until the modal window is
        // closed. The callback just copies what it sees: a QCOMPARE failing inside it would leave
        // the callback and not the test.
        answerNextModal([&](QWidget* w) {
            title = w->windowTitle();
            shown = child<QComboBox>(w, "walletChoice")->currentText();
        });
        child<TMetroButton>(&form, "btnValueChart")->click();
        QVERIFY(lastModalAnswered());
        QCOMPARE(title, QStringLiteral("Value over time"));
        QCOMPARE(shown, QStringLiteral("All wallets"));
    }

    // No daily close comes (Kraken refuses, Coinbase is busy): every day is valued at the stored
    // price, and the chart says so instead of counting days without market data.
    void valueChartFallsBackToTheStoredPriceWhenNoCloseCame() {
        TGuiTestDir dir(config());
        setClock([] { return QDateTime(QDate(2024, 3, 1), QTime(12, 0)); });
        bitcoinWallet(dir.book(), QDate(2024, 2, 26));
        StorePrice(dir.book().db(), {QStringLiteral("BTC"), euro}, 61234.5, nowDayCount() - 0.5,
                   QStringLiteral("kraken"));
        server_->setHandler([](const QByteArray& target) -> std::optional<TTestPriceService::TAnswer> {
            if (path(target) == "/0/public/OHLC") {
                return ok(TTestPriceService::recorded("kraken_too_many_requests.json"), 100);
            }
            // Coinbase is asked through the same local server, so a path other than Kraken's OHLC
            // gets this 500.
            return TTestPriceService::TAnswer{500, "busy", {}, false, 0};
        });
        const std::unique_ptr<TPriceService> prices(dir.book().makePriceService(nullptr));
        TfValueChart window(dir.book());
        window.show();
        auto* status = child<QLabel>(&window, "lblStatus");
        QCOMPARE(status->text(), QStringLiteral("Fetching daily closes..."));
        QTRY_COMPARE(status->text(),
                     QStringLiteral("No daily closes: valued at the stored price of BTC (61.234,50 \u20AC)"));
        const auto* market = static_cast<QLineSeries*>(window.chart()->series().at(0));
        QCOMPARE(market->name(), QStringLiteral("Market value (stored price)"));
        QCOMPARE(market->count(), 5);
        // A flat line: 2 coins at 61234.50 give 122469 on each of the 5 days, today included.
        for (int i = 0; i < market->count(); ++i) {
            QCOMPARE(market->at(i).y(), 2 * 61234.5);
        }
        QCOMPARE(static_cast<QLineSeries*>(window.chart()->series().at(1))->at(0).y(), 80000.0);
        // Kraken once, then Coinbase for each of the four days before today
        QCOMPARE(server_->requests().size(), 5);
    }
};

// Provides main() with a QApplication and runs the test slots. The moc file is included after it
// because the Q_OBJECT class is defined here and not in a header.
QTEST_MAIN(PricesTest)
#include "tst_prices.moc"
