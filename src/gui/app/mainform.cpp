#include "mainform.h"
#include "ui_mainform.h"

#include "dialogs/cryptomanager.h"
#include "dialogs/importexchange.h"
#include "dialogs/movementdialogs.h"
#include "dialogs/movementmanager.h"
#include "dialogs/walletmanager.h"
#include "reports/freports.h"
#include "settings/fsettings.h"
#include "widgets/about.h"

#include "app/format.h"
#include "app/services.h"
#include "colors.h"
#include "engine/replay.h"
#include "engine/walletsummary.h"
#include "guard.h"
#include "mainicons.h"
#include "mainmodels.h"
#include "modal.h"
#include "settings/config.h"
#include "widgets/metrobutton.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QPalette>
#include <QTimer>

namespace {

// Size of Panel3 in the design, and the distances of Label1 from its four edges: the label
// keeps them when the panel is resized.
constexpr QMargins label1Margins(424, 171, 1555 - 424 - 688, 395 - 171 - 85);
// gridMovements starts below the two view buttons and reaches the right and bottom edges.
constexpr int gridMovementsTop = 48;

constexpr int gridTextPixels = 13;
constexpr int gridTitlePixels = 19;
constexpr int gridRowHeight = 22;
constexpr int filterPixels = 19;
constexpr int label1Pixels = 48;
constexpr int topButtonPixels = 15;
constexpr int viewButtonPixels = 15;

// Long work in the core calls this between its steps: the window repaints, but no click or
// key is handled until the work is done, so nothing can start a second replay inside one.
void repaintWithoutInput() {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Lower-cases the letters A to Z and nothing else.
QString lowerAscii(const QString& s) {
    QString r = s;
    for (QChar& c : r) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) {
            c = QChar(c.unicode() + ('a' - 'A'));
        }
    }
    return r;
}

QFont pixelFont(const QFont& base, int pixels) {
    QFont f = base;
    f.setPixelSize(pixels);
    return f;
}

void applyColumnWidths(QTableView* grid, const QList<int>& widths) {
    for (int i = 0; i < widths.size(); ++i) {
        grid->horizontalHeader()->resizeSection(i, widths.at(i));
    }
}

void whiteCaption(QWidget* w, int pixels) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::ButtonText, Qt::white);
    pal.setColor(QPalette::WindowText, Qt::white);
    w->setPalette(pal);
    w->setFont(pixelFont(w->font(), pixels));
}

} // namespace

Tmainform::Tmainform(const TServices& core, QWidget* parent)
    : QWidget(parent), core_(core), ui(std::make_unique<Ui::Tmainform>()) {
    ui->setupUi(this);
    setupControls();
    FormCreate();
    connectHandlers();

    // --- Import from an exchange: a top-bar button after the others, made here rather than
    // in the design. ---
    {
        auto* button = new TMetroButton(ui->Panel1);
        button->setObjectName(QStringLiteral("btnImportExchange"));
        button->setGeometry(774, 0, 129, 98);
        button->setText(QStringLiteral("Import"));
        button->setToolTip(QStringLiteral("Import from an exchange"));
        button->setMetroTextAlign(TMetroButton::mtaBottomMiddle);
        button->setMetroGlyphAlign(TMetroButton::mgaTopMiddle);
        button->setMetroColorNormal(ui->MetroButton5->MetroColorNormal());
        button->setMetroColorOver(ui->MetroButton5->MetroColorOver());
        button->setMetroColorDown(ui->MetroButton5->MetroColorDown());
        button->setMetroColorDisabled(ui->MetroButton5->MetroColorDisabled());
        whiteCaption(button, topButtonPixels);
        button->setIcon(mainIcon(TMainIcon::Import, 60));
        button->setIconSize(QSize(60, 60));
        connect(button, &QToolButton::clicked, this, [this] {
            guarded(this, [this] {
                if (showImportExchangeWindow(this) > 0) {
                    refreshWallets();
                    refreshDetailGrid();
                }
            });
        });
    }
}

Tmainform::~Tmainform() {
    setProcessEventsCallback(nullptr);
}

void Tmainform::FormCreate() {
    selectedMoveRow = -1;
    formatColors();
    setProcessEventsCallback(repaintWithoutInput);
}

void Tmainform::setupControls() {
    walletModel_ = new TWalletGridModel(this);
    detailModel_ = new TDetailGridModel(this);
    ui->gridWallets->setModel(walletModel_);
    ui->gridMovements->setModel(detailModel_);

    for (QTableView* grid : {ui->gridWallets, ui->gridMovements}) {
        grid->setFont(pixelFont(grid->font(), gridTextPixels));
        grid->horizontalHeader()->setFont(pixelFont(grid->font(), gridTitlePixels));
        grid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        grid->horizontalHeader()->setStretchLastSection(false);
        grid->horizontalHeader()->setSectionsClickable(false); // a title is not a cell: it selects nothing
        grid->horizontalHeader()->setMinimumSectionSize(8);
        grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        grid->verticalHeader()->setDefaultSectionSize(gridRowHeight);
    }
    applyColumnWidths(ui->gridWallets, TWalletGridModel::columnWidths());
    applyColumnWidths(ui->gridMovements, TDetailGridModel::columnWidths(detailModel_->view()));

    PopupMenu1 = new QMenu(ui->gridMovements);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    MenuItem1 = PopupMenu1->addAction(QStringLiteral("Remove this movement"));
    MenuItem1->setObjectName(QStringLiteral("MenuItem1"));
    ui->gridMovements->setContextMenuPolicy(Qt::CustomContextMenu);

    for (QLineEdit* edit : {ui->edit_filter_name, ui->edit_filter_pk}) {
        edit->setFont(pixelFont(edit->font(), filterPixels));
        QPalette pal = edit->palette();
        pal.setColor(QPalette::Text, Qt::black);
        edit->setPalette(pal);
    }

    ui->Label1->setFont(pixelFont(ui->Label1->font(), label1Pixels));
    QPalette labelPalette = ui->Label1->palette();
    labelPalette.setColor(QPalette::WindowText, QColor(0, 255, 0)); // lime
    ui->Label1->setPalette(labelPalette);
    ui->gridWallets->raise(); // the label shows only while the grid is hidden

    const std::pair<TMetroButton*, TMainIcon> topButtons[] = {{ui->MetroButton3, TMainIcon::Wallets},
                                                              {ui->MetroButton2, TMainIcon::Cryptos},
                                                              {ui->MetroButton1, TMainIcon::Movements},
                                                              {ui->MetroButton4, TMainIcon::Settings},
                                                              {ui->MetroButton5, TMainIcon::Report}};
    for (const auto& [button, icon] : topButtons) {
        whiteCaption(button, topButtonPixels);
        button->setIcon(mainIcon(icon, 60));
        button->setIconSize(QSize(60, 60));
    }
    whiteCaption(ui->btnShowMoves, viewButtonPixels);
    whiteCaption(ui->btnShowFifo, viewButtonPixels);

    // Panel3 keeps its design height when the window grows; Panel2 takes the rest.
    ui->Splitter1->setStretchFactor(0, 0);
    ui->Splitter1->setStretchFactor(1, 1);
    ui->Splitter1->setSizes({395, 812 - 132 - 395 - ui->Splitter1->handleWidth()});
    ui->Panel3->installEventFilter(this);
    ui->Panel2->installEventFilter(this);
}

void Tmainform::connectHandlers() {
    connect(ui->MetroButton3, &QToolButton::clicked, this, [this] { btn_register_walletClick(); });
    connect(ui->MetroButton2, &QToolButton::clicked, this, [this] { btn_admin_cryptosClick(); });
    connect(ui->MetroButton1, &QToolButton::clicked, this, [this] { btn_add_movementClick(); });
    connect(ui->MetroButton4, &QToolButton::clicked, this, [this] { btn_settingsClick(); });
    connect(ui->MetroButton5, &QToolButton::clicked, this, [this] { btn_settings1Click(); });
    connect(ui->edit_filter_name, &QLineEdit::textChanged, this, [this] { edit_filter_pkChange(); });
    connect(ui->edit_filter_pk, &QLineEdit::textChanged, this, [this] { edit_filter_pkChange(); });
    connect(ui->btnShowMoves, &QToolButton::clicked, this, [this] { btnShowMovesClick(ui->btnShowMoves); });
    connect(ui->btnShowFifo, &QToolButton::clicked, this, [this] { btnShowMovesClick(ui->btnShowFifo); });

    // A refilled grid has no current cell, and keeps it that way: otherwise the view would
    // make its first row current when it next gets the focus (after the pop-up menu closes,
    // for one), as if the user had chosen it, and "Remove this movement" would then remove a
    // movement nobody picked.
    for (QTableView* grid : {ui->gridWallets, ui->gridMovements}) {
        connect(grid->model(), &QAbstractItemModel::modelReset, grid,
                [grid] { grid->setCurrentIndex(QModelIndex()); });
    }
    connect(ui->gridWallets->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current, const QModelIndex&) {
                if (!restoringSelection_ && current.isValid()) {
                    gridWalletsSelectCell(current.column(), current.row() + 1);
                }
            });
    connect(ui->gridMovements->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current, const QModelIndex&) {
                if (current.isValid()) {
                    gridMovementsSelectCell(current.column(), current.row() + 1);
                }
            });
    connect(ui->gridMovements, &QAbstractItemView::doubleClicked, this, [this] { gridMovementsDblClick(); });
    connect(ui->gridMovements, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        PopupMenu1->popup(ui->gridMovements->viewport()->mapToGlobal(pos));
    });
    connect(PopupMenu1, &QMenu::aboutToShow, this, [this] { PopupMenu1Popup(); });
    connect(MenuItem1, &QAction::triggered, this, [this] { MenuItem1Click(); });
}

bool Tmainform::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize) {
        if (watched == ui->Panel3) {
            const QRect r = ui->Panel3->rect();
            ui->gridWallets->setGeometry(r);
            ui->Label1->setGeometry(r - label1Margins);
        } else if (watched == ui->Panel2) {
            const QRect r = ui->Panel2->rect();
            ui->gridMovements->setGeometry(r.adjusted(0, gridMovementsTop, 0, 0));
        }
    }
    return QWidget::eventFilter(watched, event);
}

void Tmainform::formatColors() {
    const TConfig& config = getConfig();
    const QColor background = toQColor(config.colorBackground());
    const QColor alternate = toQColor(config.colorAlternate());
    const QColor fixed = toQColor(config.colorFixed());

    QPalette pal = palette();
    pal.setColor(QPalette::Window, background);
    setPalette(pal);
    setAutoFillBackground(true);

    for (QTableView* grid : {ui->gridWallets, ui->gridMovements}) {
        QPalette gp = grid->palette();
        gp.setColor(QPalette::Base, background);
        gp.setColor(QPalette::AlternateBase, alternate);
        gp.setColor(QPalette::Window, background);
        gp.setColor(QPalette::Text, Qt::white);
        grid->setPalette(gp);
        // Flat header cells in the fixed colour; the strip right of the last column keeps
        // the grid's background.
        grid->horizontalHeader()->setStyleSheet(
            QStringLiteral("QHeaderView { background-color: %1; border: none; }"
                           "QHeaderView::section { background-color: %2; color: white; border: none;"
                           " border-right: 1px solid %1; border-bottom: 1px solid %1; padding-left: 4px; }")
                .arg(background.name(), fixed.name()));
    }
}

void Tmainform::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!shown_) {
        shown_ = true;
        guarded(this, [this] { FormShow(); });
    }
}

void Tmainform::FormShow() {
    refreshWallets();
    if (aboutBoxAtStart) {
        // opened from the event loop, so that the window is painted behind it
        QTimer::singleShot(0, this, [this] { guarded(this, [this] { showAboutBox(); }); });
    }
}

void Tmainform::showAboutBox() {
    ::showAboutBox(this);
}

// --- Window call points ---

void Tmainform::openWalletManager() {
    if (walletManager_ == nullptr) {
        walletManager_ = new Tfwalletmanager(this);
    }
    walletManager_->exec();
}

void Tmainform::openCryptoManager() {
    if (cryptoManager_ == nullptr) {
        cryptoManager_ = new Tfcryptomanager(this);
    }
    cryptoManager_->exec();
}

void Tmainform::openMovementChooser() {
    if (movementsManager_ == nullptr) {
        movementsManager_ = new TfMovementsManager(this);
    }
    movementsManager_->exec();
}

void Tmainform::openSettings() {
    showSettingsWindow(this);
}

void Tmainform::openReports() {
    showReportWindow(this);
}

// --- Grids ---

int Tmainform::walletGridRowCount() const {
    return walletModel_->rowCount() + 1;
}

void Tmainform::restoreWalletSelection() {
    if (selectedWalletRow <= 0 || selectedWalletRow >= walletGridRowCount()) {
        return;
    }
    restoringSelection_ = true;
    const QModelIndex index = walletModel_->index(selectedWalletRow - 1, 0);
    ui->gridWallets->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                                  QItemSelectionModel::Rows);
    restoringSelection_ = false;
}

void Tmainform::refreshWallets() {
    const QString symbol = currencySymbol();
    walletModel_->clear();

    const QString pkFilter = lowerAscii(trimControl(ui->edit_filter_pk->text()));
    const QString nameFilter = lowerAscii(trimControl(ui->edit_filter_name->text()));
    const auto passesFilters = [&](const TWallet& wallet) {
        return (pkFilter.isEmpty() || lowerAscii(wallet.wallet_pk).contains(pkFilter)) &&
               (nameFilter.isEmpty() || lowerAscii(wallet.wallet_name).contains(nameFilter));
    };
    walletModel_->setSummary(walletSummary(TSummaryPrices::Market, passesFilters), symbol);
    applyColumnWidths(ui->gridWallets, TWalletGridModel::columnWidths());
    restoreWalletSelection();
}

void Tmainform::refreshDetailGrid() {
    if (ui->btnShowMoves->Selected()) {
        fillMovementsView();
    } else if (ui->btnShowFifo->Selected()) {
        fillFifoView();
    }
}

void Tmainform::fillMovementsView() {
    using TView = TDetailGridModel::TView;
    if (selectedWalletRow >= walletGridRowCount()) {
        selectedWalletRow = 0;
    }
    detailModel_->clear(TView::Movements);
    applyColumnWidths(ui->gridMovements, TDetailGridModel::columnWidths(TView::Movements));
    if (selectedWalletRow <= 0) {
        return;
    }
    const QString symbol = currencySymbol();
    selectedMoveRow = -1;
    // The totals row has no key; no history line is ever stored under an empty key.
    const QString key = walletModel_->cell(selectedWalletRow - 1, TWalletGridModel::colPk);
    detailModel_->setHistory(core_.history.List(key), symbol);
    applyColumnWidths(ui->gridMovements, TDetailGridModel::columnWidths(TView::Movements));
}

void Tmainform::fillFifoView() {
    using TView = TDetailGridModel::TView;
    detailModel_->clear(TView::Fifo);
    applyColumnWidths(ui->gridMovements, TDetailGridModel::columnWidths(TView::Fifo));
    if (selectedWalletRow >= walletGridRowCount()) {
        selectedWalletRow = 0;
    }
    if (selectedWalletRow <= 0) {
        return;
    }
    const QString key = walletModel_->cell(selectedWalletRow - 1, TWalletGridModel::colPk);
    if (key.isEmpty()) {
        return;
    }
    const QString symbol = currencySymbol();
    selectedMoveRow = -1;
    // Lots are valued with the coin's price even when the coin takes no market prices: then
    // it is the price stored in its row.
    detailModel_->setLots(walletLots(key), symbol);
    applyColumnWidths(ui->gridMovements, TDetailGridModel::columnWidths(TView::Fifo));
}

void Tmainform::recomputeAndRefresh() {
    ui->gridWallets->hide();
    ui->gridMovements->hide();
    setProcessEventsCallback(repaintWithoutInput);
    repaintWithoutInput(); // paint "Recomputing balances" before the work starts
    RecomputeBalances();
    refreshWallets();
    refreshDetailGrid();
    ui->gridWallets->show();
    ui->gridMovements->show();
}

// --- Handlers ---

void Tmainform::btn_register_walletClick() {
    guarded(this, [this] {
        openWalletManager();
        recomputeAndRefresh();
    });
}

void Tmainform::btn_admin_cryptosClick() {
    guarded(this, [this] { openCryptoManager(); });
}

void Tmainform::btn_add_movementClick() {
    guarded(this, [this] {
        openMovementChooser();
        recomputeAndRefresh();
    });
}

void Tmainform::btn_settingsClick() {
    guarded(this, [this] {
        openSettings();
        recomputeAndRefresh();
    });
}

void Tmainform::btn_settings1Click() {
    guarded(this, [this] { openReports(); });
}

void Tmainform::edit_filter_pkChange() {
    guarded(this, [this] {
        refreshWallets();
        refreshDetailGrid();
    });
}

void Tmainform::gridWalletsSelectCell(int /*ACol*/, int ARow) {
    guarded(this, [this, ARow] {
        selectedWalletRow = ARow;
        refreshDetailGrid();
    });
}

void Tmainform::gridMovementsSelectCell(int /*ACol*/, int ARow) {
    guarded(this, [this, ARow] { selectedMoveRow = ARow; });
}

void Tmainform::gridMovementsDblClick() {
    guarded(this, [this] {
        if (!ui->btnShowMoves->Selected()) {
            return;
        }
        const QString text = detailModel_->cell(selectedMoveRow - 1, 5);
        if (text.isEmpty()) {
            return;
        }
        const int id = parseInteger(text);
        if (editMovementDialog(this, id) == kModalSave) {
            recomputeAndRefresh();
        }
    });
}

void Tmainform::btnShowMovesClick(TMetroButton* sender) {
    guarded(this, [this, sender] {
        TMetroButton* other = sender == ui->btnShowMoves ? ui->btnShowFifo : ui->btnShowMoves;
        sender->setSelected(true);
        other->setSelected(false);
        refreshDetailGrid();
    });
}

void Tmainform::PopupMenu1Popup() {
    guarded(this, [this] { MenuItem1->setEnabled(selectedMoveRow >= 0); });
}

void Tmainform::MenuItem1Click() {
    guarded(this, [this] {
        if (!ui->btnShowMoves->Selected()) {
            return;
        }
        // A selection left over from a grid that has since been emptied names no movement.
        const QString text = detailModel_->cell(selectedMoveRow - 1, 5);
        if (text.isEmpty()) {
            return;
        }
        core_.movements.Delete(parseInteger(text));
        recomputeAndRefresh();
    });
}
