#include "transfercrytos.h"
#include "ui_transfercrytos.h"

#include "app/datetime.h"
#include "app/format.h"
#include "app/guard.h"
#include "app/textlimit.h"
#include "pictures.h"
#include "storage/columns.h"

#include <QSignalBlocker>

Tftransfercrytps::Tftransfercrytps(TBook& book, QWidget* parent)
    : TMovementDialog(book, parent), ui(std::make_unique<Ui::Tftransfercrytps>()) {
    ui->setupUi(this);
    limitToColumn(ui->editConcept, kConceptBytes);
    // These labels show the coin's symbol as the user typed it: never markup.
    for (QLabel* label : {ui->_short1, ui->_short2}) {
        label->setTextFormat(Qt::PlainText);
    }
    limitToColumn(ui->editWalletDestiny, kWalletKeyBytes);
    // The coins that leave, as the interface writes an amount, until an origin is chosen.
    ui->lbloutput->setText(formatShownAmount(0));
    ui->Image1->setPixmap(
        movementIllustration(TMovementPicture::Transfer, ui->Image1->size(), devicePixelRatioF()));

    // The picker takes digits and "." only, like the amounts.
    setControls({ui->dt_dateTime,
                 {ui->walletorigin, ui->walletdestiny},
                 {ui->editTransactionFee, ui->editCryptoEarned, ui->dt_dateTime},
                 ui->editTransactionFee,
                 ui->btnOk,
                 ui->btnCancel,
                 ui->lblSaveHint,
                 ui->lblBalance});
    const auto change = [this] { walletoriginChange(); };
    connect(ui->walletorigin, &QComboBox::currentIndexChanged, this, change);
    connect(ui->walletdestiny, &QComboBox::currentIndexChanged, this, change);
    connect(ui->dt_dateTime, &QDateTimeEdit::dateTimeChanged, this, change);
    connect(ui->editTransactionFee, &QLineEdit::textChanged, this, change);
    connect(ui->editCryptoEarned, &QLineEdit::textChanged, this, change);
    connect(ui->editWalletDestiny, &QLineEdit::textChanged, this, change);
}

Tftransfercrytps::~Tftransfercrytps() = default;

void Tftransfercrytps::walletoriginChange() {
    guarded(this, [this] { recalc(); });
}

TMovementEntry Tftransfercrytps::entry() const {
    TTransferInput input;
    input.moveId = editMoveId;
    input.origin = selectedKey(ui->walletorigin);
    input.destiny = selectedKey(ui->walletdestiny);
    input.typedDestiny = ui->editWalletDestiny->text();
    input.dateTime = ui->dt_dateTime->dateTime();
    input.conceptText = ui->editConcept->text();
    input.transactionFee = ui->editTransactionFee->text();
    input.transferredCryptos = ui->editCryptoEarned->text();
    return buildTransfer(input);
}

void Tftransfercrytps::recalc() {
    const TWallet* origin = selectedWallet(ui->walletorigin);
    const TMovementEntry checked = entry();
    // Without an origin the labels keep what they show.
    if (origin != nullptr) {
        const QString symbol = coinSymbol(*origin);
        ui->_short1->setText(symbol);
        ui->_short2->setText(symbol);
        if (checked.outputCryptos) {
            ui->lbloutput->setText(formatShownAmount(*checked.outputCryptos));
        }
    }
    showEntry(checked);
}

void Tftransfercrytps::loadMovement(const TMovement& movement) {
    if (movement.TypeCode() != TMovement::Transfer) {
        return;
    }
    const int destiny = walletIndex(movement.move_wallet_input);
    const QSignalBlocker originBlocker(ui->walletorigin);
    const QSignalBlocker destinyBlocker(ui->walletdestiny);
    const QSignalBlocker typedBlocker(ui->editWalletDestiny);
    const QSignalBlocker dateBlocker(ui->dt_dateTime);
    const QSignalBlocker feeBlocker(ui->editTransactionFee);
    const QSignalBlocker amountBlocker(ui->editCryptoEarned);
    ui->walletorigin->setCurrentIndex(walletIndex(movement.move_wallet_output));
    ui->walletdestiny->setCurrentIndex(destiny);
    // A destination the program does not keep is shown as a typed key.
    if (destiny < 0) {
        ui->editWalletDestiny->setText(movement.move_wallet_input);
    }
    ui->dt_dateTime->setDateTime(dayCountToDateTime(movement.move_datetime));
    ui->editConcept->setText(movement.move_concept);
    ui->editTransactionFee->setText(formatAmount(movement.move_output_fee));
    ui->editCryptoEarned->setText(formatAmount(movement.move_input_cryptos));
}
