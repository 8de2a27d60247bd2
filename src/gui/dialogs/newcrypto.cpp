#include "newcrypto.h"
#include "ui_newcrypto.h"

#include "app/format.h"
#include "app/guard.h"
#include "app/modal.h"
#include "catalogstyle.h"

Tfnewcrypto::Tfnewcrypto(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::Tfnewcrypto>()) {
    ui->setupUi(this);
    setFixedSize(size());
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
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
}

// Text change of either field.
void Tfnewcrypto::text_crypto_nameChange() {
    guarded(this, [this] {
        ui->btnAdd->setEnabled(!trimControl(ui->text_crypto_name->text()).isEmpty() &&
                               !trimControl(ui->text_short_name->text()).isEmpty());
    });
}
