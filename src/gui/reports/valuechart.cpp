#include "valuechart.h"

#include "ui_valuechart.h"

#include "app/book.h"
#include "app/colors.h"
#include "app/datetime.h"
#include "app/format.h"
#include "app/guard.h"
#include "prices/priceservice.h"
#include "prices/pricestore.h"
#include "prices/valuehistory.h"
#include "settings/config.h"

#include <QChart>
#include <QChartView>
#include <QDateTimeAxis>
#include <QLineSeries>
#include <QPointer>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

TfValueChart::TfValueChart(TBook& book, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfValueChart>()), book_(book), prices_(book.priceService()),
      view_(new QChartView) {
    ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto* layout = new QVBoxLayout(ui->chartHost);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    view_->setRenderHint(QPainter::Antialiasing);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, toQColor(getConfig().colorBackground()));
    pal.setColor(QPalette::WindowText, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);

    ui->walletChoice->addItem(tr("All wallets"), QString());
    for (const auto& wallet : book_.wallets().List()) {
        ui->walletChoice->addItem(wallet->wallet_name + QLatin1Char(' ') +
                                      book_.cryptos().Load(wallet->wallet_crypto).crypto_short,
                                  wallet->wallet_pk);
    }
    connect(ui->walletChoice, &QComboBox::currentIndexChanged, this, [this] { walletChoiceChange(); });
    connect(&book_, &TBook::changed, this,
            [this](const TBookChange& change) { guarded(this, [this, &change] { bookChanged(change); }); });
    redraw();
}

TfValueChart::~TfValueChart() = default;

QChart* TfValueChart::chart() const {
    return view_->chart();
}

void TfValueChart::selectWallet(const QString& walletPk) {
    const int index = ui->walletChoice->findData(walletPk);
    ui->walletChoice->setCurrentIndex(std::max(index, 0));
}

void TfValueChart::walletChoiceChange() {
    guarded(this, [this] { redraw(); });
}

void TfValueChart::bookChanged(const TBookChange& change) {
    // Today's point follows the current prices; the lines follow the holdings and the coins'
    // prices.
    if (change.reachesWallets() || !change.coins.isEmpty()) {
        redraw();
    }
}

void TfValueChart::redraw() {
    const QString walletPk = ui->walletChoice->currentData().toString();
    const QDate today = currentDateTime().date();
    const TValueHistory history = ValueOverTime(book_.stores(), walletPk, configuredCurrency(), today);

    auto* market = new QLineSeries;
    // a coin without closes is valued at its stored price on every day, and the chart says so
    market->setName(history.atStoredPrice.empty() ? tr("Market value") : tr("Market value (stored price)"));
    auto* book = new QLineSeries;
    book->setName(tr("Book value"));
    int unknownDays = 0;
    double low = 0;
    double high = 0;
    for (const TValuePoint& point : history.points) {
        const auto x = static_cast<qreal>(QDateTime(point.day, QTime(12, 0)).toMSecsSinceEpoch());
        book->append(x, point.bookValue);
        low = std::min(low, point.bookValue);
        high = std::max(high, point.bookValue);
        if (point.marketValue) {
            market->append(x, *point.marketValue);
            low = std::min(low, *point.marketValue);
            high = std::max(high, *point.marketValue);
        } else {
            ++unknownDays;
        }
    }

    auto* chart = new QChart;
    chart->setTheme(QChart::ChartThemeDark);
    chart->addSeries(market);
    chart->addSeries(book);
    auto* days = new QDateTimeAxis;
    days->setFormat(QStringLiteral("dd/MM/yyyy"));
    auto* money = new QValueAxis;
    money->setLabelFormat(QStringLiteral("%.0f"));
    money->setTitleText(tr("Value in%1").arg(currencySymbol()));
    if (!history.points.empty()) {
        days->setRange(QDateTime(history.points.front().day, QTime(0, 0)),
                       QDateTime(history.points.back().day, QTime(23, 59)));
        money->setRange(low, high > low ? high * 1.05 : low + 1);
        money->applyNiceNumbers();
    }
    chart->addAxis(days, Qt::AlignBottom);
    chart->addAxis(money, Qt::AlignLeft);
    for (QLineSeries* series : {market, book}) {
        series->attachAxis(days);
        series->attachAxis(money);
    }
    chart->legend()->setAlignment(Qt::AlignBottom);
    QChart* old = view_->chart();
    view_->setChart(chart);
    delete old;

    // The closes still lacking are asked for once per window.
    if (prices_ != nullptr) {
        for (const TCloseNeed& need : history.needs) {
            if (!asked_
                     .emplace(need.pair.symbol, need.pair.currency, dayNumber(need.from), dayNumber(need.to))
                     .second ||
                MissingCloseDays(book_.db(), need.pair, need.from, need.to, nowDayCount()).isEmpty()) {
                continue;
            }
            ++fillsUnderWay_;
            // The window may be gone when the closes arrive.
            prices_->fillDailyCloses(need.pair, need.from, need.to, [self = QPointer(this)](bool) {
                if (self) {
                    --self->fillsUnderWay_;
                    guarded(self, [self] { self->redraw(); });
                }
            });
        }
    }

    if (history.points.empty()) {
        ui->lblStatus->setText(tr("No history yet"));
    } else if (fillsUnderWay_ > 0) {
        ui->lblStatus->setText(tr("Fetching daily closes..."));
    } else {
        QStringList notes;
        if (!history.atStoredPrice.empty()) {
            QStringList coins;
            for (const TStoredPriceStandIn& standIn : history.atStoredPrice) {
                coins << QStringLiteral("%1 (%2)").arg(standIn.pair.symbol,
                                                       formatLocalMoney(standIn.price) + currencySymbol());
            }
            notes << tr("No daily closes: valued at the stored price of %1")
                         .arg(coins.join(QStringLiteral(", ")));
        }
        if (unknownDays > 0) {
            notes << tr("%1 days without market data").arg(unknownDays);
        }
        ui->lblStatus->setText(notes.join(QStringLiteral("; ")));
    }
}

void showValueChartWindow(TBook& book, QWidget* parent, const QString& walletPk) {
    TfValueChart window(book, parent);
    window.selectWallet(walletPk);
    window.exec();
}
