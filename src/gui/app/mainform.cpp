#include "mainform.h"
#include "ui_mainform.h"

#include "dialogs/cryptomanager.h"
#include "dialogs/importexchange.h"
#include "dialogs/journalwindow.h"
#include "dialogs/movementdialogs.h"
#include "dialogs/movementmanager.h"
#include "dialogs/walletmanager.h"
#include "reports/freports.h"
#include "reports/valuechart.h"
#include "settings/fsettings.h"
#include "taxes/ftaxes.h"
#include "widgets/about.h"

#include "app/book.h"
#include "app/events.h"
#include "app/format.h"
#include "colors.h"
#include "engine/descriptions.h"
#include "engine/walletsummary.h"
#include "guard.h"
#include "journaltext.h"
#include "mainicons.h"
#include "mainmodels.h"
#include "messageboxes.h"
#include "prices/priceservice.h"
#include "settings/config.h"
#include "widgets/metrobutton.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPalette>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSet>
#include <QShortcut>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Size of Panel3 in the design, and the distances of Label1 from its four edges: the label
// keeps them when the panel is resized.
constexpr QMargins label1Margins(424, 171, 1555 - 424 - 688, 395 - 171 - 85);
// gridMovements starts below the two view buttons and reaches the right and bottom edges.
constexpr int gridMovementsTop = 48;
// The heights of Panel3 and Panel2 in the design; below it they share the height in this
// proportion, above it Panel2 takes what is added.
constexpr int panel3Height = 395;
constexpr int panel2Height = 812 - 132 - 395 - 5;
// edit_filter_pk keeps its left edge near the wallets grid's key column and ends this far
// from the window's right edge; in a narrow window it narrows down to a usable width, then
// moves left.
// The top buttons fill this much of Panel1; the filter row lies below.
constexpr int topBarHeight = 98;
constexpr int filterPkLeft = 892;
constexpr int filterPkRightGap = 1555 - 892 - 624;
constexpr int filterPkWidth = 624;
constexpr int filterPkMinWidth = 160;

// `place` inside `area`, grown about the area's centre to at least `needed` where it is
// smaller, and never beyond the area.
QRect atLeast(const QRect& area, QRect place, const QSize& needed) {
    if (place.width() < needed.width()) {
        place.setWidth(std::min(needed.width(), area.width()));
        place.moveLeft(area.left() + (area.width() - place.width()) / 2);
    }
    if (place.height() < needed.height()) {
        place.setHeight(std::min(needed.height(), area.height()));
        place.moveTop(area.top() + (area.height() - place.height()) / 2);
    }
    return place;
}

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

Tmainform::Tmainform(TBook& book, QWidget* parent)
    : QWidget(parent), book_(book), ui(std::make_unique<Ui::Tmainform>()) {
    ui->setupUi(this);
    setupControls();
    FormCreate();
    connectHandlers();
    connect(&book_, &TBook::changed, this,
            [this](const TBookChange& change) { guarded(this, [this, &change] { bookChanged(change); }); });
    setupMarketPrices();
    setupTaxButton();
    setupImportButton();
    setupJournal();
    orderTabs();
    setupShortcuts();
}

Tmainform::~Tmainform() {
    setProcessEventsCallback(nullptr);
}

void Tmainform::FormCreate() {
    selectedMoveRow = -1;
    formatColors();
    setProcessEventsCallback([this] { repaintDuringReplay(); });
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
        // Tab moves on to the next control; the arrows move within the grid.
        grid->setTabKeyNavigation(false);
    }
    // In the lower grid Enter edits the selected movement and Delete removes it.
    ui->gridMovements->installEventFilter(this);
    applyColumnWidths(ui->gridWallets, TWalletGridModel::columnWidths());
    applyColumnWidths(ui->gridMovements, TDetailGridModel::columnWidths(detailModel_->view()));

    movementMenu_ = new QMenu(ui->gridMovements);
    movementMenu_->setObjectName(QStringLiteral("PopupMenu1"));
    removeMovementAction_ = movementMenu_->addAction(tr("Remove this movement"));
    removeMovementAction_->setObjectName(QStringLiteral("MenuItem1"));
    ui->gridMovements->setContextMenuPolicy(Qt::CustomContextMenu);

    ui->edit_filter_name->setPlaceholderText(tr("Filter by wallet name"));
    ui->edit_filter_pk->setPlaceholderText(tr("Filter by key"));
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

    // Over the empty wallets grid of a new book: what to do first.
    firstSteps_ =
        new QLabel(tr("No wallets yet. Start with “Wallets” to register one (its public key and its coin), "
                      "then enter what you bought, moved and sold with “Movements”; or bring in an "
                      "exchange's history file with “Import”."),
                   ui->gridWallets->viewport());
    firstSteps_->setObjectName(QStringLiteral("labelFirstSteps"));
    firstSteps_->setWordWrap(true);
    firstSteps_->setAlignment(Qt::AlignCenter);
    firstSteps_->setAttribute(Qt::WA_TransparentForMouseEvents);
    firstSteps_->setFont(pixelFont(firstSteps_->font(), filterPixels));
    QPalette hintPalette = firstSteps_->palette();
    hintPalette.setColor(QPalette::WindowText, Qt::white);
    firstSteps_->setPalette(hintPalette);
    auto* hintLayout = new QVBoxLayout(ui->gridWallets->viewport());
    hintLayout->setContentsMargins(40, 40, 40, 40);
    hintLayout->addWidget(firstSteps_);
    firstSteps_->hide();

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

    // Panel3 keeps its design height when the window grows; Panel2 takes the rest. In a
    // window lower than the design the two share the height (Splitter1's resize, below).
    ui->Splitter1->setStretchFactor(0, 0);
    ui->Splitter1->setStretchFactor(1, 1);
    splitterHeights_ = {panel3Height, panel2Height};
    ui->Splitter1->setSizes({panel3Height, panel2Height});
    for (QWidget* w : {static_cast<QWidget*>(ui->Splitter1), ui->Panel1, ui->Panel2, ui->Panel3}) {
        w->installEventFilter(this);
    }
}

void Tmainform::orderTabs() {
    // The controls of the top panel, by row (the buttons, then the filters) and from the left;
    // buttons added in code find their place too.
    QList<QWidget*> chain;
    for (QWidget* w : ui->Panel1->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if ((w->focusPolicy() & Qt::TabFocus) != 0) {
            chain.append(w);
        }
    }
    const auto place = [](const QWidget* w) { return std::make_pair(w->y() < topBarHeight ? 0 : 1, w->x()); };
    std::stable_sort(chain.begin(), chain.end(),
                     [&](const QWidget* a, const QWidget* b) { return place(a) < place(b); });
    chain << ui->gridWallets << ui->btnShowMoves << ui->btnShowFifo << btnUndo << btnRedo
          << ui->gridMovements;
    for (qsizetype i = 0; i + 1 < chain.size(); ++i) {
        setTabOrder(chain.at(i), chain.at(i + 1));
    }
}

void Tmainform::setupShortcuts() {
    // Each top button opens its window from the keyboard too: Alt and the first letter of its
    // caption, named in its tooltip; a letter is given once, from the left.
    QList<TMetroButton*> bar;
    for (TMetroButton* button : ui->Panel1->findChildren<TMetroButton*>(Qt::FindDirectChildrenOnly)) {
        if (button->y() < topBarHeight && !button->text().isEmpty()) {
            bar.append(button);
        }
    }
    std::stable_sort(bar.begin(), bar.end(),
                     [](const TMetroButton* a, const TMetroButton* b) { return a->x() < b->x(); });
    QSet<QChar> taken;
    for (TMetroButton* button : bar) {
        const QChar letter = button->text().at(0).toUpper();
        if (letter < QLatin1Char('A') || letter > QLatin1Char('Z') || taken.contains(letter)) {
            continue;
        }
        taken.insert(letter);
        button->setShortcut(QKeySequence(Qt::ALT | Qt::Key(Qt::Key_A + (letter.unicode() - u'A'))));
        button->setToolTip(button->text() + QStringLiteral(" (") +
                           button->shortcut().toString(QKeySequence::NativeText) + QLatin1Char(')'));
    }
}

void Tmainform::connectHandlers() {
    connect(ui->MetroButton3, &QToolButton::clicked, this, [this] { btn_register_walletClick(); });
    connect(ui->MetroButton2, &QToolButton::clicked, this, [this] { btn_admin_cryptosClick(); });
    connect(ui->MetroButton1, &QToolButton::clicked, this, [this] { btn_add_movementClick(); });
    connect(ui->MetroButton4, &QToolButton::clicked, this, [this] { btn_settingsClick(); });
    connect(ui->MetroButton5, &QToolButton::clicked, this, [this] { btn_reportClick(); });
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
        movementMenu_->popup(ui->gridMovements->viewport()->mapToGlobal(pos));
    });
    // Heights the user drags to are kept as the design's are.
    connect(ui->Splitter1, &QSplitter::splitterMoved, this, [this] {
        const QList<int> sizes = ui->Splitter1->sizes();
        splitterHeights_ = {sizes.value(0), sizes.value(1)};
    });
    connect(movementMenu_, &QMenu::aboutToShow, this, [this] { movementMenuPopup(); });
    connect(removeMovementAction_, &QAction::triggered, this, [this] { removeSelectedMovement(); });
}

bool Tmainform::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui->gridMovements && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier) {
            switch (key->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                gridMovementsDblClick();
                return true;
            case Qt::Key_Delete:
                removeSelectedMovement();
                return true;
            default:
                break;
            }
        }
    }
    if (event->type() == QEvent::Resize) {
        if (watched == ui->Splitter1) {
            // Runs before the splitter lays out its new height, which then keeps these sizes.
            const int height = ui->Splitter1->height() - ui->Splitter1->handleWidth();
            const auto [top, bottom] = splitterHeights_;
            const int panel3 = height >= top + bottom ? top : height * top / std::max(1, top + bottom);
            ui->Splitter1->setSizes({panel3, height - panel3});
        } else if (watched == ui->Panel1) {
            // Narrower down to its smallest width, then further left, never over the name filter.
            const int right = ui->Panel1->width() - filterPkRightGap;
            const int left = std::max(std::min(filterPkLeft, right - filterPkMinWidth),
                                      ui->edit_filter_name->geometry().right() + filterPkRightGap);
            QRect filter = ui->edit_filter_pk->geometry();
            filter.moveLeft(left);
            filter.setWidth(std::clamp(right - left, filterPkMinWidth, filterPkWidth));
            ui->edit_filter_pk->setGeometry(filter);
        } else if (watched == ui->Panel3) {
            const QRect r = ui->Panel3->rect();
            ui->gridWallets->setGeometry(r);
            // The label keeps its distances from the edges while its text fits, centred after.
            ui->Label1->setGeometry(atLeast(r, r - label1Margins, ui->Label1->sizeHint()));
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
    // History lines written under the other currency would stand beside grids in this one.
    if (historyInOtherCurrency(book_.db())) {
        recomputeAndRefresh();
    } else {
        refreshWallets();
    }
    refreshPrices(false);
    priceTimer_->start();
    // The keyboard starts in the wallets; Tab and Shift+Tab reach the buttons and filters.
    ui->gridWallets->setFocus(Qt::OtherFocusReason);
    if (aboutBoxAtStart && getConfig().aboutAtStart()) {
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
        walletManager_ = new Tfwalletmanager(book_, this);
    }
    walletManager_->exec();
}

void Tmainform::openCryptoManager() {
    if (cryptoManager_ == nullptr) {
        cryptoManager_ = new Tfcryptomanager(book_, this);
    }
    cryptoManager_->exec();
}

void Tmainform::openMovementChooser() {
    if (movementsManager_ == nullptr) {
        movementsManager_ = new TfMovementsManager(book_, this);
    }
    movementsManager_->exec();
}

void Tmainform::openSettings() {
    showSettingsWindow(book_, this);
}

void Tmainform::openReports() {
    // Making a report replays everything first, rebuilding exactly the rows the grids show, and
    // announces nothing: the grids stay as they are.
    replaysHideGrids_ = false;
    const auto restore = qScopeGuard([this] { replaysHideGrids_ = true; });
    showReportWindow(book_, this);
}

// --- Market prices and the value chart ---

namespace {

// The picture of the "Value over time" button: a rising line over two axes, in white.
QIcon chartIcon(int size) {
    QPixmap pixmap(size * 2, size * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const double s = size;
    painter.drawPolyline(QPolygonF{{s * 0.12, s * 0.1}, {s * 0.12, s * 0.88}, {s * 0.92, s * 0.88}});
    painter.drawPolyline(
        QPolygonF{{s * 0.2, s * 0.72}, {s * 0.4, s * 0.5}, {s * 0.58, s * 0.62}, {s * 0.86, s * 0.24}});
    return QIcon(pixmap);
}

} // namespace

void Tmainform::setupMarketPrices() {
    prices_ = book_.makePriceService(this);
    priceTimer_ = new QTimer(this);
    // Every coin is asked at most once per refresh interval; the timer only looks for due ones.
    priceTimer_->setInterval(30'000);
    connect(priceTimer_, &QTimer::timeout, this, [this] { guarded(this, [this] { refreshPrices(false); }); });
    // The prices received reach the wallet rows through the books' announcement.
    connect(prices_, &TPriceService::refreshFinished, this, [this](const TRefreshOutcome& outcome) {
        guarded(this, [this, outcome] { showPriceOutcome(outcome); });
    });

    lblPriceStatus = new QLabel(ui->Panel1);
    lblPriceStatus->setObjectName(QStringLiteral("lblPriceStatus"));
    lblPriceStatus->setGeometry(262, 99, 500, 33);
    whiteCaption(lblPriceStatus, viewButtonPixels);
    btnRefreshPrices = new QPushButton(tr("Refresh prices"), ui->Panel1);
    btnRefreshPrices->setObjectName(QStringLiteral("btnRefreshPrices"));
    btnRefreshPrices->setGeometry(768, 101, 118, 29);
    btnRefreshPrices->setToolTip(tr("Ask the market for the prices now (F5)"));
    connect(btnRefreshPrices, &QPushButton::clicked, this,
            [this] { guarded(this, [this] { refreshPrices(true); }); });
    auto* f5 = new QShortcut(QKeySequence(Qt::Key_F5), this);
    connect(f5, &QShortcut::activated, btnRefreshPrices, &QPushButton::click);

    btnValueChart = addTopButton(QStringLiteral("btnValueChart"), 903, tr("Value over time"), chartIcon(60));
    connect(btnValueChart, &QToolButton::clicked, this, [this] { btnValueChartClick(); });
}

void Tmainform::refreshPrices(bool force) {
    if (prices_->refresh(force)) {
        lblPriceStatus->setText(tr("Updating prices..."));
        lblPriceStatus->setToolTip({});
    } else if (force && !getConfig().useMarketSync()) {
        lblPriceStatus->setText(tr("Market prices are turned off (useMarketSync)"));
    } else if (force && !prices_->refreshing()) {
        lblPriceStatus->setText(tr("No coin takes market prices"));
    }
}

void Tmainform::showPriceOutcome(const TRefreshOutcome& outcome) {
    const QString time = outcome.finishedAt.toString(QStringLiteral("HH:mm"));
    if (outcome.ok()) {
        lblPriceStatus->setText(tr("Prices updated %1").arg(time));
    } else if (outcome.received > 0) {
        lblPriceStatus->setText(
            tr("Prices updated %1; %2 not received").arg(time, QString::number(outcome.failures.size())));
    } else {
        lblPriceStatus->setText(tr("Prices not updated: %1").arg(outcome.failures.value(0)));
    }
    lblPriceStatus->setToolTip(outcome.failures.join(QLatin1Char('\n')));
}

void Tmainform::refreshWalletPrices() {
    // The wallets shown, with the prices stored now.
    QSet<QString> shown;
    for (int row = 0; row + 1 < walletModel_->rowCount(); ++row) {
        shown.insert(walletModel_->walletKey(row));
    }
    auto summary = std::make_unique<TWalletSummary>(
        walletSummary(book_.stores(), TSummaryPrices::Market,
                      [&shown](const TWallet& w) { return shown.contains(w.wallet_pk); }));
    walletModel_->updateMarketCells(*summary, currencySymbol());
    walletSummary_ = std::move(summary);
    if (ui->btnShowFifo->Selected()) {
        fillFifoView();
    }
}

void Tmainform::btnValueChartClick() {
    guarded(this, [this] {
        // The selected wallet, or all of them from the totals row or without a selection.
        showValueChartWindow(book_, this, selectedWalletKey());
    });
}

// --- Grids ---

int Tmainform::walletGridRowCount() const {
    return walletModel_->rowCount() + 1;
}

QString Tmainform::selectedWalletKey() const {
    return selectedWalletRow > 0 ? walletModel_->walletKey(selectedWalletRow - 1) : QString();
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

bool Tmainform::passesFilters(const TWallet& wallet) const {
    const QString pkFilter = lowerAscii(trimControl(ui->edit_filter_pk->text()));
    const QString nameFilter = lowerAscii(trimControl(ui->edit_filter_name->text()));
    return (pkFilter.isEmpty() || lowerAscii(wallet.wallet_pk).contains(pkFilter)) &&
           (nameFilter.isEmpty() || lowerAscii(wallet.wallet_name).contains(nameFilter));
}

void Tmainform::refreshWallets() {
    const QString symbol = currencySymbol();
    walletModel_->clear();
    // The stored prices only: a refill never asks the market.
    walletSummary_ = std::make_unique<TWalletSummary>(walletSummary(
        book_.stores(), TSummaryPrices::Market, [this](const TWallet& w) { return passesFilters(w); }));
    walletModel_->setSummary(*walletSummary_, symbol);
    applyColumnWidths(ui->gridWallets, TWalletGridModel::columnWidths());
    // The selection stays on the wallet (or the totals row) it was on, wherever the refill put
    // it; while a filter hides the wallet no row is selected, and it comes back with it.
    if (selectedWalletKey_) {
        // The totals row, last, has the empty key.
        const int row = selectedWalletKey_->isEmpty() ? walletModel_->rowCount() - 1
                                                      : walletModel_->findWallet(*selectedWalletKey_);
        selectedWalletRow = row + 1;
    }
    restoreWalletSelection();
    firstSteps_->setVisible(book_.wallets().List().Count() == 0);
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
    detailModel_->setHistory(book_.history().List(selectedWalletKey()), symbol);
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
    const QString key = selectedWalletKey();
    if (key.isEmpty()) {
        return;
    }
    const QString symbol = currencySymbol();
    selectedMoveRow = -1;
    // Lots are valued with the coin's price even when the coin takes no market prices: then
    // it is the price stored in its row.
    detailModel_->setLots(walletLots(book_.stores(), key), symbol);
    applyColumnWidths(ui->gridMovements, TDetailGridModel::columnWidths(TView::Fifo));
}

template <typename Work> void Tmainform::replayHere(const Work& work) {
    try {
        work();
    } catch (...) {
        hideGrids();
        throw;
    }
}

void Tmainform::recomputeAndRefresh() {
    replayHere([this] { book_.recompute(); });
}

// --- What the books announce ---

void Tmainform::bookChanged(const TBookChange& change) {
    if (change.journal) {
        updateUndoButtons();
    }
    if (!shown_) {
        return; // the first showing reads everything
    }
    if (insideReplay_) {
        // Prices stored while a replay lets the window repaint: the replay's own announcement,
        // when it is done, refills everything.
        return;
    }
    if (change.everything || change.walletRows || !walletSummary_ || !updateWalletRows(change.wallets)) {
        refreshWallets();
        refreshDetailGrid();
    } else {
        if (selectedWalletKey_ && change.wallets.contains(*selectedWalletKey_)) {
            refreshDetailGrid();
        }
        // A coin's price, or whether it takes market prices, values its wallets.
        if (change.prices || !change.coins.isEmpty()) {
            refreshWalletPrices();
        }
    }
    showGrids();
}

bool Tmainform::updateWalletRows(const QStringList& keys) {
    if (keys.isEmpty()) {
        return true;
    }
    // The rows of the wallets the change reached, then the totals over every row shown.
    const TWalletSummary changed =
        walletSummary(book_.stores(), TSummaryPrices::Market,
                      [&](const TWallet& w) { return keys.contains(w.wallet_pk) && passesFilters(w); });
    TWalletSummary& summary = *walletSummary_;
    size_t next = 0;
    for (TWalletSummaryLine& line : summary.lines) {
        if (next < changed.lines.size() && changed.lines[next].wallet_pk == line.wallet_pk) {
            line = changed.lines[next++];
        }
    }
    if (next != changed.lines.size()) {
        return false; // a wallet shown now was not shown before
    }
    summary.addUpTotals();
    walletModel_->updateWalletRows(summary, keys, currencySymbol());
    return true;
}

void Tmainform::repaintDuringReplay() {
    // A full replay, an import: the grids would show rows being rewritten. Before the first
    // showing nothing is painted, and the showing reads everything.
    if (shown_ && replaysHideGrids_) {
        hideGrids();
    }
    const bool outer = insideReplay_;
    insideReplay_ = true;
    const auto restore = qScopeGuard([this, outer] { insideReplay_ = outer; });
    repaintWithoutInput();
}

void Tmainform::hideGrids() {
    if (ui->gridWallets->isHidden()) {
        return;
    }
    // Hiding a grid takes the focus away from it; it comes back when the grids do.
    focusBeforeHiding_ = focusWidget();
    ui->gridWallets->hide();
    ui->gridMovements->hide();
}

void Tmainform::showGrids() {
    if (!ui->gridWallets->isHidden()) {
        return;
    }
    ui->gridWallets->show();
    ui->gridMovements->show();
    if (focusBeforeHiding_ && focusBeforeHiding_->isVisible()) {
        focusBeforeHiding_->setFocus(Qt::OtherFocusReason);
    }
    focusBeforeHiding_.clear();
}

void Tmainform::catchUpWithOtherPrograms() {
    replayHere([this] { book_.catchUpWithOtherPrograms(); });
}

bool Tmainform::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    // Not while a replay lets the window repaint: that replay is still writing.
    if (event->type() == QEvent::WindowActivate && shown_ && !insideReplay_) {
        guarded(this, [this] { catchUpWithOtherPrograms(); });
    }
    return handled;
}

// --- Handlers ---

void Tmainform::btn_register_walletClick() {
    guarded(this, [this] { openWalletManager(); });
}

void Tmainform::btn_admin_cryptosClick() {
    guarded(this, [this] { openCryptoManager(); });
}

void Tmainform::btn_add_movementClick() {
    guarded(this, [this] { openMovementChooser(); });
}

void Tmainform::btn_settingsClick() {
    guarded(this, [this] {
        openSettings();
        // The currency may have changed: the history lines are written again in the new one.
        recomputeAndRefresh();
    });
}

void Tmainform::btn_reportClick() {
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
        // The totals row has an empty key, as no wallet has.
        selectedWalletKey_ = walletModel_->walletKey(ARow - 1);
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
        const int id = detailModel_->moveId(selectedMoveRow - 1);
        if (id == 0) {
            return;
        }
        editMovementDialog(book_, this, id);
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

void Tmainform::movementMenuPopup() {
    guarded(this, [this] { removeMovementAction_->setEnabled(selectedMoveRow >= 0); });
}

void Tmainform::removeSelectedMovement() {
    guarded(this, [this] {
        if (!ui->btnShowMoves->Selected()) {
            return;
        }
        // A selection left over from a grid that has since been emptied names no movement.
        const int id = detailModel_->moveId(selectedMoveRow - 1);
        if (id == 0) {
            return;
        }
        QString question = tr("Remove movement %1, \"%2\"?")
                               .arg(QString::number(id), detailModel_->cell(selectedMoveRow - 1, 1));
        if (book_.movements().Load(id).TypeCode() == TMovement::Transfer) {
            question +=
                QStringLiteral("\n\n") +
                tr("This line is part of a transfer: the whole transfer goes, its fee, the coins sent "
                   "and the coins received.");
        }
        if (!confirmAction(this, removeMovementAction_->text(), question)) {
            return;
        }
        replayHere([this, id] { book_.removeMovement(id); });
    });
}

// --- "Taxes": the top bar's sixth button, which opens the window "Taxes (Spain)" ---

TMetroButton* Tmainform::addTopButton(const QString& objectName, int x, const QString& text,
                                      const QIcon& icon) {
    // Made in code beside the five of the design, looking like them.
    auto* button = new TMetroButton(ui->Panel1);
    button->setObjectName(objectName);
    button->setGeometry(x, 0, 129, 98);
    button->setText(text);
    for (const char* property : {"MetroTextAlign", "MetroGlyphAlign", "MetroColorNormal", "MetroColorOver",
                                 "MetroColorDown", "MetroColorDisabled"}) {
        button->setProperty(property, ui->MetroButton5->property(property));
    }
    whiteCaption(button, topButtonPixels);
    button->setIcon(icon);
    button->setIconSize(QSize(60, 60));
    return button;
}

void Tmainform::setupTaxButton() {
    taxButton_ =
        addTopButton(QStringLiteral("MetroButton6"), 645, tr("Taxes"), mainIcon(TMainIcon::Taxes, 60));
    connect(taxButton_, &QToolButton::clicked, this, [this] { btn_taxesClick(); });
}

void Tmainform::setupJournal() {
    TMetroButton* changes =
        addTopButton(QStringLiteral("btnChanges"), 1032, tr("Changes"), mainIcon(TMainIcon::Changes, 60));
    connect(changes, &QToolButton::clicked, this, [this] {
        guarded(this, [this] {
            if (journalWindow_ == nullptr) {
                journalWindow_ = new TfJournal(book_, this);
                journalWindow_->setAttribute(Qt::WA_DeleteOnClose);
            }
            journalWindow_->show();
            journalWindow_->raise();
            journalWindow_->activateWindow();
        });
    });
    btnUndo = new QPushButton(ui->Panel2);
    btnUndo->setObjectName(QStringLiteral("btnUndo"));
    btnUndo->setGeometry(310, 5, 330, 30);
    btnRedo = new QPushButton(ui->Panel2);
    btnRedo->setObjectName(QStringLiteral("btnRedo"));
    btnRedo->setGeometry(650, 5, 330, 30);
    connect(btnUndo, &QPushButton::clicked, this, &Tmainform::undoClick);
    connect(btnRedo, &QPushButton::clicked, this, &Tmainform::redoClick);
    auto* undo = new QShortcut(QKeySequence::Undo, this);
    connect(undo, &QShortcut::activated, this, &Tmainform::undoClick);
    // Ctrl+Shift+Z on every desktop (the platform's Redo may be Ctrl+Y besides)
    for (const QKeySequence& keys :
         {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)}) {
        auto* redo = new QShortcut(keys, this);
        connect(redo, &QShortcut::activated, this, &Tmainform::redoClick);
    }
    updateUndoButtons();
}

void Tmainform::updateUndoButtons() {
    const std::optional<TJournalEntry> undo = book_.nextUndo();
    btnUndo->setEnabled(undo.has_value());
    // the journal keeps its descriptions in English; the button says them in the interface's words
    btnUndo->setText(undo ? tr("Undo: %1").arg(journalDescriptionText(undo->description))
                          : tr("Nothing to undo"));
    btnUndo->setToolTip(undo ? btnUndo->text() + QStringLiteral(" (Ctrl+Z)") : QString());
    const std::optional<TJournalEntry> redo = book_.nextRedo();
    btnRedo->setEnabled(redo.has_value());
    btnRedo->setText(redo ? tr("Redo: %1").arg(journalDescriptionText(redo->description))
                          : tr("Nothing to redo"));
    btnRedo->setToolTip(redo ? btnRedo->text() + QStringLiteral(" (Ctrl+Shift+Z)") : QString());
}

// "Undo: ..."
void Tmainform::undoClick() {
    guarded(this, [this] { book_.undo(); });
}

// "Redo: ..."
void Tmainform::redoClick() {
    guarded(this, [this] { book_.redo(); });
}

void Tmainform::setupImportButton() {
    TMetroButton* button =
        addTopButton(QStringLiteral("btnImportExchange"), 774, tr("Import"), mainIcon(TMainIcon::Import, 60));
    connect(button, &QToolButton::clicked, this, [this] { btn_importExchangeClick(); });
}

// "Import" (from an exchange)
void Tmainform::btn_importExchangeClick() {
    guarded(this, [this] { showImportExchangeWindow(book_, this); });
}

void Tmainform::btn_taxesClick() {
    guarded(this, [this] { showTaxWindow(book_, this); });
}
