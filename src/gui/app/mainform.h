#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>
#include <utility>

class TfJournal;
class Tfwalletmanager;
class Tfcryptomanager;
class TfMovementsManager;

namespace Ui {
class Tmainform;
}
class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QTimer;
class TBook;
class TPriceService;
class TWallet;
struct TBookChange;
struct TRefreshOutcome;
struct TWalletSummary;
class QTableView;
class TDetailGridModel;
class TMetroButton;
class TWalletGridModel;

// The window the program lives in: wallets above, the selected wallet's history or lots below.
//
// Row numbers in the fields and handlers count the grid's header row as row 0, as the user
// sees the grid: the first wallet is row 1, the totals row follows the last wallet, and the
// first history line or lot of the lower grid is row 1. The models behind the grids count
// their data rows from 0, so row r of a grid is row r - 1 of its model.
class Tmainform final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Tmainform)
public:
    // Works on the books it is handed (the program opens "myfile.sql3" before it creates the
    // window) and follows what they announce. Applies the configured colours; throws TError
    // when the configuration cannot be read.
    explicit Tmainform(TBook& book, QWidget* parent = nullptr);
    ~Tmainform() override;

    // Refills the wallets grid: one row per wallet that passes both filters, then the totals.
    void refreshWallets();
    // Refills the lower grid in the view whose button is selected.
    void refreshDetailGrid();
    // The selected wallet's history lines.
    void fillMovementsView();
    // The selected wallet's lots, valued at its coin's market price.
    void fillFifoView();
    // Has the books replay every movement (book.recompute()); the grids hide meanwhile,
    // uncovering "Recomputing balances", and the announcement refills and shows them. When the
    // replay fails the grids stay hidden and the error reaches the caller.
    void recomputeAndRefresh();
    // Applies the configured colours to the window and its two grids.
    void formatColors();
    // The second step of the first showing.
    void showAboutBox();
    // The about box shows at every start; tests of the window turn it off.
    static inline bool aboutBoxAtStart = true;

    // Handlers, named after their control and event.
    void btn_register_walletClick(); // "Wallets"
    void btn_admin_cryptosClick();   // "Cryptos"
    void btn_add_movementClick();    // "Movements"
    void btn_settingsClick();        // "Settings"
    void btn_reportClick();          // "Report"
    void edit_filter_pkChange();     // either filter field
    void gridWalletsSelectCell(int ACol, int ARow);
    void gridMovementsSelectCell(int ACol, int ARow);
    void gridMovementsDblClick();
    void btnShowMovesClick(TMetroButton* sender); // "Movements" and "FIFO Values"
    void movementMenuPopup();
    void removeSelectedMovement();  // "Remove this movement"
    void btn_taxesClick();          // "Taxes"
    void btn_importExchangeClick(); // "Import"

protected:
    void showEvent(QShowEvent* event) override;
    // Coming back to the window, it looks whether another program wrote to the file.
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    void setupControls();
    void connectHandlers();
    // Tab follows the reading order: the top bar, the filter row, the wallets, the lower view.
    void orderTabs();
    // Alt shortcuts for the top buttons.
    void setupShortcuts();
    // Row count of the wallets grid, its header row included.
    int walletGridRowCount() const;
    // The key of the wallet in the selected row of the wallets grid; empty for the totals row
    // and without a selection.
    QString selectedWalletKey() const;
    // Whether a wallet passes both filters.
    bool passesFilters(const TWallet& wallet) const;
    // Puts the highlight back on selectedWalletRow after a refill, without running the handler.
    void restoreWalletSelection();

    // What the books announced: after a full replay, an import or a wallet registered, renamed
    // or removed both grids are refilled; otherwise only the rows of the wallets the change
    // reached and the totals are updated, and the lower grid is refilled only when its wallet is
    // one of them. New prices or coins update the market figures. Grids a replay hid show again.
    void bookChanged(const TBookChange& change);
    // Updates the rows of `keys` that are shown and the totals; false, with nothing shown
    // changed, when one of those wallets is not shown yet (every row must be refilled then).
    bool updateWalletRows(const QStringList& keys);
    // The process-events callback the books' long work calls: the first call of a replay hides
    // the grids (uncovering "Recomputing balances"); each repaints without taking input.
    void repaintDuringReplay();
    void hideGrids();
    // Shows the grids a replay or a failure hid, giving the focus back where it was.
    void showGrids();
    // Runs a replay the window asks for itself; when it fails the grids stay hidden and the
    // error goes on to the handler's guard.
    template <typename Work> void replayHere(const Work& work);
    // Another program may have written to the file while the window was in the background.
    void catchUpWithOtherPrograms();

    // Where the other windows open. Each shows its window modally; what they change reaches
    // the grids through the books' announcements.
    void openWalletManager();   // created at the first press, kept for later presses
    void openCryptoManager();   // created at the first press, kept for later presses
    void openMovementChooser(); // created at the first press, kept for later presses
    void openSettings();        // created for one showing
    void openReports();         // created for one showing

    TBook& book_;
    // Market prices and the value chart: asked for at the first showing, by a timer and by
    // the refresh button (or F5), never by refilling the grids; answers update the wallet
    // rows in place.
    void setupMarketPrices();
    void refreshPrices(bool force);
    void refreshWalletPrices();
    void showPriceOutcome(const TRefreshOutcome& outcome);
    void btnValueChartClick();
    TPriceService* prices_ = nullptr;
    QTimer* priceTimer_ = nullptr;
    QLabel* lblPriceStatus = nullptr;
    QLabel* firstSteps_ = nullptr; // over the wallets grid while no wallet is registered
    QPushButton* btnRefreshPrices = nullptr;
    TMetroButton* btnValueChart = nullptr;

    std::unique_ptr<Ui::Tmainform> ui;
    TWalletGridModel* walletModel_ = nullptr;
    // The figures the wallets grid shows, as its last refill computed them.
    std::unique_ptr<TWalletSummary> walletSummary_;
    TDetailGridModel* detailModel_ = nullptr;
    QMenu* movementMenu_ = nullptr; // the lower grid's pop-up menu
    // The windows kept after their first showing.
    Tfwalletmanager* walletManager_ = nullptr;
    QPointer<TfJournal> journalWindow_; // created at the first press, deleted when closed
    QPushButton* btnUndo = nullptr;
    QPushButton* btnRedo = nullptr;
    Tfcryptomanager* cryptoManager_ = nullptr;
    TfMovementsManager* movementsManager_ = nullptr;
    QAction* removeMovementAction_ = nullptr; // "Remove this movement"

    // Last row selected in gridWallets; 0 = no wallet. A refill moves it to where the wallet
    // of selectedWalletKey_ is then.
    int selectedWalletRow = 0;
    // The key in the selected row (empty for the totals row); none before the first selection.
    std::optional<QString> selectedWalletKey_;
    // Last row selected in gridMovements; -1 = none.
    int selectedMoveRow = -1;
    bool restoringSelection_ = false;
    bool shown_ = false;
    // A replay's events are being handled (repaintDuringReplay()): the file is mid-transaction
    // and nothing may start another replay.
    bool insideReplay_ = false;
    // Whether a replay hides the grids: not while a report is made, whose replay rebuilds the
    // rows shown and announces nothing.
    bool replaysHideGrids_ = true;
    // The widget that had the focus when the grids were hidden.
    QPointer<QWidget> focusBeforeHiding_;
    // The heights Panel3 and Panel2 share Splitter1 in: the design's, or the user's last drag.
    std::pair<int, int> splitterHeights_;

    // The top bar's buttons made in code beside the five of the design.
    TMetroButton* addTopButton(const QString& objectName, int x, const QString& text, const QIcon& icon);
    void setupTaxButton();
    void setupImportButton();
    // "Changes" on the top bar, the Undo and Redo buttons beside the grid's tabs, Ctrl+Z and
    // Ctrl+Shift+Z; the buttons say what they would take back or bring back.
    void setupJournal();
    void updateUndoButtons();
    void undoClick();                   // "Undo: ..."
    void redoClick();                   // "Redo: ..."
    TMetroButton* taxButton_ = nullptr; // "Taxes"
};
