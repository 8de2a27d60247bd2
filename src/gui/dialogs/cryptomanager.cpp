#include "cryptomanager.h"
#include "ui_cryptomanager.h"

#include "app/book.h"
#include "app/guard.h"
#include "app/modal.h"
#include "catalogstyle.h"
#include "newcrypto.h"
#include "settings/config.h"

#include <QHeaderView>
#include <QSignalBlocker>
#include <QTableWidgetItem>

namespace {
constexpr int pricesColumn = 3;
} // namespace

Tfcryptomanager::Tfcryptomanager(TBook& book, QWidget* parent)
    : QDialog(parent), book_(book), ui(std::make_unique<Ui::Tfcryptomanager>()) {
    ui->setupUi(this);
    setFixedSize(size());
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    styleMetroButton(ui->MetroButton3, QStyle::SP_FileDialogNewFolder);
    styleMetroButton(ui->MetroButton5, QStyle::SP_TrashIcon);
    // Tab moves on to the buttons; the arrows move within the grid.
    ui->cryptolist->setTabKeyNavigation(false);
    ui->cryptolist->setColumnCount(pricesColumn + 1);
    ui->cryptolist->setHorizontalHeaderItem(pricesColumn, new QTableWidgetItem(tr("Prices")));
    ui->cryptolist->setColumnWidth(0, 81);
    ui->cryptolist->setColumnWidth(1, 185);
    ui->cryptolist->setColumnWidth(2, 64);
    ui->cryptolist->setColumnWidth(pricesColumn, 60);
    connect(ui->cryptolist, &QTableWidget::itemChanged, this, &Tfcryptomanager::pricesItemChanged);
    connect(ui->MetroButton3, &QToolButton::clicked, this, &Tfcryptomanager::addCryptoClick);
    // "Remove Crypto" has no action: the catalog is never shortened from here.
    connect(&book_, &TBook::changed, this, &Tfcryptomanager::bookChanged);
}

Tfcryptomanager::~Tfcryptomanager() = default;

void Tfcryptomanager::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    centerOnScreen(this);
    FormShow();
}

void Tfcryptomanager::FormShow() {
    guarded(this, [this] {
        ApplyColors();
        FillCryptoGrid();
    });
}

void Tfcryptomanager::ApplyColors() {
    applyWindowColor(this, getConfig().colorBackground());
    applyCatalogGridStyle(ui->cryptolist, true);
}

void Tfcryptomanager::FillCryptoGrid() {
    fillRows(book_.cryptos().List());
}

// A hidden manager fills its grid when it is shown again. The boxes of the coins shown are set
// where they are, so that a box the user just ticked stays the same cell; a coin added, renamed
// or gone fills the grid again.
void Tfcryptomanager::bookChanged(const TBookChange& change) {
    if (!isVisible() || (!change.everything && change.coins.isEmpty())) {
        return;
    }
    guarded(this, [this] {
        const TCryptoList cryptos = book_.cryptos().List();
        QTableWidget* grid = ui->cryptolist;
        const auto shows = [grid](int row, int column, const QString& text) {
            const QTableWidgetItem* item = grid->item(row, column);
            return item != nullptr && item->text() == text;
        };
        bool same = grid->rowCount() == cryptos.Count();
        for (int row = 0; same && row < cryptos.Count(); ++row) {
            const TCrypto* c = cryptos.Get(row);
            same = shows(row, 0, QString::number(c->crypto_id)) && shows(row, 1, c->crypto_name) &&
                   shows(row, 2, c->crypto_short) && grid->item(row, pricesColumn) != nullptr;
        }
        if (!same) {
            fillRows(cryptos);
            return;
        }
        const QSignalBlocker blocker(grid);
        for (int row = 0; row < cryptos.Count(); ++row) {
            grid->item(row, pricesColumn)
                ->setCheckState(cryptos.Get(row)->crypto_usesync ? Qt::Checked : Qt::Unchecked);
        }
    });
}

void Tfcryptomanager::fillRows(const TCryptoList& cryptos) {
    QTableWidget* grid = ui->cryptolist;
    const QSignalBlocker blocker(grid);
    grid->clearContents();
    grid->setRowCount(cryptos.Count());
    const QString pricesTip = tr("Market prices of this coin");
    int row = 0;
    for (const auto& c : cryptos) {
        grid->setItem(row, 0, new QTableWidgetItem(QString::number(c->crypto_id)));
        grid->setItem(row, 1, new QTableWidgetItem(c->crypto_name));
        grid->setItem(row, 2, new QTableWidgetItem(c->crypto_short));
        auto* prices = new QTableWidgetItem;
        prices->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        prices->setData(Qt::UserRole, c->crypto_id);
        prices->setCheckState(c->crypto_usesync ? Qt::Checked : Qt::Unchecked);
        prices->setToolTip(pricesTip);
        grid->setItem(row, pricesColumn, prices);
        ++row;
    }
}

// The "Prices" box turns a coin's market prices on or off.
void Tfcryptomanager::pricesItemChanged(const QTableWidgetItem* item) {
    if (item->column() != pricesColumn) {
        return;
    }
    const int id = item->data(Qt::UserRole).toInt();
    const bool on = item->checkState() == Qt::Checked;
    guarded(this, [this, id, on] { book_.setCryptoUseSync(id, on); });
}

// "Add Crypto"
void Tfcryptomanager::addCryptoClick() {
    guarded(this, [this] {
        Tfnewcrypto dialog(this);
        if (dialog.exec() != kModalSave) {
            return;
        }
        TCrypto crypto;
        // Stored exactly as typed, blanks included.
        crypto.crypto_name = dialog.cryptoName();
        crypto.crypto_short = dialog.cryptoShort();
        // The grid follows the book's announcement.
        book_.saveCrypto(crypto);
    });
}
