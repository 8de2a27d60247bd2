#include "ftaxes.h"

#include "ui_ftaxes.h"

#include "app/book.h"
#include "app/colors.h"
#include "app/datetime.h"
#include "app/errors.h"
#include "app/format.h"
#include "app/guard.h"
#include "app/messageboxes.h"
#include "app/modal.h"
#include "dialogs/catalogstyle.h"
#include "dialogs/movementdialogs.h"
#include "settings/config.h"
#include "taxchart.h"
#include "taxgridmodel.h"
#include "taxpdf.h"
#include "taxtexts.h"

#include <QChartView>
#include <QClipboard>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QStandardPaths>

#include <set>

std::function<QString(QWidget*, const QString&)> TfTaxes::choosePdfFile = [](QWidget* parent,
                                                                             const QString& suggested) {
    QFileDialog dialog(parent, TfTaxes::tr("Save the tax view as PDF"), suggested,
                       TfTaxes::tr("PDF documents (*.pdf)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    dialog.selectFile(suggested);
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()
               ? dialog.selectedFiles().front()
               : QString();
};

namespace {

// The colour of the main window's selected view button ("Movements"), for the tab on show.
constexpr int selectedColor = 3434298;

QString cssColor(int colorNumber) {
    return toQColor(colorNumber).name();
}

QString moneyText(double x) {
    return taxMoneyText(x);
}

// Money in the sales grid: grouped, without the currency the note under the grid names, so
// that its eighteen columns fit a small screen.
QString gridMoney(double x) {
    return formatLocalMoney(x);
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

// The columns' widths, each at least as wide as its header (a translation may be longer).
void setColumnWidths(QTableView* grid, const QList<int>& widths) {
    QHeaderView* header = grid->horizontalHeader();
    for (int i = 0; i < widths.size() && i < header->count(); ++i) {
        header->resizeSection(i, std::max(widths.at(i), header->sectionSizeHint(i)));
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
    fillSettingsLists();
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
    for (QLabel* title : {ui->lblEntries, ui->lblCoins, ui->lblCarry, ui->lblPrices, ui->lblPools,
                          ui->lblM721Lines, ui->lblCustodians, ui->lblFilings}) {
        title->setStyleSheet(QStringLiteral("QLabel { font-weight: bold; }"));
    }
    ui->tabs->setStyleSheet(
        QStringLiteral(
            "QTabWidget::pane { border: 1px solid %1; }"
            "QTabBar::tab { background-color: %1; color: white; padding: 6px 14px; margin-right: 2px; }"
            "QTabBar::tab:selected { background-color: %2; }")
            .arg(cssColor(config.colorFixed()), toQColor(selectedColor).name()));
    for (QWidget* page : {ui->tabReturn, ui->tabSales, ui->tabIncome, ui->tabMoved, ui->tabHoldings,
                          ui->tabCustodians, ui->tabWarnings, ui->tabChart}) {
        applyWindowColor(page, config.colorBackground());
    }

    salesModel_ = new TTaxGridModel(this);
    movedModel_ = new TTaxGridModel(this);
    warningsModel_ = new TTaxGridModel(this);
    incomeModel_ = new TTaxGridModel(this);
    ui->gridIncome->setModel(incomeModel_);
    ui->gridSales->setModel(salesModel_);
    ui->gridMoved->setModel(movedModel_);
    ui->gridWarnings->setModel(warningsModel_);
    for (QTableView* grid : {ui->gridSales, ui->gridIncome, ui->gridMoved, ui->gridWarnings}) {
        styleGrid(grid);
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    }
    ui->gridWarnings->horizontalHeader()->setStretchLastSection(true);
    ui->gridMoved->horizontalHeader()->setStretchLastSection(true);
    ui->gridIncome->horizontalHeader()->setStretchLastSection(true);

    for (QTableWidget* grid :
         {ui->gridEstimate, ui->gridEntries, ui->gridCoins, ui->gridCarry, ui->gridHoldings, ui->gridPrices,
          ui->gridPools, ui->gridM721, ui->gridCustodians, ui->gridFilings}) {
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
    ui->btnCopyCoins->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    // The entries, their income line and the per-coin table stay together at the top, the
    // Copy button beside its title.
    ui->layoutCoinsTitle->addStretch(1);
    ui->layoutEntries->removeWidget(ui->lblIncomeTotals);
    ui->layoutEntries->insertWidget(ui->layoutEntries->indexOf(ui->gridEntries) + 1, ui->lblIncomeTotals);
    ui->gridEntries->setMaximumHeight(12 * 22 + 30);
    ui->gridCoins->setMaximumHeight(8 * 22 + 30);
    ui->layoutEntries->addStretch(1);
    ui->layoutCustodians->setStretch(0, 3);
    ui->layoutCustodians->setStretch(1, 1);
    for (QTableWidget* grid : {ui->gridEntries, ui->gridCoins}) {
        grid->horizontalHeader()->setStretchLastSection(false);
    }
    ui->gridCoins->setMinimumHeight(5 * 22);
    ui->panelEstimate->setFixedWidth(420);
    // The sales grid shows every column in its width: widths follow the grid's size, and its
    // headers take little more room than the figures under them.
    ui->gridSales->viewport()->installEventFilter(this);
    ui->gridSales->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { padding: 2px 3px; }"));
    ui->lblM721->setStyleSheet(QStringLiteral("QLabel { font-weight: bold; padding: 4px 0px; }"));
    ui->lblChart->hide();
    ui->lblSalesNote->setText(tr("Amounts in%1. ").arg(currencySymbol()) + ui->lblSalesNote->text());

    for (QLineEdit* edit : {ui->editOtherGains, ui->editOtherIncome, ui->editPriorLoss}) {
        edit->setAlignment(Qt::AlignRight);
        edit->setPlaceholderText(tr("0.00"));
    }
    ui->editOtherGains->setToolTip(
        tr("Gains (or, negative, losses) from other transmissions of the year: shares, funds, property..."));
    ui->editOtherIncome->setToolTip(
        tr("Net income from movable capital of the year: interest, dividends... (negative when it is)"));
    ui->editPriorLoss->setToolTip(tr(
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
    connect(ui->btnSavePdf, &QPushButton::clicked, this, [this] { btnSavePdfClick(); });
    connect(ui->btnAddCustodian, &QPushButton::clicked, this, [this] { btnAddCustodianClick(); });
    connect(ui->btnRemoveCustodian, &QPushButton::clicked, this, [this] { btnRemoveCustodianClick(); });
    connect(ui->btnAddFiling, &QPushButton::clicked, this, [this] { btnAddFilingClick(); });
    connect(ui->btnRemoveFiling, &QPushButton::clicked, this, [this] { btnRemoveFilingClick(); });
    connect(ui->gridCustodians, &QTableWidget::itemChanged, this,
            [this](QTableWidgetItem* item) { gridCustodiansItemChanged(item); });
    connect(ui->gridFilings, &QTableWidget::itemChanged, this,
            [this](QTableWidgetItem* item) { gridFilingsItemChanged(item); });
    connect(ui->gridIncome, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        openMovement(shown_.incomes.at(static_cast<size_t>(index.row())).moveId);
    });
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
            fillSettingsLists();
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
    fillEntries();
    fillSales();
    fillIncome();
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
        colConsideration,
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
        {tr("Date"), tr("Move"), tr("Kind"), tr("Type"), tr("Coin"), tr("Wallet"), tr("Units"),
         tr("Acquisition"), tr("Transmission"), tr("Gain / loss"), tr("Per-wallet\nprofit"), tr("Difference"),
         tr("= lots"), tr("+ buy\nfees"), tr("+ sale\nfee"), tr("Acquired on"), tr("Buy\nfees"),
         tr("Sale\nfee")},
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
            if (role == Qt::ToolTipRole && column == colAcquired) {
                // The whole list, which the column may cut.
                return d.shortfall > 0
                           ? tr("%1\n%2 units had no lot: they count at cost 0")
                                 .arg(taxAcquiredWords(d.acqDates), formatShownAmount(d.shortfall))
                           : taxAcquiredWords(d.acqDates);
            }
            if (role == Qt::ToolTipRole && column == colWallet) {
                return d.wallet;
            }
            if (role == Qt::ToolTipRole && column == colConsideration) {
                return taxConsiderationWords(d.consideration);
            }
            if (role != Qt::DisplayRole) {
                return {};
            }
            const bool line = d.hasWalletLine;
            const auto explained = [line](double x) { return line ? gridMoney(x) : QStringLiteral("-"); };
            switch (column) {
            case colDate:
                return dateTimeText(d.datetime);
            case colMove:
                return d.moveId;
            case colKind:
                return taxDisposalKindWords(d);
            case colConsideration:
                return considerationLetter(d.consideration);
            case colCoin:
                return d.symbol;
            case colWallet:
                return d.wallet;
            case colUnits:
                return formatShownAmount(d.units);
            case colAcquisition:
                return gridMoney(d.acqValue);
            case colTransmission:
                return gridMoney(d.transmValue);
            case colGain:
                return gridMoney(d.gain);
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
                return taxAcquiredWords(d.acqDates);
            case colBuyFees:
                return gridMoney(d.acqFees);
            case colSaleFee:
                return gridMoney(d.saleFee);
            default:
                return {};
            }
        });
    fitSalesColumns();
}

// Every column in the grid's width, none behind a horizontal scroll: each as wide as its
// header and the widest cell it shows; when they do not fit, the wallet key and the dates of
// the lots (whole in their tool tips) give up width first, then every column alike.
void TfTaxes::fitSalesColumns() {
    QTableView* grid = ui->gridSales;
    QHeaderView* header = grid->horizontalHeader();
    const int n = header->count();
    if (n == 0) {
        return;
    }
    constexpr int walletColumn = 5;
    constexpr int datesColumn = 15;
    // One date of the lots still shows.
    constexpr int flexibleMinimum = 86;
    std::vector<int> widths(static_cast<size_t>(n));
    int total = 0;
    for (int c = 0; c < n; ++c) {
        // As wide as the header and the widest cell on show.
        grid->resizeColumnToContents(c);
        widths[static_cast<size_t>(c)] = header->sectionSize(c);
        total += widths[static_cast<size_t>(c)];
    }
    const int available = grid->viewport()->width();
    for (const int c : {datesColumn, walletColumn}) {
        int& w = widths[static_cast<size_t>(c)];
        if (total > available && c < n && w > flexibleMinimum) {
            const int cut = std::min(total - available, w - flexibleMinimum);
            w -= cut;
            total -= cut;
        }
    }
    if (total > available && total > 0) {
        for (int& w : widths) {
            w = w * available / total;
        }
    }
    for (int c = 0; c < n; ++c) {
        header->resizeSection(c, widths[static_cast<size_t>(c)]);
    }
}

bool TfTaxes::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui->gridSales->viewport() && event->type() == QEvent::Resize) {
        fitSalesColumns();
    }
    return QDialog::eventFilter(watched, event);
}

void TfTaxes::fillMoved() {
    const TTaxYear* y = &shown_;
    const QString entered = tr("entered");
    const QString left = tr("left");
    movedModel_->reset(
        {tr("Date"), tr("Move"), tr("Units"), tr("Coin"), tr("Wallet"), tr("Amount"), tr("Cost"),
         tr("At cost 0"), tr("Why")},
        static_cast<int>(y->left.size() + y->in.size()),
        [y, entered, left](int row, int column, int role) -> QVariant {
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
                return m.in ? entered : left;
            case 3:
                return m.symbol;
            case 4:
                return m.wallet;
            case 5:
                return formatShownAmount(m.units);
            case 6:
                return moneyText(m.cost);
            case 7:
                return m.in ? formatShownAmount(m.zeroCostUnits) : QString();
            case 8:
                return taxMovedReasonWords(m);
            default:
                return {};
            }
        });
    setColumnWidths(ui->gridMoved, {160, 50, 70, 45, 160, 100, 100, 90});
}

// The wallets with their custodial mark and custodian, the 31-December prices, the Modelo 721
// lines per custodian and coin, the tax view's own lots, and the lines of the check and of the
// wealth tax.
void TfTaxes::fillHoldings() {
    filling_ = true;
    std::vector<QStringList> rows;
    for (const TTaxHolding& h : shown_.holdings) {
        rows.push_back({QString(), QString(), h.symbol, h.wallet, h.walletName, formatShownAmount(h.units),
                        h.value ? moneyText(*h.value) : tr("no price")});
    }
    fillTable(ui->gridHoldings,
              {tr("Custodial abroad"), tr("Custodian"), tr("Coin"), tr("Wallet"), tr("Name"),
               tr("Units on 31 December"), tr("Value")},
              rows, {5, 6});
    for (int r = 0; r < ui->gridHoldings->rowCount(); ++r) {
        const TTaxHolding& h = shown_.holdings[static_cast<size_t>(r)];
        QTableWidgetItem* mark = ui->gridHoldings->item(r, 0);
        mark->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        mark->setCheckState(h.custodial ? Qt::Checked : Qt::Unchecked);
        // The custodian is one of the user's list; choosing one marks the wallet too.
        auto* custodian = new QComboBox(ui->gridHoldings);
        custodian->setObjectName(QStringLiteral("cmbCustodian_%1").arg(r));
        custodian->addItem(tr("(none named)"), noCustodian);
        for (const auto& [name, details] : settings_.custodians) {
            custodian->addItem(name, name);
        }
        const int current = h.custodial ? custodian->findData(h.custodian) : 0;
        custodian->setCurrentIndex(std::max(current, 0));
        custodian->setEnabled(h.custodial || !settings_.custodians.empty());
        const QString key = h.wallet;
        connect(custodian, &QComboBox::currentIndexChanged, this,
                [this, key, custodian] { cmbCustodianChange(key, custodian->currentData().toString()); });
        ui->gridHoldings->setCellWidget(r, 1, custodian);
        if (std::abs(h.units - h.walletBalance) > 1e-9) {
            ui->gridHoldings->item(r, 5)->setToolTip(tr("The per-wallet results hold %1: see the warnings.")
                                                         .arg(formatShownAmount(h.walletBalance)));
        }
    }
    setColumnWidths(ui->gridHoldings, {120, 170, 55, 250, 170, 160});

    rows.clear();
    const QStringList symbols = priceSymbols();
    for (const QString& symbol : symbols) {
        const auto price = settings_.price(shown_.year, symbol);
        rows.push_back({symbol, price ? formatLocal(*price, QStringLiteral("##0.00")) : QString()});
    }
    fillTable(ui->gridPrices, {tr("Coin"), tr("Price on 31 December")}, rows, {1});
    for (int r = 0; r < ui->gridPrices->rowCount(); ++r) {
        ui->gridPrices->item(r, 1)->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
    }
    setColumnWidths(ui->gridPrices, {60});

    rows.clear();
    for (const TTaxCustodianCoin& c : shown_.custodianCoins) {
        rows.push_back({c.custodian == noCustodian ? tr("(none named)") : c.custodian, c.symbol,
                        formatShownAmount(c.units), c.value ? moneyText(*c.value) : tr("no price")});
    }
    fillTable(ui->gridM721, {tr("Custodian"), tr("Coin"), tr("Units"), tr("Value")}, rows, {2, 3});
    setColumnWidths(ui->gridM721, {140, 55, 110});

    rows.clear();
    for (const TTaxPool& p : shown_.pools) {
        rows.push_back(
            {p.symbol, formatShownAmount(p.units), moneyText(p.cost), formatShownAmount(p.parked)});
    }
    fillTable(ui->gridPools, {tr("Coin"), tr("Units"), tr("Acquisition value"), tr("Units off the books")},
              rows, {1, 2, 3});
    setColumnWidths(ui->gridPools, {55, 110, 120});

    const TTaxM721Words m721 = taxM721Words(shown_);
    ui->lblM721->setText(m721.text);
    ui->lblM721->setStyleSheet(
        QStringLiteral("QLabel { font-weight: bold; padding: 4px 0px; color: %1; }").arg(m721.colour));
    ui->lblWealth->setText(taxWealthWords(shown_));
    filling_ = false;
}

// The user's custodians and Modelo 721 filings: settings of the book, the same for every year.
void TfTaxes::fillSettingsLists() {
    filling_ = true;
    std::vector<QStringList> rows;
    for (const auto& [name, c] : settings_.custodians) {
        rows.push_back({c.name, c.taxId, c.country, c.address});
    }
    fillTable(ui->gridCustodians, {tr("Name"), tr("Tax id"), tr("Country"), tr("Address")}, rows);
    for (int r = 0; r < ui->gridCustodians->rowCount(); ++r) {
        for (int c = 0; c < 4; ++c) {
            ui->gridCustodians->item(r, c)->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable |
                                                     Qt::ItemIsEditable);
        }
    }
    setColumnWidths(ui->gridCustodians, {170, 120, 90});

    rows.clear();
    for (const auto& [year, value] : settings_.m721Filed) {
        rows.push_back({QString::number(year), formatLocal(value, QStringLiteral("##0.00"))});
    }
    fillTable(ui->gridFilings, {tr("Year"), tr("Value declared")}, rows, {1});
    for (int r = 0; r < ui->gridFilings->rowCount(); ++r) {
        for (int c = 0; c < 2; ++c) {
            ui->gridFilings->item(r, c)->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable |
                                                  Qt::ItemIsEditable);
        }
    }
    setColumnWidths(ui->gridFilings, {70});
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
    const QString ofYear = tr("the year");
    warningsModel_->reset({tr("Date"), tr("Move"), tr("Code"), tr("What happened")},
                          static_cast<int>(rows->size()),
                          [rows, ofYear](int row, int column, int role) -> QVariant {
                              const TTaxWarning& w = (*rows)[static_cast<size_t>(row)];
                              if (role == Qt::ToolTipRole && column == 3) {
                                  return taxWarningText(w);
                              }
                              if (role == Qt::TextAlignmentRole && column == 1) {
                                  return rightAligned();
                              }
                              if (role != Qt::DisplayRole) {
                                  return {};
                              }
                              switch (column) {
                              case 0:
                                  return w.ofMovement ? dateTimeText(w.datetime) : ofYear;
                              case 1:
                                  return w.ofMovement ? QVariant(w.moveId) : QVariant();
                              case 2:
                                  return w.code;
                              case 3:
                                  return taxWarningText(w);
                              default:
                                  return {};
                              }
                          });
    setColumnWidths(ui->gridWarnings, {160, 50, 130});
    ui->tabs->setTabText(ui->tabs->indexOf(ui->tabWarnings),
                         rows->empty() ? tr("Warnings") : tr("Warnings (%1)").arg(rows->size()));
}

void TfTaxes::fillEstimate() {
    const TSavingsYear& s = shown_.savings;
    const std::vector<TTaxStep> steps = taxSavingsSteps(shown_);
    std::vector<QStringList> rows;
    rows.reserve(steps.size());
    for (const TTaxStep& step : steps) {
        rows.push_back({step.name, step.value});
    }
    fillTable(ui->gridEstimate, {QString(), QString()}, rows, {1});
    ui->gridEstimate->horizontalHeader()->resizeSection(0, 270);
    // Every step in sight, without a scroll.
    ui->gridEstimate->setFixedHeight(ui->gridEstimate->rowCount() * 22 + 2 * ui->gridEstimate->frameWidth());
    QFont bold = ui->gridEstimate->font();
    bold.setBold(true);
    for (size_t r = 0; r < steps.size(); ++r) {
        if (!steps[r].estimate) {
            continue;
        }
        for (int c = 0; c < 2; ++c) {
            ui->gridEstimate->item(static_cast<int>(r), c)->setFont(bold);
            ui->gridEstimate->item(static_cast<int>(r), c)->setForeground(QColor(0xf0, 0xb4, 0x29));
        }
    }

    std::vector<QStringList> coins;
    for (const TTaxCoinTotals& c : shown_.coins) {
        coins.push_back({c.symbol, moneyText(c.transmValue), moneyText(c.acqValue), moneyText(c.net)});
    }
    fillTable(ui->gridCoins, {tr("Coin"), tr("Transmission"), tr("Acquisition"), tr("Gain or loss")}, coins,
              {1, 2, 3});
    for (int r = 0; r < ui->gridCoins->rowCount(); ++r) {
        ui->gridCoins->item(r, 3)->setForeground(
            gainColor(shown_.coins[static_cast<size_t>(r)].net).value<QColor>());
    }
    setColumnWidths(ui->gridCoins, {55, 140, 140, 140});

    std::vector<QStringList> carry;
    for (const TPendingLoss& loss : s.pendingAfter) {
        carry.push_back({QString::number(loss.originYear), tr("losses"), moneyText(loss.amount),
                         QString::number(loss.lastYear())});
    }
    for (const TPendingLoss& loss : s.incomePendingAfter) {
        carry.push_back({QString::number(loss.originYear), tr("negative income"), moneyText(loss.amount),
                         QString::number(loss.lastYear())});
    }
    fillTable(ui->gridCarry, {tr("Of"), tr("Kind"), tr("Still pending"), tr("Usable until")}, carry, {2});
    setColumnWidths(ui->gridCarry, {50, 110, 120});
}

// The entries of the return, one per coin and type of consideration, as Renta Web asks for
// them; the incomes in coins beside them.
void TfTaxes::fillEntries() {
    std::vector<QStringList> rows;
    for (const TTaxEntry& e : shown_.entries) {
        rows.push_back({e.symbol, taxConsiderationWords(e.consideration), QString::number(e.rows),
                        moneyText(e.transmValue), moneyText(e.acqValue), moneyText(e.net)});
    }
    fillTable(ui->gridEntries,
              {tr("Coin"), tr("Consideration"), tr("Disposals"), tr("Transmission value"),
               tr("Acquisition value"), tr("Gain or loss")},
              rows, {2, 3, 4, 5});
    for (int r = 0; r < ui->gridEntries->rowCount(); ++r) {
        ui->gridEntries->item(r, 5)->setForeground(
            gainColor(shown_.entries[static_cast<size_t>(r)].net).value<QColor>());
    }
    setColumnWidths(ui->gridEntries, {55, 200, 75, 140, 140, 140});
    ui->lblIncomeTotals->setText(taxIncomeWords(shown_));
}

void TfTaxes::fillIncome() {
    const std::vector<TTaxIncome>* rows = &shown_.incomes;
    incomeModel_->reset(
        {tr("Date"), tr("Move"), tr("Coin"), tr("Wallet"), tr("Units"), tr("Value"), tr("Base")},
        static_cast<int>(rows->size()), [rows](int row, int column, int role) -> QVariant {
            const TTaxIncome& i = (*rows)[static_cast<size_t>(row)];
            if (role == Qt::TextAlignmentRole) {
                return column == 1 || column == 4 || column == 5 ? rightAligned() : QVariant();
            }
            if (role != Qt::DisplayRole) {
                return {};
            }
            switch (column) {
            case 0:
                return dateTimeText(i.datetime);
            case 1:
                return i.moveId;
            case 2:
                return i.symbol;
            case 3:
                return i.wallet;
            case 4:
                return formatShownAmount(i.units);
            case 5:
                return moneyText(i.value);
            case 6:
                return taxIncomeBaseWords(i.base);
            default:
                return {};
            }
        });
    setColumnWidths(ui->gridIncome, {160, 50, 55, 250, 120, 120});
    ui->tabs->setTabText(ui->tabs->indexOf(ui->tabIncome),
                         rows->empty() ? tr("Income in coins")
                                       : tr("Income in coins (%1)").arg(rows->size()));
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
        ui->lblChart->setText(tr("The chart shows when your records have disposals in more than one year."));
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
    try {
        book_.setTaxSettings(settings_);
    } catch (...) {
        // What the book refused is not kept here either: the window shows the stored settings.
        settings_ = book_.taxSettings();
        fillOptions();
        fillSettingsLists();
        recompute();
        throw;
    }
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
                throw TConversionError(tr("\"%1\" is not an amount of money.").arg(text));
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

void TfTaxes::btnSavePdfClick() {
    guarded(this, [this] {
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        const QString path = choosePdfFile(this, QDir(folder).filePath(taxPdfFileName(shown_.year)));
        if (path.isEmpty()) {
            return;
        }
        saveTaxPdf(shown_, settings_, path);
        TQuestion saved;
        saved.icon = QMessageBox::Information;
        saved.title = windowTitle();
        saved.text = tr("The tax view of %1 is saved in \"%2\".").arg(QString::number(shown_.year), path);
        askUser(this, saved);
    });
}

void TfTaxes::btnCopyCoinsClick() {
    guarded(this, [this] { QGuiApplication::clipboard()->setText(taxCoinsTsv(shown_)); });
}

void TfTaxes::gridHoldingsItemChanged(QTableWidgetItem* item) {
    if (filling_ || item->column() != 0) {
        return;
    }
    guarded(this, [this, item] {
        const int row = item->row();
        const QString key = shown_.holdings.at(static_cast<size_t>(row)).wallet;
        if (item->checkState() == Qt::Checked) {
            const auto* custodian = qobject_cast<QComboBox*>(ui->gridHoldings->cellWidget(row, 1));
            settings_.setCustodian(key,
                                   custodian != nullptr ? custodian->currentData().toString() : noCustodian);
        } else {
            settings_.unmarkCustodial(key);
        }
        saveSettings();
    });
}

void TfTaxes::cmbCustodianChange(const QString& key, const QString& name) {
    if (filling_) {
        return;
    }
    guarded(this, [this, key, name] {
        settings_.setCustodian(key, name);
        saveSettings();
    });
}

void TfTaxes::gridCustodiansItemChanged(QTableWidgetItem* item) {
    if (filling_) {
        return;
    }
    guarded(this, [this, item] {
        const auto it = std::next(settings_.custodians.begin(), item->row());
        TTaxCustodian c = it->second;
        const QString text = trimControl(item->text());
        switch (item->column()) {
        case 0: {
            if (text == c.name) {
                fillSettingsLists();
                return;
            }
            if (settings_.custodians.count(text) != 0) {
                fillSettingsLists();
                throw TError(tr("There is a custodian named \"%1\" already.").arg(valueForMessage(text)));
            }
            // The wallets that name it follow the new name.
            const QString old = c.name;
            c.name = text;
            settings_.custodians.erase(it);
            settings_.custodians[text] = c;
            for (auto& [key, name] : settings_.walletCustodian) {
                if (name == old) {
                    name = text;
                }
            }
            break;
        }
        case 1:
            it->second.taxId = text;
            break;
        case 2:
            it->second.country = text;
            break;
        default:
            it->second.address = text;
            break;
        }
        saveSettings();
    });
}

void TfTaxes::btnAddCustodianClick() {
    guarded(this, [this] {
        QString name = tr("New custodian");
        for (int n = 2; settings_.custodians.count(name) != 0; ++n) {
            name = tr("New custodian %1").arg(n);
        }
        TTaxCustodian c;
        c.name = name;
        settings_.custodians[name] = c;
        saveSettings();
        // The new one is typed over at once.
        const auto found = settings_.custodians.find(name);
        const int row = static_cast<int>(std::distance(settings_.custodians.begin(), found));
        if (row < ui->gridCustodians->rowCount()) {
            ui->gridCustodians->setCurrentCell(row, 0);
            ui->gridCustodians->editItem(ui->gridCustodians->item(row, 0));
        }
    });
}

void TfTaxes::btnRemoveCustodianClick() {
    guarded(this, [this] {
        const int row = ui->gridCustodians->currentRow();
        if (row < 0 || row >= static_cast<int>(settings_.custodians.size())) {
            return;
        }
        const QString name = std::next(settings_.custodians.begin(), row)->first;
        QStringList wallets;
        for (const auto& [key, custodian] : settings_.walletCustodian) {
            if (custodian == name) {
                wallets << key;
            }
        }
        const QString text =
            wallets.isEmpty()
                ? tr("Remove the custodian \"%1\"?").arg(name)
                : tr("Remove the custodian \"%1\"? The wallets that name it (%2) stay marked custodial "
                     "abroad, with no custodian named.")
                      .arg(name, wallets.join(QStringLiteral(", ")));
        if (!confirmAction(this, windowTitle(), text)) {
            return;
        }
        for (const QString& key : wallets) {
            settings_.setCustodian(key, noCustodian);
        }
        settings_.custodians.erase(name);
        saveSettings();
    });
}

void TfTaxes::gridFilingsItemChanged(QTableWidgetItem* item) {
    if (filling_) {
        return;
    }
    guarded(this, [this, item] {
        const auto it = std::next(settings_.m721Filed.begin(), item->row());
        const int year = it->first;
        const double value = it->second;
        const QString text = trimControl(item->text());
        if (item->column() == 0) {
            int newYear = 0;
            try {
                newYear = parseInteger(text);
            } catch (const TConversionError&) {
                newYear = 0;
            }
            if (newYear < 1900 || newYear > 9999) {
                fillSettingsLists();
                throw TConversionError(tr("\"%1\" is not a year.").arg(valueForMessage(text)));
            }
            if (newYear == year) {
                return;
            }
            if (settings_.m721Filed.count(newYear) != 0) {
                fillSettingsLists();
                throw TError(tr("A filing for %1 is listed already.").arg(newYear));
            }
            settings_.m721Filed.erase(it);
            settings_.m721Filed[newYear] = value;
        } else {
            double newValue = 0;
            try {
                newValue = parseNumber(text);
            } catch (const TConversionError&) {
                fillSettingsLists();
                throw TConversionError(tr("\"%1\" is not an amount of money.").arg(valueForMessage(text)));
            }
            it->second = newValue;
        }
        saveSettings();
    });
}

void TfTaxes::btnAddFilingClick() {
    guarded(this, [this] {
        // A filing for the year on show, or the latest free year before it, at the value the
        // view finds for it; the user corrects both as filed.
        int year = shown_.year;
        while (settings_.m721Filed.count(year) != 0) {
            --year;
        }
        settings_.m721Filed[year] = year == shown_.year ? cents(shown_.m721.custodialValue.value_or(0)) : 0;
        saveSettings();
        const int row =
            static_cast<int>(std::distance(settings_.m721Filed.begin(), settings_.m721Filed.find(year)));
        if (row < ui->gridFilings->rowCount()) {
            ui->gridFilings->setCurrentCell(row, 1);
            ui->gridFilings->editItem(ui->gridFilings->item(row, 1));
        }
    });
}

void TfTaxes::btnRemoveFilingClick() {
    guarded(this, [this] {
        const int row = ui->gridFilings->currentRow();
        if (row < 0 || row >= static_cast<int>(settings_.m721Filed.size())) {
            return;
        }
        settings_.m721Filed.erase(std::next(settings_.m721Filed.begin(), row));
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
                throw TConversionError(tr("\"%1\" is not a price.").arg(text));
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
