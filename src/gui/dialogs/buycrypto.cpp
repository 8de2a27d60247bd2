#include "buycrypto.h"
#include "ui_buycrypto.h"

#include "app/datetime.h"
#include "app/format.h"
#include "app/guard.h"
#include "app/services.h"
#include "markethint.h"
#include "movementfields.h"
#include "pictures.h"

#include <QKeyEvent>
#include <QSignalBlocker>

Tfbuycrypto::Tfbuycrypto(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::Tfbuycrypto>()) {
    ui->setupUi(this);
    ui->Image1->setPixmap(
        movementIllustration(TMovementPicture::Buy, ui->Image1->size(), devicePixelRatioF()));

    connect(ui->walletlist, &QComboBox::currentIndexChanged, this, [this] { walletlistChange(); });
    for (QLineEdit* field :
         {ui->editCefiImport, ui->editCefiComision, ui->editTransactionFee, ui->editCryptoEarned}) {
        connect(field, &QLineEdit::textChanged, this, [this] { editCefiImportChange(); });
        field->installEventFilter(this);
        // The amount fields offer no context menu, so nothing is pasted from it.
        field->setContextMenuPolicy(Qt::PreventContextMenu);
    }
    connect(ui->btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
    connect(ui->btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
    marketHint_ = new TMarketHint(this, ui->dt_dateTime, QRect(20, 268, 590, 22));
}

Tfbuycrypto::~Tfbuycrypto() = default;

void Tfbuycrypto::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous()) {
        FormShow();
    }
}

void Tfbuycrypto::FormShow() {
    guarded(this, [this] {
        ui->dt_dateTime->setDateTime(currentDateTime());
        fillWallets();
        if (editMoveId > 0) {
            loadMovement(editMoveId);
        }
        recalc();
    });
}

void Tfbuycrypto::walletlistChange() {
    guarded(this, [this] {
        selectCrypto(wallets.Get(ui->walletlist->currentIndex()));
        recalc();
    });
}

void Tfbuycrypto::editCefiImportChange() {
    guarded(this, [this] { recalc(); });
}

bool Tfbuycrypto::editCefiImportKeyPress(const QKeyEvent* event) {
    bool discard = false;
    guarded(this, [&] { discard = isRefusedAmountKey(event); });
    return discard;
}

bool Tfbuycrypto::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && isAmountField(watched)) {
        return editCefiImportKeyPress(static_cast<QKeyEvent*>(event));
    }
    return QDialog::eventFilter(watched, event);
}

bool Tfbuycrypto::isAmountField(const QObject* object) const {
    return object == ui->editCefiImport || object == ui->editCefiComision ||
           object == ui->editTransactionFee || object == ui->editCryptoEarned;
}

void Tfbuycrypto::btnOkClick() {
    bool saved = false;
    guarded(this, [&] {
        const TWallet* wallet = wallets.Get(ui->walletlist->currentIndex());
        if (wallet == nullptr) {
            return;
        }
        TMovement movement;
        movement.move_id = editMoveId > 0 ? editMoveId : 0;
        movement.SetTypeCode(TMovement::Buy);
        movement.move_wallet_input = wallet->wallet_pk;
        movement.move_datetime = dateTimeToDayCount(ui->dt_dateTime->dateTime());
        movement.move_concept = ui->editConcept->text();
        movement.move_cefi_output = cefiImport;
        movement.move_comision_buy = cefiComision;
        movement.move_input_fee = transactionFee;
        movement.move_input_cryptos = cryptosEarned;
        movement.Save();
        saved = true;
    });
    // A failed save keeps the dialog open with what the user typed; the error was shown.
    if (saved) {
        done(6);
    }
}

void Tfbuycrypto::btnCancelClick() {
    done(2);
}

void Tfbuycrypto::reject() {
    done(2);
}

void Tfbuycrypto::fillWallets() {
    wallets = walletController->List();
    const QSignalBlocker blocker(ui->walletlist);
    ui->walletlist->clear();
    for (const auto& wallet : wallets) {
        ui->walletlist->addItem(walletItemText(*wallet));
    }
    ui->walletlist->setCurrentIndex(-1);
    crypto.reset();
}

// The coin of the selected wallet; its symbol labels the coin amounts.
void Tfbuycrypto::selectCrypto(const TWallet* wallet) {
    crypto.reset();
    if (wallet == nullptr) {
        return;
    }
    crypto = cryptoController->Load(wallet->wallet_crypto);
    ui->_short1->setText(crypto->crypto_short);
    ui->_short2->setText(crypto->crypto_short);
}

void Tfbuycrypto::recalc() {
    QLineEdit* const fields[] = {ui->editCefiImport, ui->editCefiComision, ui->editTransactionFee,
                                 ui->editCryptoEarned};
    if (wallets.Get(ui->walletlist->currentIndex()) == nullptr) {
        for (QLineEdit* field : fields) {
            field->setEnabled(false);
        }
        ui->btnOk->setEnabled(false);
        marketHint_->show({}, 0);
        return;
    }
    for (QLineEdit* field : fields) {
        field->setEnabled(true);
    }
    cefiImport = readAmount(ui->editCefiImport->text());
    cefiComision = readAmount(ui->editCefiComision->text());
    transactionFee = readAmount(ui->editTransactionFee->text());
    cryptosEarned = readAmount(ui->editCryptoEarned->text());

    ui->lbConversion->setText(QStringLiteral("-"));
    ui->lbContableValue->setText(QStringLiteral("-"));
    ui->btnOk->setEnabled(false);
    grossCryptos = cryptosEarned + transactionFee;
    // A fee pasted in as a negative number could cancel the coins out; there is no price then.
    if (cryptosEarned > 0 && grossCryptos > 0) {
        netImport = cefiImport - cefiComision;
        unitPrice = netImport / grossCryptos;
        const QString symbol = crypto ? crypto->crypto_short : QString();
        ui->lbConversion->setText(QStringLiteral("1 ") + symbol + QStringLiteral(" = ") +
                                  formatLocal(unitPrice, QStringLiteral("###,##0.00")) +
                                  QStringLiteral("$/€"));
        ui->btnOk->setEnabled(true);
    }
    marketHint_->show(crypto ? crypto->crypto_short : QString(), ui->btnOk->isEnabled() ? unitPrice : 0);
}

void Tfbuycrypto::loadMovement(int id) {
    const TMovement movement = movementsController->Load(id);
    // An id without a row loads as an empty purchase; there is nothing to show then.
    if (movement.move_id != id || movement.TypeCode() != TMovement::Buy) {
        return;
    }
    int selected = -1;
    for (int i = 0; i < wallets.Count(); ++i) {
        if (wallets.Get(i)->wallet_pk == movement.move_wallet_input) {
            selected = i;
            break;
        }
    }
    {
        const QSignalBlocker blocker(ui->walletlist);
        ui->walletlist->setCurrentIndex(selected);
    }
    selectCrypto(wallets.Get(selected));
    ui->dt_dateTime->setDateTime(dayCountToDateTime(movement.move_datetime));
    ui->editConcept->setText(movement.move_concept);
    ui->editCefiImport->setText(formatAmount(movement.move_cefi_output));
    ui->editCefiComision->setText(formatAmount(movement.move_comision_buy));
    ui->editTransactionFee->setText(formatAmount(movement.move_input_fee));
    ui->editCryptoEarned->setText(formatAmount(movement.move_input_cryptos));
}
