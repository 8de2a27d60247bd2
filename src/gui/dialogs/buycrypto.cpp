#include "buycrypto.h"
#include "ui_buycrypto.h"

#include "app/datetime.h"
#include "app/format.h"
#include "app/guard.h"
#include "app/textlimit.h"
#include "markethint.h"
#include "pictures.h"
#include "storage/columns.h"

#include <QSignalBlocker>

Tfbuycrypto::Tfbuycrypto(TBook& book, QWidget* parent)
    : TMovementDialog(book, parent), ui(std::make_unique<Ui::Tfbuycrypto>()) {
    ui->setupUi(this);
    limitToColumn(ui->editConcept, kConceptBytes);
    // These labels show the coin's symbol as the user typed it: never markup.
    for (QLabel* label : {ui->_short1, ui->_short2, ui->lbConversion, ui->lbContableValue}) {
        label->setTextFormat(Qt::PlainText);
    }
    ui->Image1->setPixmap(
        movementIllustration(TMovementPicture::Buy, ui->Image1->size(), devicePixelRatioF()));

    const QList<QWidget*> amounts = {ui->editCefiImport, ui->editCefiComision, ui->editTransactionFee,
                                     ui->editCryptoEarned};
    setControls({ui->dt_dateTime,
                 {ui->walletlist},
                 amounts,
                 ui->editCefiImport,
                 ui->btnOk,
                 ui->btnCancel,
                 ui->lblSaveHint});
    marketHint_ = new TMarketHint(book, this, ui->dt_dateTime, QRect(20, 268, 590, 22));
    connect(ui->walletlist, &QComboBox::currentIndexChanged, this, [this] { walletlistChange(); });
    for (QLineEdit* field :
         {ui->editCefiImport, ui->editCefiComision, ui->editTransactionFee, ui->editCryptoEarned}) {
        connect(field, &QLineEdit::textChanged, this, [this] { editCefiImportChange(); });
        // The amount fields offer no context menu, so nothing is pasted from it.
        field->setContextMenuPolicy(Qt::PreventContextMenu);
    }
}

Tfbuycrypto::~Tfbuycrypto() = default;

void Tfbuycrypto::walletlistChange() {
    guarded(this, [this] { recalc(); });
}

void Tfbuycrypto::editCefiImportChange() {
    guarded(this, [this] { recalc(); });
}

TMovementEntry Tfbuycrypto::entry() const {
    TPurchaseInput input;
    input.moveId = editMoveId;
    input.wallet = selectedKey(ui->walletlist);
    input.dateTime = ui->dt_dateTime->dateTime();
    input.conceptText = ui->editConcept->text();
    input.cefiImport = ui->editCefiImport->text();
    input.cefiComision = ui->editCefiComision->text();
    input.transactionFee = ui->editTransactionFee->text();
    input.cryptosEarned = ui->editCryptoEarned->text();
    return buildPurchase(input);
}

void Tfbuycrypto::recalc() {
    QLineEdit* const fields[] = {ui->editCefiImport, ui->editCefiComision, ui->editTransactionFee,
                                 ui->editCryptoEarned};
    const TWallet* wallet = selectedWallet(ui->walletlist);
    for (QLineEdit* field : fields) {
        field->setEnabled(wallet != nullptr);
    }
    const TMovementEntry checked = entry();
    // The symbol of the wallet's coin labels the coin amounts.
    const QString symbol = wallet != nullptr ? coinSymbol(*wallet) : QString();
    // Without a wallet the labels keep what they show.
    if (wallet != nullptr) {
        ui->_short1->setText(symbol);
        ui->_short2->setText(symbol);
        ui->lbConversion->setText(QStringLiteral("-"));
        ui->lbContableValue->setText(QStringLiteral("-"));
        // As the books take it: the money is the coins' price, the commission comes on top.
        if (checked.unitPrice) {
            ui->lbConversion->setText(QStringLiteral("1 ") + symbol + QStringLiteral(" = ") +
                                      formatLocalMoney(*checked.unitPrice) + QStringLiteral("$/€"));
        }
        if (checked.moneyTotal) {
            ui->lbContableValue->setText(
                tr("Total paid: %1").arg(formatLocalMoney(*checked.moneyTotal) + QStringLiteral("$/€")));
        }
    }
    showEntry(checked);
    marketHint_->show(symbol, checked.unitPrice.value_or(0));
}

void Tfbuycrypto::loadMovement(const TMovement& movement) {
    if (movement.TypeCode() != TMovement::Buy) {
        return;
    }
    {
        const QSignalBlocker blocker(ui->walletlist);
        ui->walletlist->setCurrentIndex(walletIndex(movement.move_wallet_input));
    }
    ui->dt_dateTime->setDateTime(dayCountToDateTime(movement.move_datetime));
    ui->editConcept->setText(movement.move_concept);
    ui->editCefiImport->setText(formatAmount(movement.move_cefi_output));
    ui->editCefiComision->setText(formatAmount(movement.move_comision_buy));
    ui->editTransactionFee->setText(formatAmount(movement.move_input_fee));
    ui->editCryptoEarned->setText(formatAmount(movement.move_input_cryptos));
}
