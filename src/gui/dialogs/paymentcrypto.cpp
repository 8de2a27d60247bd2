#include "paymentcrypto.h"
#include "ui_paymentcrypto.h"

#include "app/datetime.h"
#include "app/format.h"
#include "app/guard.h"
#include "app/textlimit.h"
#include "settings/config.h"
#include "storage/columns.h"

#include <QSignalBlocker>

Tfpaymentcrypto::Tfpaymentcrypto(TBook& book, QWidget* parent)
    : TMovementDialog(book, parent), ui(std::make_unique<Ui::Tfpaymentcrypto>()) {
    ui->setupUi(this);
    limitToColumn(ui->editConcept, kConceptBytes);
    // This label shows the coin's symbol as the user typed it: never markup.
    ui->_short1->setTextFormat(Qt::PlainText);
    ui->lblCurrency->setText(currencySymbol());
    ui->lblValueHint->setText(tr("The market value of the goods or services received."));

    setControls({ui->dt_dateTime,
                 {ui->walletlist},
                 {ui->editCrypto, ui->editValue},
                 ui->editCrypto,
                 ui->btnOk,
                 ui->btnCancel,
                 ui->lblSaveHint,
                 ui->lblBalance});
    const auto change = [this] { fieldChange(); };
    connect(ui->walletlist, &QComboBox::currentIndexChanged, this, change);
    // The balance shown is the one at the chosen moment.
    connect(ui->dt_dateTime, &QDateTimeEdit::dateTimeChanged, this, change);
    for (QLineEdit* field : {ui->editCrypto, ui->editValue}) {
        connect(field, &QLineEdit::textChanged, this, change);
        field->setContextMenuPolicy(Qt::PreventContextMenu);
    }
}

Tfpaymentcrypto::~Tfpaymentcrypto() = default;

void Tfpaymentcrypto::fieldChange() {
    guarded(this, [this] { recalc(); });
}

TMovementEntry Tfpaymentcrypto::entry() const {
    TPaymentInput input;
    input.moveId = editMoveId;
    input.wallet = selectedKey(ui->walletlist);
    input.dateTime = ui->dt_dateTime->dateTime();
    input.conceptText = ui->editConcept->text();
    input.paidCryptos = ui->editCrypto->text();
    input.value = ui->editValue->text();
    return buildPayment(input);
}

void Tfpaymentcrypto::recalc() {
    const TWallet* wallet = selectedWallet(ui->walletlist);
    for (QLineEdit* field : {ui->editCrypto, ui->editValue}) {
        field->setEnabled(wallet != nullptr);
    }
    if (wallet != nullptr) {
        ui->_short1->setText(coinSymbol(*wallet));
    }
    showEntry(entry());
}

void Tfpaymentcrypto::loadMovement(const TMovement& movement) {
    if (movement.TypeCode() != TMovement::Payment) {
        return;
    }
    const QSignalBlocker walletBlocker(ui->walletlist);
    const QSignalBlocker pickerBlocker(ui->dt_dateTime);
    ui->walletlist->setCurrentIndex(walletIndex(movement.move_wallet_output));
    ui->dt_dateTime->setDateTime(dayCountToDateTime(movement.move_datetime));
    ui->editConcept->setText(movement.move_concept);
    ui->editCrypto->setText(formatAmount(movement.move_output_cryptos));
    ui->editValue->setText(formatAmount(movement.move_cefi_input));
}
