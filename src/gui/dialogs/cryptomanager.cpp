#include "cryptomanager.h"
#include "ui_cryptomanager.h"

#include "app/guard.h"
#include "app/modal.h"
#include "app/services.h"
#include "catalogstyle.h"
#include "newcrypto.h"
#include "settings/config.h"

#include <QHeaderView>
#include <QTableWidgetItem>

Tfcryptomanager::Tfcryptomanager(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::Tfcryptomanager>()) {
    ui->setupUi(this);
    setFixedSize(size());
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    styleMetroButton(ui->MetroButton3, QStyle::SP_FileDialogNewFolder);
    styleMetroButton(ui->MetroButton5, QStyle::SP_TrashIcon);
    ui->cryptolist->setColumnWidth(0, 81);
    ui->cryptolist->setColumnWidth(1, 239);
    ui->cryptolist->setColumnWidth(2, 64);
    connect(ui->MetroButton3, &QToolButton::clicked, this, &Tfcryptomanager::SpeedButton1Click);
    // "Remove Crypto" has no action: the catalog is never shortened from here.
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
    const TCryptoList cryptos = cryptoController->List();
    QTableWidget* grid = ui->cryptolist;
    grid->clearContents();
    grid->setRowCount(cryptos.Count());
    int row = 0;
    for (const auto& c : cryptos) {
        grid->setItem(row, 0, new QTableWidgetItem(QString::number(c->crypto_id)));
        grid->setItem(row, 1, new QTableWidgetItem(c->crypto_name));
        grid->setItem(row, 2, new QTableWidgetItem(c->crypto_short));
        ++row;
    }
}

// "Add Crypto"
void Tfcryptomanager::SpeedButton1Click() {
    guarded(this, [this] {
        Tfnewcrypto dialog(this);
        if (dialog.exec() != kModalSave) {
            return;
        }
        TCrypto crypto;
        // Stored exactly as typed, blanks included.
        crypto.crypto_name = dialog.cryptoName();
        crypto.crypto_short = dialog.cryptoShort();
        cryptoController->Save(&crypto);
        FillCryptoGrid();
    });
}
