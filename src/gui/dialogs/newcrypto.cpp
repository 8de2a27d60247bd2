#include "newcrypto.h"
#include "ui_newcrypto.h"

#include "app/guard.h"
#include "app/modal.h"
#include "app/textlimit.h"
#include "catalogstyle.h"
#include "settings/config.h"
#include "storage/columns.h"
#include "storage/cryptos.h"

Tfnewcrypto::Tfnewcrypto(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::Tfnewcrypto>()) {
    ui->setupUi(this);
    setFixedSize(size());
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    whiteLabels({ui->labelCryptoName, ui->labelShortName});
    limitToColumn(ui->text_crypto_name, kCryptoNameBytes);
    limitToColumn(ui->text_short_name, kCryptoShortBytes);
    connect(ui->text_crypto_name, &QLineEdit::textChanged, this, &Tfnewcrypto::text_crypto_nameChange);
    connect(ui->text_short_name, &QLineEdit::textChanged, this, &Tfnewcrypto::text_crypto_nameChange);
    connect(ui->btnAdd, &QPushButton::clicked, this, [this] { done(kModalSave); });
    connect(ui->btnCancel, &QPushButton::clicked, this, [this] { done(kModalCancel); });
}

Tfnewcrypto::~Tfnewcrypto() = default;

QString Tfnewcrypto::cryptoName() const {
    return ui->text_crypto_name->text();
}

QString Tfnewcrypto::cryptoShort() const {
    return ui->text_short_name->text();
}

void Tfnewcrypto::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    centerOnScreen(this);
    // The program's colours, like the wallet dialog.
    guarded(this, [this] { applyWindowColor(this, getConfig().colorBackground()); });
}

// Text change of either field: "Add" once the catalog would take the coin.
void Tfnewcrypto::text_crypto_nameChange() {
    guarded(this, [this] {
        TCrypto crypto;
        crypto.crypto_name = cryptoName();
        crypto.crypto_short = cryptoShort();
        ui->btnAdd->setEnabled(crypto.IsValid());
    });
}
