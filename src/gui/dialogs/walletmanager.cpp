#include "walletmanager.h"
#include "ui_walletmanager.h"

#include "app/book.h"
#include "app/guard.h"
#include "app/messageboxes.h"
#include "catalogstyle.h"
#include "newwallet.h"

#include <QHash>
#include <QSignalBlocker>
#include <QTableWidgetItem>

Tfwalletmanager::Tfwalletmanager(TBook& book, QWidget* parent)
    : QDialog(parent), book_(book), ui(std::make_unique<Ui::Tfwalletmanager>()) {
    ui->setupUi(this);
    setFixedSize(size());
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    applyWindowColor(this, 4927270);
    styleMetroButton(ui->MetroButton3, QStyle::SP_FileDialogNewFolder);
    styleMetroButton(ui->btn_editwallet, QStyle::SP_FileDialogDetailedView);
    styleMetroButton(ui->btn_deletewallet, QStyle::SP_TrashIcon);
    // Tab moves on to the buttons; the arrows move within the grid.
    ui->walletlist->setTabKeyNavigation(false);
    connect(ui->MetroButton3, &QToolButton::clicked, this, [this] { btnAddWalletClick(ui->MetroButton3); });
    connect(ui->btn_editwallet, &QToolButton::clicked, this,
            [this] { btnAddWalletClick(ui->btn_editwallet); });
    connect(ui->btn_deletewallet, &QToolButton::clicked, this, &Tfwalletmanager::btn_deletewalletClick);
    connect(ui->walletlist, &QTableWidget::currentCellChanged, this,
            [this](int row, int column, int, int) { walletlistSelectCell(row, column); });
    connect(&book_, &TBook::changed, this, &Tfwalletmanager::bookChanged);
}

Tfwalletmanager::~Tfwalletmanager() = default;

void Tfwalletmanager::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    centerOnScreen(this);
    FormShow();
}

void Tfwalletmanager::FormShow() {
    guarded(this, [this] {
        QTableWidget* grid = ui->walletlist;
        grid->setHorizontalHeaderLabels({tr("Wallet Id (Pub.Key)"), tr("Wallet Name"), tr("Coin")});
        grid->setColumnWidth(0, 500);
        grid->setColumnWidth(1, 200);
        grid->setColumnWidth(2, 150);
        applyCatalogGridStyle(grid, false);
        FillWalletGrid();
    });
}

// A hidden manager fills its grid when it is shown again.
void Tfwalletmanager::bookChanged(const TBookChange& change) {
    if (isVisible() && (change.everything || change.walletRows || !change.coins.isEmpty())) {
        guarded(this, [this] { FillWalletGrid(); });
    }
}

void Tfwalletmanager::FillWalletGrid() {
    const TWalletList wallets = book_.wallets().List();
    QHash<int, QString> coinNames;
    for (const auto& c : book_.cryptos().List()) {
        coinNames.insert(c->crypto_id, c->crypto_name);
    }

    QTableWidget* grid = ui->walletlist;
    // Refilling is not a selection by the user: the remembered key stays as it is.
    const QSignalBlocker blocker(grid);
    grid->clearContents();
    grid->setRowCount(wallets.Count());
    int row = 0;
    int selectedRow = -1;
    for (const auto& w : wallets) {
        grid->setItem(row, 0, new QTableWidgetItem(w->wallet_pk));
        grid->setItem(row, 1, new QTableWidgetItem(w->wallet_name));
        // A coin id that matches no cryptocurrency shows an empty name.
        grid->setItem(row, 2, new QTableWidgetItem(coinNames.value(w->wallet_crypto)));
        if (!selectedPk_.isEmpty() && w->wallet_pk == selectedPk_) {
            selectedRow = row;
        }
        ++row;
    }
    // Highlight the wallet that "Edit" and "Remove" act on, and nothing else.
    grid->clearSelection();
    grid->setCurrentCell(selectedRow, selectedRow < 0 ? -1 : 0);
}

void Tfwalletmanager::walletlistSelectCell(int row, int column) {
    guarded(this, [this, row, column] {
        Q_UNUSED(column);
        if (row < 0) {
            return;
        }
        const QTableWidgetItem* item = ui->walletlist->item(row, 0);
        selectedPk_ = item != nullptr ? item->text() : QString();
    });
}

// "Add wallet" and "Edit wallet"
void Tfwalletmanager::btnAddWalletClick(const QAbstractButton* sender) {
    guarded(this, [this, sender] {
        TfnewWallet dialog(book_, this);
        if (sender == ui->btn_editwallet && !selectedPk_.isEmpty()) {
            dialog.setWalletPk(selectedPk_);
        }
        // "Save" stores the wallet through the book, exactly as typed; the grid follows the
        // book's announcement.
        dialog.exec();
    });
}

// "Remove wallet"
void Tfwalletmanager::btn_deletewalletClick() {
    guarded(this, [this] {
        if (selectedPk_.isEmpty()) {
            return;
        }
        const QString name = book_.wallets().Load(selectedPk_).wallet_name;
        if (!confirmAction(this, ui->btn_deletewallet->text(),
                           tr("Remove the wallet \"%1\" (%2)?\n\nIts movements stay stored, but count "
                              "for no wallet until a wallet with this key is added again.")
                               .arg(name, selectedPk_))) {
            return;
        }
        // The grid follows the book's announcement; the removed key is in it no more.
        book_.removeWallet(selectedPk_);
        selectedPk_.clear();
    });
}
