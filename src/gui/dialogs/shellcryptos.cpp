#include "shellcryptos.h"
#include "ui_shellcryptos.h"

#include "app/datetime.h"
#include "app/format.h"
#include "app/guard.h"
#include "pictures.h"
#include "settings/config.h"

Tfshellcryptos::Tfshellcryptos(QWidget* parent)
    : TMovementDialog(parent), ui(std::make_unique<Ui::Tfshellcryptos>()) {
    ui->setupUi(this);
    ui->Image1->setPixmap(
        movementIllustration(TMovementPicture::Sell, ui->Image1->size(), devicePixelRatioF()));

    setControls({ui->dt_dateTime,
                 {ui->walletorigin},
                 {ui->editCrypto, ui->editComision, ui->editTotalCefi},
                 ui->btnOk,
                 ui->btnCancel});
    const auto change = [this] { walletoriginChange(); };
    connect(ui->walletorigin, &QComboBox::currentIndexChanged, this, change);
    for (QLineEdit* field : {ui->editCrypto, ui->editComision, ui->editTotalCefi}) {
        connect(field, &QLineEdit::textChanged, this, change);
    }
}

Tfshellcryptos::~Tfshellcryptos() = default;

void Tfshellcryptos::walletoriginChange() {
    guarded(this, [this] { recalc(); });
}

TMovementEntry Tfshellcryptos::entry() const {
    TSaleInput input;
    input.moveId = editMoveId;
    input.wallet = selectedKey(ui->walletorigin);
    input.dateTime = ui->dt_dateTime->dateTime();
    input.conceptText = ui->editConcept->text();
    input.soldCryptos = ui->editCrypto->text();
    input.comision = ui->editComision->text();
    input.totalCefi = ui->editTotalCefi->text();
    return buildSale(input);
}

void Tfshellcryptos::recalc() {
    QLineEdit* const fields[] = {ui->editCrypto, ui->editComision, ui->editTotalCefi};
    const TWallet* wallet = selectedWallet(ui->walletorigin);
    if (wallet == nullptr) {
        for (QLineEdit* field : fields) {
            field->setEnabled(false);
        }
        ui->btnOk->setEnabled(false);
        return;
    }
    const QString symbol = coinSymbol(*wallet);
    ui->_short1->setText(symbol);
    for (QLineEdit* field : fields) {
        field->setEnabled(true);
    }

    const TMovementEntry checked = entry();
    ui->lblPrice->setText(QStringLiteral("Price:"));
    if (checked.unitPrice) {
        // The money is the user's one currency, so the price carries its symbol.
        ui->lblPrice->setText(QStringLiteral("Price: 1 ") + symbol + QStringLiteral(" = ") +
                              formatLocal(*checked.unitPrice, QStringLiteral("##0.00")) + currencySymbol());
    }
    ui->btnOk->setEnabled(checked.canSave());
}

void Tfshellcryptos::loadMovement(const TMovement& movement) {
    if (movement.TypeCode() != TMovement::Sell) {
        return;
    }
    ui->walletorigin->setCurrentIndex(walletIndex(movement.move_wallet_output));
    ui->dt_dateTime->setDateTime(dayCountToDateTime(movement.move_datetime));
    ui->editConcept->setText(movement.move_concept);
    ui->editCrypto->setText(formatAmount(movement.move_output_cryptos));
    ui->editComision->setText(formatAmount(movement.move_comision_shell));
    ui->editTotalCefi->setText(formatAmount(movement.move_cefi_input));
}
