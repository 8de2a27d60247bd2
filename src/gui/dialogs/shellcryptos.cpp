#include "shellcryptos.h"
#include "ui_shellcryptos.h"

#include "app/datetime.h"
#include "app/format.h"
#include "app/guard.h"
#include "app/textlimit.h"
#include "markethint.h"
#include "pictures.h"
#include "settings/config.h"
#include "storage/columns.h"

Tfshellcryptos::Tfshellcryptos(TBook& book, QWidget* parent)
    : TMovementDialog(book, parent), ui(std::make_unique<Ui::Tfshellcryptos>()) {
    ui->setupUi(this);
    limitToColumn(ui->editConcept, kConceptBytes);
    // These labels show the coin's symbol as the user typed it: never markup.
    for (QLabel* label : {ui->_short1, ui->lblPrice}) {
        label->setTextFormat(Qt::PlainText);
    }
    ui->Image1->setPixmap(
        movementIllustration(TMovementPicture::Sell, ui->Image1->size(), devicePixelRatioF()));

    setControls({ui->dt_dateTime,
                 {ui->walletorigin},
                 {ui->editCrypto, ui->editComision, ui->editTotalCefi},
                 ui->editCrypto,
                 ui->btnOk,
                 ui->btnCancel,
                 ui->lblSaveHint,
                 ui->lblBalance});
    marketHint_ = new TMarketHint(book, this, ui->dt_dateTime, QRect(16, 204, 580, 20));
    const auto change = [this] { walletoriginChange(); };
    connect(ui->walletorigin, &QComboBox::currentIndexChanged, this, change);
    // The balance shown is the one at the chosen moment.
    connect(ui->dt_dateTime, &QDateTimeEdit::dateTimeChanged, this, change);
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
    const TWallet* wallet = selectedWallet(ui->walletorigin);
    for (QLineEdit* field : {ui->editCrypto, ui->editComision, ui->editTotalCefi}) {
        field->setEnabled(wallet != nullptr);
    }
    const TMovementEntry checked = entry();
    const QString symbol = wallet != nullptr ? coinSymbol(*wallet) : QString();
    // Without a wallet the labels keep what they show.
    if (wallet != nullptr) {
        ui->_short1->setText(symbol);
        ui->lblPrice->setText(QStringLiteral("Price:"));
        if (checked.unitPrice) {
            // The money is the user's one currency, so the price carries its symbol.
            ui->lblPrice->setText(QStringLiteral("Price: 1 ") + symbol + QStringLiteral(" = ") +
                                  formatLocal(*checked.unitPrice, QStringLiteral("##0.00")) +
                                  currencySymbol());
        }
    }
    showEntry(checked);
    marketHint_->show(symbol, checked.unitPrice.value_or(0));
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
