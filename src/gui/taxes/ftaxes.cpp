#include "ftaxes.h"

#include "ui_ftaxes.h"

#include "app/book.h"
#include "app/colors.h"
#include "app/datetime.h"
#include "app/errors.h"
#include "app/format.h"
#include "app/guard.h"
#include "app/modal.h"
#include "dialogs/catalogstyle.h"
#include "dialogs/movementdialogs.h"
#include "settings/config.h"
#include "taxchart.h"
#include "taxgridmodel.h"

#include <QChartView>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>

#include <set>

namespace {

// The colour of the main window's selected view button ("Movements"), for the tab on show.
constexpr int selectedColor = 3434298;

QString cssColor(int colorNumber) {
    return toQColor(colorNumber).name();
}

// Money as the window shows it: grouped, with the locale's separators and the currency.
QString moneyText(double x) {
    return formatLocal(x, QStringLiteral("###,##0.00")) + currencySymbol();
}

QVariant rightAligned() {
    return QVariant(Qt::AlignRight | Qt::AlignVCenter);
}

// Light green for a gain, light red for a loss, white for nothing.
QVariant gainColor(double x) {
    if (x > 0) {
        return QColor(150, 230, 150);
    }
    if (x < 0) {
        return QColor(255, 150, 140);
    }
    return {};
}

// Why units left or entered the books, in words.
QString reasonText(const TTaxMovedRow& row) {
    switch (row.reasonKind) {
    case TTaxMoveReason::NetworkFee:
        return QStringLiteral("network fee, left at its cost");
    case TTaxMoveReason::ToUnregistered:
        return QStringLiteral("to \"%1\", not a registered wallet: off the books with its cost")
            .arg(row.reasonKey);
    case TTaxMoveReason::ToOtherCoin:
        return QStringLiteral("to \"%1\", a wallet of another coin: off the books with its cost")
            .arg(row.reasonKey);
    case TTaxMoveReason::FromUnregistered:
        return QStringLiteral("from \"%1\", not a registered wallet").arg(row.reasonKey);
    case TTaxMoveReason::FromOtherCoin:
        return QStringLiteral("from \"%1\", a wallet of another coin").arg(row.reasonKey);
    }
    return row.reason;
}

// The grids of this window: the catalog's grids, whole rows selected, rows that fit the text.
void styleGrid(QTableView* grid) {
    applyCatalogGridStyle(grid, false);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setWordWrap(false);
    grid->horizontalHeader()->setHighlightSections(false);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->verticalHeader()->setDefaultSectionSize(22);
}

void setColumnWidths(QTableView* grid, const QList<int>& widths) {
    for (int i = 0; i < widths.size(); ++i) {
        grid->horizontalHeader()->resizeSection(i, widths.at(i));
    }
}

// A small grid of texts: read-only cells, numbers on the right.
void fillTable(QTableWidget* grid, const QStringList& headers, const std::vector<QStringList>& rows,
               const std::set<int>& numberColumns = {}) {
    grid->clear();
    grid->setColumnCount(static_cast<int>(headers.size()));
    grid->setHorizontalHeaderLabels(headers);
    grid->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const QStringList& row = rows[static_cast<size_t>(r)];
        for (int c = 0; c < row.size(); ++c) {
            auto* item = new QTableWidgetItem(row.at(c));
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            if (numberColumns.count(c) != 0) {
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            }
            grid->setItem(r, c, item);
        }
    }
}

void prepareTable(QTableWidget* grid) {
    applyCatalogGridStyle(grid, false);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->horizontalHeader()->setHighlightSections(false);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->verticalHeader()->setDefaultSectionSize(22);
}

// The year chosen by default: the last one whose return is due (the one before the current),
// when the records reach it.
int defaultYear(int first, int last) {
    const int previous = currentDateTime().date().year() - 1;
    return previous >= first && previous <= last ? previous : last;
}

} // namespace

TfTaxes::TfTaxes(TBook& book, QWidget* parent)
    : QDialog(parent), book_(book), ui(std::make_unique<Ui::TfTaxes>()) {
    ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setupControls();
    settings_ = book_.taxSettings();
    fillYears();
    fillOptions();
    recompute();
    connectHandlers();
    connect(&book_, &TBook::changed, this, &TfTaxes::bookChanged);
    if (const QScreen* screen = parent != nullptr ? parent->screen() : this->screen()) {
        const QRect available = screen->availableGeometry();
        resize(size().boundedTo(available.size()));
        move(available.center() - rect().center());
    }
}

TfTaxes::~TfTaxes() = default;

void TfTaxes::setupControls() {
    const TConfig& config = getConfig();
    applyWindowColor(this, config.colorBackground());
    for (QLabel* label : findChildren<QLabel*>()) {
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, Qt::white);
        label->setPalette(pal);
    }
    // The notice that this is an estimate stands out above everything else.
    ui->lblEstimate->setStyleSheet(
        QStringLiteral("QLabel { background-color: #f0b429; color: #1f2843; "
                       "font-weight: bold; padding: 6px 10px; border-radius: 3px; }"));
    ui->lblEstimateTitle->setStyleSheet(QStringLiteral("QLabel { color: #f0b429; font-weight: bold; }"));
    for (QLabel* title : {ui->lblCoins, ui->lblCarry, ui->lblPrices, ui->lblPools}) {
        title->setStyleSheet(QStringLiteral("QLabel { font-weight: bold; }"));
    }
    ui->tabs->setStyleSheet(
        QStringLiteral(
            "QTabWidget::pane { border: 1px solid %1; }"
            "QTabBar::tab { background-color: %1; color: white; padding: 6px 14px; margin-right: 2px; }"
            "QTabBar::tab:selected { background-color: %2; }")
            .arg(cssColor(config.colorFixed()), toQColor(selectedColor).name()));
    for (QWidget* page : {ui->tabSales, ui->tabMoved, ui->tabHoldings, ui->tabWarnings, ui->tabChart}) {
        applyWindowColor(page, config.colorBackground());
    }

    salesModel_ = new TTaxGridModel(this);
    movedModel_ = new TTaxGridModel(this);
    warningsModel_ = new TTaxGridModel(this);
    ui->gridSales->setModel(salesModel_);
    ui->gridMoved->setModel(movedModel_);
    ui->gridWarnings->setModel(warningsModel_);
    for (QTableView* grid : {ui->gridSales, ui->gridMoved, ui->gridWarnings}) {
        styleGrid(grid);
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    }
    ui->gridWarnings->horizontalHeader()->setStretchLastSection(true);
    ui->gridMoved->horizontalHeader()->setStretchLastSection(true);

    for (QTableWidget* grid :
         {ui->gridEstimate, ui->gridCoins, ui->gridCarry, ui->gridHoldings, ui->gridPrices, ui->gridPools}) {
        prepareTable(grid);
    }
    ui->gridHoldings->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The custodial marks are the one thing to tick here: boxes that show on the dark rows.
    ui->gridHoldings->setStyleSheet(
        ui->gridHoldings->styleSheet() +
        QStringLiteral("QTableWidget::indicator { width: 13px; height: 13px; "
                       "border: 1px solid white; background-color: %1; }"
                       "QTableWidget::indicator:checked { background-color: #5cb85c; }")
            .arg(cssColor(config.colorBackground())));
    ui->gridPrices->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                    QAbstractItemView::AnyKeyPressed);
    ui->gridEstimate->horizontalHeader()->hide();
    ui->gridEstimate->setMinimumHeight(14 * 22 + 4);
    ui->gridCoins->setMinimumHeight(5 * 22);
    ui->panelEstimate->setMinimumWidth(380);
    ui->splitter->setStretchFactor(0, 1);
    ui->splitter->setStretchFactor(1, 0);
    ui->splitter->setSizes({1040, 380});
    ui->lblM721->setStyleSheet(QStringLiteral("QLabel { font-weight: bold; padding: 4px 0px; }"));
    ui->lblChart->hide();

    for (QLineEdit* edit : {ui->editOtherGains, ui->editOtherIncome, ui->editPriorLoss}) {
        edit->setAlignment(Qt::AlignRight);
        edit->setPlaceholderText(QStringLiteral("0.00"));
    }
    ui->editOtherGains->setToolTip(QStringLiteral(
        "Gains (or, negative, losses) from other transmissions of the year: shares, funds, property..."));
    ui->editOtherIncome->setToolTip(QStringLiteral(
        "Net income from movable capital of the year: interest, dividends... (negative when it is)"));
    ui->editPriorLoss->setToolTip(QStringLiteral(
        "A loss of this year that your records do not hold and that is still pending: it is offset from the "
        "next year on, for four years"));
}

void TfTaxes::connectHandlers() {
    connect(ui->cmbYear, &QComboBox::currentIndexChanged, this, [this] { cmbYearChange(); });
    connect(ui->cmbScope, &QComboBox::currentIndexChanged, this, [this] { cmbScopeChange(); });
    connect(ui->cmbFees, &QComboBox::currentIndexChanged, this, [this] { cmbFeesChange(); });
    for (QLineEdit* edit : {ui->editOtherGains, ui->editOtherIncome, ui->editPriorLoss}) {
        connect(edit, &QLineEdit::editingFinished, this, [this, edit] { amountEditingFinished(edit); });
    }
    connect(ui->btnCopyTsv, &QPushButton::clicked, this, [this] { btnCopyTsvClick(); });
    connect(ui->btnCopyCoins, &QPushButton::clicked, this, [this] { btnCopyCoinsClick(); });
    connect(ui->gridHoldings, &QTableWidget::itemChanged, this,
            [this](QTableWidgetItem* item) { gridHoldingsItemChanged(item); });
    connect(ui->gridPrices, &QTableWidget::itemChanged, this,
            [this](QTableWidgetItem* item) { gridPricesItemChanged(item); });
    connect(ui->gridWarnings, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        const TTaxWarning& w = shown_.warnings.at(static_cast<size_t>(index.row()));
        if (w.ofMovement) {
            openMovement(w.moveId);
        }
    });
    connect(ui->gridSales, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        openMovement(shown_.disposals.at(static_cast<size_t>(index.row())).moveId);
    });
    connect(ui->gridMoved, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        const size_t row = static_cast<size_t>(index.row());
        openMovement(row < shown_.left.size() ? shown_.left[row].moveId
                                              : shown_.in.at(row - shown_.left.size()).moveId);
    });
}

// The view reads the movements, wallets, coins and tax settings, and the years offered follow
// the movements; market prices play no part in it.
void TfTaxes::bookChanged(const TBookChange& change) {
    const bool movements = change.everything || !change.movements.isEmpty();
    const bool settings = change.everything || change.taxSettings;
    if (!movements && !settings && !change.walletRows && change.wallets.isEmpty() && change.coins.isEmpty()) {
        return;
    }
    guarded(this, [this, movements, settings] {
        if (settings) {
            settings_ = book_.taxSettings();
            fillOptions();
        }
        if (movements) {
            fillYears(shown_.year);
        }
        recompute();
    });
}

void TfTaxes::fillYears(std::optional<int> keep) {
    const int current = currentDateTime().date().year();
    const auto range = movementYears(book_.db());
    const int first = range ? range->first : current - 1;
    const int last = std::max(range ? range->second : current, current);
    filling_ = true;
    ui->cmbYear->clear();
    for (int y = first; y <= last; ++y) {
        ui->cmbYear->addItem(QString::number(y), y);
    }
    const int kept = keep ? ui->cmbYear->findData(*keep) : -1;
    ui->cmbYear->setCurrentIndex(
        kept >= 0 ? kept : ui->cmbYear->findData(defaultYear(first, range ? range->second : last)));
    filling_ = false;
}

void TfTaxes::fillOptions() {
    filling_ = true;
    ui->cmbScope->setCurrentIndex(settings_.scope == TTaxScope::Global ? 0 : 1);
    ui->cmbFees->setCurrentIndex(settings_.fees == TTaxFees::Leave ? 0 : 1);
    filling_ = false;
}

void TfTaxes::recompute() {
    const int y = ui->cmbYear->currentData().toInt();
    TTaxView view = computeTaxView(book_.stores(), settings_, {y});
    shown_ = std::move(view.years.front());
    const bool historyChanged = view.history != history_;
    history_ = std::move(view.history);
    filling_ = true;
    const auto amount = [y](const std::map<int, double>& amounts) {
        const auto found = amounts.find(y);
        return found == amounts.end() ? QString() : formatLocal(found->second, QStringLiteral("##0.00"));
    };
    ui->editOtherGains->setText(amount(settings_.otherGains));
    ui->editOtherIncome->setText(amount(settings_.otherIncome));
    ui->editPriorLoss->setText(amount(settings_.priorLoss));
    filling_ = false;
    fillSales();
    fillMoved();
    fillHoldings();
    fillWarnings();
    fillEstimate();
    if (historyChanged || ui->chartHolder->findChild<QChartView*>() == nullptr) {
        fillChart();
    }
}

// The columns that explain a sale come first; the commissions and dates behind them.
void TfTaxes::fillSales() {
    enum {
        colDate,
        colMove,
        colKind,
        colCoin,
        colWallet,
        colUnits,
        colAcquisition,
        colTransmission,
        colGain,
        colWalletProfit,
        colDiff,
        colDiffLots,
        colDiffBuyFees,
        colDiffSaleFee,
        colAcquired,
        colBuyFees,
        colSaleFee
    };
    const std::vector<TTaxDisposal>* rows = &shown_.disposals;
    salesModel_->reset(
        {QStringLiteral("Date"), QStringLiteral("Move"), QStringLiteral("Kind"), QStringLiteral("Coin"),
         QStringLiteral("Wallet"), QStringLiteral("Units"), QStringLiteral("Acquisition"),
         QStringLiteral("Transmission"), QStringLiteral("Gain / loss"), QStringLiteral("Per-wallet profit"),
         QStringLiteral("Difference"), QStringLiteral("= lots"), QStringLiteral("+ purchase fees"),
         QStringLiteral("+ sale fee"), QStringLiteral("Acquired on"), QStringLiteral("Purchase fees"),
         QStringLiteral("Sale fee")},
        static_cast<int>(rows->size()), [rows](int row, int column, int role) -> QVariant {
            const TTaxDisposal& d = (*rows)[static_cast<size_t>(row)];
            if (role == Qt::TextAlignmentRole) {
                return column == colMove || column == colUnits ||
                               (column >= colAcquisition && column != colAcquired)
                           ? rightAligned()
                           : QVariant();
            }
            if (role == Qt::ForegroundRole) {
                return column == colGain ? gainColor(d.gain) : QVariant();
            }
            if (role == Qt::ToolTipRole && column == colAcquired && d.shortfall > 0) {
                return QStringLiteral("%1 units had no lot: they count at cost 0")
                    .arg(formatAmount(d.shortfall));
            }
            if (role != Qt::DisplayRole) {
                return {};
            }
            const bool line = d.hasWalletLine;
            const auto explained = [line](double x) { return line ? moneyText(x) : QStringLiteral("-"); };
            switch (column) {
            case colDate:
                return dateTimeText(d.datetime);
            case colMove:
                return d.moveId;
            case colKind:
                return d.fee ? QStringLiteral("network fee") : QStringLiteral("sale");
            case colCoin:
                return d.symbol;
            case colWallet:
                return d.wallet;
            case colUnits:
                return formatAmount(d.units);
            case colAcquisition:
                return moneyText(d.acqValue);
            case colTransmission:
                return moneyText(d.transmValue);
            case colGain:
                return moneyText(d.gain);
            case colWalletProfit:
                return explained(d.walletProfit);
            case colDiff:
                return explained(d.diff);
            case colDiffLots:
                return explained(d.diffLots);
            case colDiffBuyFees:
                return explained(d.diffBuyFees);
            case colDiffSaleFee:
                return explained(d.diffSaleFee);
            case colAcquired:
                return d.acqDates;
            case colBuyFees:
                return moneyText(d.acqFees);
            case colSaleFee:
                return moneyText(d.saleFee);
            default:
                return {};
            }
        });
    setColumnWidths(ui->gridSales,
                    {160, 45, 70, 45, 110, 75, 95, 100, 95, 110, 90, 90, 105, 80, 180, 95, 70});
}

void TfTaxes::fillMoved() {
    const TTaxYear* y = &shown_;
    movedModel_->reset(
        {QStringLiteral("Date"), QStringLiteral("Move"), QStringLiteral("Units"), QStringLiteral("Coin"),
         QStringLiteral("Wallet"), QStringLiteral("Amount"), QStringLiteral("Cost"),
         QStringLiteral("At cost 0"), QStringLiteral("Why")},
        static_cast<int>(y->left.size() + y->in.size()), [y](int row, int column, int role) -> QVariant {
            const size_t r = static_cast<size_t>(row);
            const TTaxMovedRow& m = r < y->left.size() ? y->left[r] : y->in[r - y->left.size()];
            if (role == Qt::TextAlignmentRole) {
                return column == 1 || (column >= 5 && column <= 7) ? rightAligned() : QVariant();
            }
            if (role != Qt::DisplayRole) {
                return {};
            }
            switch (column) {
            case 0:
                return dateTimeText(m.datetime);
            case 1:
                return m.moveId;
            case 2:
                return m.in ? QStringLiteral("entered") : QStringLiteral("left");
            case 3:
                return m.symbol;
            case 4:
                return m.wallet;
            case 5:
                return formatAmount(m.units);
            case 6:
                return moneyText(m.cost);
            case 7:
                return m.in ? formatAmount(m.zeroCostUnits) : QString();
            case 8:
                return reasonText(m);
            default:
                return {};
            }
        });
    setColumnWidths(ui->gridMoved, {160, 50, 70, 45, 160, 100, 100, 90});
}

void TfTaxes::fillHoldings() {
    filling_ = true;
    std::vector<QStringList> rows;
    for (const TTaxHolding& h : shown_.holdings) {
        rows.push_back({QString(), h.symbol, h.wallet, h.walletName, formatAmount(h.units),
                        h.value ? moneyText(*h.value) : QStringLiteral("no price")});
    }
    fillTable(ui->gridHoldings,
              {QStringLiteral("Custodial abroad"), QStringLiteral("Coin"), QStringLiteral("Wallet"),
               QStringLiteral("Name"), QStringLiteral("Units on 31 December"), QStringLiteral("Value")},
              rows, {4, 5});
    for (int r = 0; r < ui->gridHoldings->rowCount(); ++r) {
        QTableWidgetItem* mark = ui->gridHoldings->item(r, 0);
        mark->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        mark->setCheckState(shown_.holdings[static_cast<size_t>(r)].custodial ? Qt::Checked : Qt::Unchecked);
    }
    ui->gridHoldings->horizontalHeader()->resizeSection(0, 130);
    ui->gridHoldings->horizontalHeader()->resizeSection(1, 60);
    ui->gridHoldings->horizontalHeader()->resizeSection(2, 260);
    ui->gridHoldings->horizontalHeader()->resizeSection(3, 180);
    ui->gridHoldings->horizontalHeader()->resizeSection(4, 160);

    rows.clear();
    const QStringList symbols = priceSymbols();
    for (const QString& symbol : symbols) {
        const auto price = settings_.price(shown_.year, symbol);
        rows.push_back({symbol, price ? formatLocal(*price, QStringLiteral("##0.00")) : QString()});
    }
    fillTable(ui->gridPrices, {QStringLiteral("Coin"), QStringLiteral("Price on 31 December")}, rows, {1});
    for (int r = 0; r < ui->gridPrices->rowCount(); ++r) {
        ui->gridPrices->item(r, 1)->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
    }

    rows.clear();
    for (const TTaxPool& p : shown_.pools) {
        rows.push_back({p.symbol, formatAmount(p.units), moneyText(p.cost), formatAmount(p.parked)});
    }
    fillTable(ui->gridPools,
              {QStringLiteral("Coin"), QStringLiteral("Units"), QStringLiteral("Acquisition value"),
               QStringLiteral("Units off the books")},
              rows, {1, 2, 3});
    ui->gridPools->horizontalHeader()->resizeSection(0, 60);
    ui->gridPools->horizontalHeader()->resizeSection(1, 120);
    ui->gridPools->horizontalHeader()->resizeSection(2, 130);

    const TTaxM721& m = shown_.m721;
    QString text = QStringLiteral("Modelo 721 (crypto-assets kept by third parties abroad), 31 December %1: ")
                       .arg(shown_.year);
    QString colour = QStringLiteral("white");
    switch (m.outcome) {
    case TTaxCheckResult::NoCustodialWallet:
        text += QStringLiteral("no wallet is marked custodial abroad.");
        break;
    case TTaxCheckResult::PriceMissing:
        text += QStringLiteral("a custodial wallet's coin has no 31-December price: enter it below.");
        colour = QStringLiteral("#f0b429");
        break;
    case TTaxCheckResult::Above:
        text += QStringLiteral("%1 is above %2: the Modelo 721 is likely due.")
                    .arg(moneyText(m.custodialValue.value_or(0)), moneyText(m.threshold));
        colour = QStringLiteral("#ff968c");
        break;
    case TTaxCheckResult::Below:
        text += QStringLiteral("%1 is not above %2.")
                    .arg(moneyText(m.custodialValue.value_or(0)), moneyText(m.threshold));
        colour = QStringLiteral("#96e696");
        break;
    case TTaxCheckResult::DueRise:
    case TTaxCheckResult::DueDisposed:
        text += m.result + QLatin1Char('.');
        colour = QStringLiteral("#ff968c");
        break;
    case TTaxCheckResult::NotDue:
        text += m.result + QLatin1Char('.');
        colour = QStringLiteral("#96e696");
        break;
    }
    ui->lblM721->setText(text);
    ui->lblM721->setStyleSheet(
        QStringLiteral("QLabel { font-weight: bold; padding: 4px 0px; color: %1; }").arg(colour));
    filling_ = false;
}

QStringList TfTaxes::priceSymbols() const {
    std::set<QString> symbols;
    for (const TTaxHolding& h : shown_.holdings) {
        symbols.insert(h.symbol);
    }
    for (const TTaxPool& p : shown_.pools) {
        symbols.insert(p.symbol);
    }
    const auto stored = settings_.prices.find(shown_.year);
    if (stored != settings_.prices.end()) {
        for (const auto& [symbol, price] : stored->second) {
            symbols.insert(symbol);
        }
    }
    return QStringList(symbols.begin(), symbols.end());
}

void TfTaxes::fillWarnings() {
    const std::vector<TTaxWarning>* rows = &shown_.warnings;
    warningsModel_->reset({QStringLiteral("Date"), QStringLiteral("Move"), QStringLiteral("Code"),
                           QStringLiteral("What happened")},
                          static_cast<int>(rows->size()), [rows](int row, int column, int role) -> QVariant {
                              const TTaxWarning& w = (*rows)[static_cast<size_t>(row)];
                              if (role == Qt::ToolTipRole && column == 3) {
                                  return w.text;
                              }
                              if (role == Qt::TextAlignmentRole && column == 1) {
                                  return rightAligned();
                              }
                              if (role != Qt::DisplayRole) {
                                  return {};
                              }
                              switch (column) {
                              case 0:
                                  return w.ofMovement ? dateTimeText(w.datetime) : QStringLiteral("the year");
                              case 1:
                                  return w.ofMovement ? QVariant(w.moveId) : QVariant();
                              case 2:
                                  return w.code;
                              case 3:
                                  return w.text;
                              default:
                                  return {};
                              }
                          });
    setColumnWidths(ui->gridWarnings, {160, 50, 130});
    ui->tabs->setTabText(ui->tabs->indexOf(ui->tabWarnings),
                         rows->empty() ? QStringLiteral("Warnings")
                                       : QStringLiteral("Warnings (%1)").arg(rows->size()));
}

void TfTaxes::fillEstimate() {
    const TTaxCoinTotals& t = shown_.totals;
    const TSavingsYear& s = shown_.savings;
    const std::vector<QStringList> rows = {
        {QStringLiteral("Disposals"), QString::number(t.rows)},
        {QStringLiteral("Transmission value"), moneyText(t.transmValue)},
        {QStringLiteral("Acquisition value"), moneyText(t.acqValue)},
        {QStringLiteral("Gains"), moneyText(t.gains)},
        {QStringLiteral("Losses"), moneyText(t.losses)},
        {QStringLiteral("Net gain or loss of crypto-assets"), moneyText(t.net)},
        {QStringLiteral("Other gains and losses"), moneyText(s.otherGains)},
        {QStringLiteral("Net capital income"), moneyText(s.otherIncome)},
        {QStringLiteral("Earlier losses used"), moneyText(s.priorLossesUsed)},
        {QStringLiteral("Offset against income (25 % caps)"), moneyText(s.offsetVsIncome)},
        {QStringLiteral("Savings base"), moneyText(s.base)},
        {QStringLiteral("Scale of the year (%)"),
         s.scale ? scaleText(s.scale) : QStringLiteral("none known")},
        {QStringLiteral("Tax estimate"), s.scale ? moneyText(s.tax) : QStringLiteral("n/a")},
        {QStringLiteral("Losses pending for later years"), moneyText(s.pendingTotal())},
    };
    fillTable(ui->gridEstimate, {QString(), QString()}, rows, {1});
    ui->gridEstimate->horizontalHeader()->resizeSection(0, 250);
    QFont bold = ui->gridEstimate->font();
    bold.setBold(true);
    for (int c = 0; c < 2; ++c) {
        ui->gridEstimate->item(12, c)->setFont(bold);
        ui->gridEstimate->item(12, c)->setForeground(QColor(0xf0, 0xb4, 0x29));
    }

    std::vector<QStringList> coins;
    for (const TTaxCoinTotals& c : shown_.coins) {
        coins.push_back({c.symbol, moneyText(c.transmValue), moneyText(c.acqValue), moneyText(c.net)});
    }
    fillTable(ui->gridCoins,
              {QStringLiteral("Coin"), QStringLiteral("Transmission"), QStringLiteral("Acquisition"),
               QStringLiteral("Gain or loss")},
              coins, {1, 2, 3});
    for (int r = 0; r < ui->gridCoins->rowCount(); ++r) {
        ui->gridCoins->item(r, 3)->setForeground(
            gainColor(shown_.coins[static_cast<size_t>(r)].net).value<QColor>());
    }
    ui->gridCoins->horizontalHeader()->resizeSection(0, 45);
    ui->gridCoins->horizontalHeader()->resizeSection(1, 112);
    ui->gridCoins->horizontalHeader()->resizeSection(2, 105);

    std::vector<QStringList> carry;
    for (const TPendingLoss& loss : s.pendingAfter) {
        carry.push_back(
            {QString::number(loss.originYear), moneyText(loss.amount), QString::number(loss.lastYear())});
    }
    fillTable(ui->gridCarry,
              {QStringLiteral("Loss of"), QStringLiteral("Still pending"), QStringLiteral("Usable until")},
              carry, {1});
}

void TfTaxes::fillChart() {
    for (QChartView* old : ui->chartHolder->findChildren<QChartView*>()) {
        delete old;
    }
    std::set<int> years;
    for (const TTaxYearCoin& yc : history_) {
        years.insert(yc.year);
    }
    if (years.size() < 2) {
        ui->lblChart->setText(
            QStringLiteral("The chart shows when your records have disposals in more than one year."));
        ui->lblChart->show();
        return;
    }
    ui->lblChart->hide();
    if (ui->chartHolder->layout() == nullptr) {
        auto* layout = new QVBoxLayout(ui->chartHolder);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    ui->chartHolder->layout()->addWidget(createTaxChart(history_, ui->chartHolder));
}

void TfTaxes::saveSettings() {
    book_.setTaxSettings(settings_);
}

// --- Handlers ---

void TfTaxes::cmbYearChange() {
    if (filling_) {
        return;
    }
    guarded(this, [this] { recompute(); });
}

void TfTaxes::cmbScopeChange() {
    if (filling_) {
        return;
    }
    guarded(this, [this] {
        settings_.scope = ui->cmbScope->currentIndex() == 0 ? TTaxScope::Global : TTaxScope::Wallet;
        saveSettings();
    });
}

void TfTaxes::cmbFeesChange() {
    if (filling_) {
        return;
    }
    guarded(this, [this] {
        settings_.fees = ui->cmbFees->currentIndex() == 0 ? TTaxFees::Leave : TTaxFees::Dispose;
        saveSettings();
    });
}

void TfTaxes::amountEditingFinished(QLineEdit* edit) {
    if (filling_) {
        return;
    }
    guarded(this, [this, edit] {
        std::map<int, double>& amounts = edit == ui->editOtherGains    ? settings_.otherGains
                                         : edit == ui->editOtherIncome ? settings_.otherIncome
                                                                       : settings_.priorLoss;
        const int y = shown_.year;
        const QString text = trimControl(edit->text());
        const auto stored = amounts.find(y);
        std::optional<double> value;
        if (!text.isEmpty()) {
            try {
                value = parseNumber(text);
            } catch (const TConversionError&) {
                // Back to the stored amount first: the message box takes the focus, which
                // finishes the editing once more.
                recompute();
                throw TConversionError(QStringLiteral("\"%1\" is not an amount of money.").arg(text));
            }
        }
        if (value == (stored == amounts.end() ? std::nullopt : std::optional<double>(stored->second))) {
            return;
        }
        if (value) {
            amounts[y] = *value;
        } else {
            amounts.erase(y);
        }
        saveSettings();
    });
}

void TfTaxes::btnCopyTsvClick() {
    guarded(this, [this] { QGuiApplication::clipboard()->setText(taxTsv(shown_)); });
}

void TfTaxes::btnCopyCoinsClick() {
    guarded(this, [this] { QGuiApplication::clipboard()->setText(taxCoinsTsv(shown_)); });
}

void TfTaxes::gridHoldingsItemChanged(QTableWidgetItem* item) {
    if (filling_ || item->column() != 0) {
        return;
    }
    guarded(this, [this, item] {
        const QString key = shown_.holdings.at(static_cast<size_t>(item->row())).wallet;
        if (item->checkState() == Qt::Checked) {
            settings_.custodial.insert(key);
        } else {
            settings_.unmarkCustodial(key);
        }
        saveSettings();
    });
}

void TfTaxes::gridPricesItemChanged(QTableWidgetItem* item) {
    if (filling_ || item->column() != 1) {
        return;
    }
    guarded(this, [this, item] {
        const QString symbol = ui->gridPrices->item(item->row(), 0)->text();
        const QString text = trimControl(item->text());
        auto& prices = settings_.prices[shown_.year];
        if (text.isEmpty()) {
            prices.erase(symbol);
        } else {
            double price = 0;
            try {
                price = parseNumber(text);
            } catch (const TConversionError&) {
                recompute();
                throw TConversionError(QStringLiteral("\"%1\" is not a price.").arg(text));
            }
            prices[symbol] = price;
        }
        if (prices.empty()) {
            settings_.prices.erase(shown_.year);
        }
        saveSettings();
    });
}

void TfTaxes::openMovement(int moveId) {
    guarded(this, [this, moveId] {
        // The dialog's save replays and announces; the view follows the announcement.
        if (editMovementDialog(book_, this, moveId) == kModalSave) {
            movementsChanged_ = true;
        }
    });
}

void showTaxWindow(TBook& book, QWidget* parent) {
    TfTaxes form(book, parent);
    form.exec();
}
