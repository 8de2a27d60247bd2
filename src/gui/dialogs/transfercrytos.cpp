#include "transfercrytos.h"
#include "ui_transfercrytos.h"

#include "app/datetime.h"
#include "app/format.h"
#include "app/guard.h"
#include "app/services.h"
#include "movementfields.h"
#include "pictures.h"

#include <QKeyEvent>
#include <QSignalBlocker>

Tftransfercrytps::Tftransfercrytps(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::Tftransfercrytps>()) {
    ui->setupUi(this);
    ui->Image1->setPixmap(
        movementIllustration(TMovementPicture::Transfer, ui->Image1->size(), devicePixelRatioF()));

    const auto change = [this] { walletoriginChange(); };
    connect(ui->walletorigin, &QComboBox::currentIndexChanged, this, change);
    connect(ui->walletdestiny, &QComboBox::currentIndexChanged, this, change);
    connect(ui->dt_dateTime, &QDateTimeEdit::dateTimeChanged, this, change);
    connect(ui->editTransactionFee, &QLineEdit::textChanged, this, change);
    connect(ui->editCryptoEarned, &QLineEdit::textChanged, this, change);
    connect(ui->editWalletDestiny, &QLineEdit::textChanged, this, change);
    const QList<QWidget*> filtered = {ui->editTransactionFee, ui->editCryptoEarned, ui->dt_dateTime};
    for (QWidget* field : filtered) {
        field->installEventFilter(this);
    }
    connect(ui->btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
    connect(ui->btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
}

Tftransfercrytps::~Tftransfercrytps() = default;

void Tftransfercrytps::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous()) {
        FormShow();
    }
}

void Tftransfercrytps::FormShow() {
    guarded(this, [this] {
        {
            const QSignalBlocker blocker(ui->dt_dateTime);
            ui->dt_dateTime->setDateTime(currentDateTime());
        }
        fillWallets();
        if (editMoveId != 0) {
            loadMovement(editMoveId);
        }
    });
}

void Tftransfercrytps::walletoriginChange() {
    guarded(this, [this] { recalc(); });
}

bool Tftransfercrytps::dt_dateTimeKeyPress(const QKeyEvent* event) {
    bool discard = false;
    guarded(this, [&] { discard = isRefusedAmountKey(event); });
    return discard;
}

bool Tftransfercrytps::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress &&
        (watched == ui->editTransactionFee || watched == ui->editCryptoEarned ||
         watched == ui->dt_dateTime)) {
        return dt_dateTimeKeyPress(static_cast<QKeyEvent*>(event));
    }
    return QDialog::eventFilter(watched, event);
}

void Tftransfercrytps::btnOkClick() {
    bool saved = false;
    guarded(this, [&] {
        const TWallet* origin = wallets.Get(ui->walletorigin->currentIndex());
        const TWallet* destiny = wallets.Get(ui->walletdestiny->currentIndex());
        const QString typed = typedDestiny();
        if (origin == nullptr || (typed.isEmpty() && destiny == nullptr)) {
            return;
        }
        TMovement movement;
        movement.move_id = editMoveId > 0 ? editMoveId : 0;
        movement.SetTypeCode(TMovement::Transfer);
        movement.move_wallet_output = origin->wallet_pk;
        movement.move_wallet_input = typed.isEmpty() ? destiny->wallet_pk : typed;
        movement.move_datetime = dateTimeToDayCount(ui->dt_dateTime->dateTime());
        movement.move_concept = ui->editConcept->text();
        movement.move_output_cryptos = transferredCryptos;
        movement.move_output_fee = transactionFee;
        movement.move_input_cryptos = transferredCryptos;
        movement.Save();
        saved = true;
    });
    // A failed save keeps the dialog open with what the user typed; the error was shown.
    if (saved) {
        done(6);
    }
}

void Tftransfercrytps::btnCancelClick() {
    done(2);
}

void Tftransfercrytps::reject() {
    done(2);
}

// A key pasted with a blank or a line break around it would name a wallet that does not exist.
QString Tftransfercrytps::typedDestiny() const {
    return trimControl(ui->editWalletDestiny->text());
}

void Tftransfercrytps::fillWallets() {
    wallets = walletController->List();
    const QSignalBlocker originBlocker(ui->walletorigin);
    const QSignalBlocker destinyBlocker(ui->walletdestiny);
    ui->walletorigin->clear();
    ui->walletdestiny->clear();
    for (const auto& wallet : wallets) {
        const QString text = walletItemText(*wallet);
        ui->walletorigin->addItem(text);
        ui->walletdestiny->addItem(text);
    }
    ui->walletorigin->setCurrentIndex(-1);
    ui->walletdestiny->setCurrentIndex(-1);
}

void Tftransfercrytps::recalc() {
    const int originIndex = ui->walletorigin->currentIndex();
    const TWallet* origin = wallets.Get(originIndex);
    if (origin == nullptr) {
        ui->btnOk->setEnabled(false);
        return;
    }
    const QString symbol = cryptoController->Load(origin->wallet_crypto).crypto_short;
    ui->_short1->setText(symbol);
    ui->_short2->setText(symbol);

    const int destinyIndex = ui->walletdestiny->currentIndex();
    const bool destinyGiven =
        (wallets.Get(destinyIndex) != nullptr && destinyIndex != originIndex) || !typedDestiny().isEmpty();
    if (!destinyGiven) {
        ui->btnOk->setEnabled(false);
        return;
    }
    transactionFee = readAmount(ui->editTransactionFee->text());
    transferredCryptos = readAmount(ui->editCryptoEarned->text());
    ui->lbloutput->setText(formatAmount(transferredCryptos + transactionFee));
    ui->btnOk->setEnabled(transferredCryptos > 0);
}

void Tftransfercrytps::loadMovement(int id) {
    const TMovement movement = movementsController->Load(id);
    if (movement.move_id == id && movement.TypeCode() == TMovement::Transfer) {
        int origin = -1;
        int destiny = -1;
        for (int i = 0; i < wallets.Count(); ++i) {
            const QString& pk = wallets.Get(i)->wallet_pk;
            if (origin < 0 && pk == movement.move_wallet_output) {
                origin = i;
            }
            if (destiny < 0 && pk == movement.move_wallet_input) {
                destiny = i;
            }
        }
        {
            const QSignalBlocker originBlocker(ui->walletorigin);
            const QSignalBlocker destinyBlocker(ui->walletdestiny);
            const QSignalBlocker typedBlocker(ui->editWalletDestiny);
            const QSignalBlocker dateBlocker(ui->dt_dateTime);
            const QSignalBlocker feeBlocker(ui->editTransactionFee);
            const QSignalBlocker amountBlocker(ui->editCryptoEarned);
            ui->walletorigin->setCurrentIndex(origin);
            ui->walletdestiny->setCurrentIndex(destiny);
            if (destiny < 0) {
                ui->editWalletDestiny->setText(movement.move_wallet_input);
            }
            ui->dt_dateTime->setDateTime(dayCountToDateTime(movement.move_datetime));
            ui->editConcept->setText(movement.move_concept);
            ui->editTransactionFee->setText(formatAmount(movement.move_output_fee));
            ui->editCryptoEarned->setText(formatAmount(movement.move_input_cryptos));
        }
    }
    recalc();
}
