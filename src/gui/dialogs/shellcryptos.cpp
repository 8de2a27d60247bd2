#include "shellcryptos.h"
#include "ui_shellcryptos.h"

#include "app/datetime.h"
#include "app/format.h"
#include "app/guard.h"
#include "app/services.h"
#include "markethint.h"
#include "movementfields.h"
#include "pictures.h"
#include "settings/config.h"

#include <QKeyEvent>
#include <QSignalBlocker>

Tfshellcryptos::Tfshellcryptos(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::Tfshellcryptos>()) {
    ui->setupUi(this);
    ui->Image1->setPixmap(
        movementIllustration(TMovementPicture::Sell, ui->Image1->size(), devicePixelRatioF()));

    const auto change = [this] { walletoriginChange(); };
    connect(ui->walletorigin, &QComboBox::currentIndexChanged, this, change);
    for (QLineEdit* field : {ui->editCrypto, ui->editComision, ui->editTotalCefi}) {
        connect(field, &QLineEdit::textChanged, this, change);
        field->installEventFilter(this);
    }
    connect(ui->btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
    connect(ui->btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
    marketHint_ = new TMarketHint(this, ui->dt_dateTime, QRect(16, 204, 580, 20));
}

Tfshellcryptos::~Tfshellcryptos() = default;

void Tfshellcryptos::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous()) {
        FormShow();
    }
}

void Tfshellcryptos::FormShow() {
    guarded(this, [this] {
        ui->dt_dateTime->setDateTime(currentDateTime());
        fillWallets();
        if (editMoveId > 0) {
            loadMovement(editMoveId);
        }
        recalc();
    });
}

void Tfshellcryptos::walletoriginChange() {
    guarded(this, [this] { recalc(); });
}

bool Tfshellcryptos::editCryptoKeyPress(const QKeyEvent* event) {
    bool discard = false;
    guarded(this, [&] { discard = isRefusedAmountKey(event); });
    return discard;
}

bool Tfshellcryptos::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress &&
        (watched == ui->editCrypto || watched == ui->editComision || watched == ui->editTotalCefi)) {
        return editCryptoKeyPress(static_cast<QKeyEvent*>(event));
    }
    return QDialog::eventFilter(watched, event);
}

void Tfshellcryptos::btnOkClick() {
    bool saved = false;
    guarded(this, [&] {
        const TWallet* wallet = wallets.Get(ui->walletorigin->currentIndex());
        if (wallet == nullptr) {
            return;
        }
        TMovement movement;
        movement.move_id = editMoveId > 0 ? editMoveId : 0;
        movement.SetTypeCode(TMovement::Sell);
        movement.move_wallet_output = wallet->wallet_pk;
        movement.move_datetime = dateTimeToDayCount(ui->dt_dateTime->dateTime());
        movement.move_concept = ui->editConcept->text();
        movement.move_output_cryptos = soldCryptos;
        movement.move_comision_shell = comision;
        movement.move_cefi_input = totalCefi;
        movement.move_contable_value_input = totalCefi + comision;
        movement.Save();
        saved = true;
    });
    // A failed save keeps the dialog open with what the user typed; the error was shown.
    if (saved) {
        done(6);
    }
}

void Tfshellcryptos::btnCancelClick() {
    done(2);
}

void Tfshellcryptos::reject() {
    done(2);
}

void Tfshellcryptos::fillWallets() {
    wallets = walletController->List();
    const QSignalBlocker blocker(ui->walletorigin);
    ui->walletorigin->clear();
    for (const auto& wallet : wallets) {
        ui->walletorigin->addItem(walletItemText(*wallet));
    }
    ui->walletorigin->setCurrentIndex(-1);
}

void Tfshellcryptos::recalc() {
    QLineEdit* const fields[] = {ui->editCrypto, ui->editComision, ui->editTotalCefi};
    const TWallet* wallet = wallets.Get(ui->walletorigin->currentIndex());
    if (wallet == nullptr) {
        for (QLineEdit* field : fields) {
            field->setEnabled(false);
        }
        ui->btnOk->setEnabled(false);
        marketHint_->show({}, 0);
        return;
    }
    // A coin row that no longer exists loads with an empty symbol.
    const QString symbol = cryptoController->Load(wallet->wallet_crypto).crypto_short;
    ui->_short1->setText(symbol);
    for (QLineEdit* field : fields) {
        field->setEnabled(true);
    }
    soldCryptos = readAmount(ui->editCrypto->text());
    comision = readAmount(ui->editComision->text());
    totalCefi = readAmount(ui->editTotalCefi->text());

    ui->lblPrice->setText(QStringLiteral("Price:"));
    ui->btnOk->setEnabled(false);
    if (soldCryptos > 0 && totalCefi > 0) {
        unitPrice = (comision + totalCefi) / soldCryptos;
        // The money is the user's one currency, so the price carries its symbol.
        ui->lblPrice->setText(QStringLiteral("Price: 1 ") + symbol + QStringLiteral(" = ") +
                              formatLocal(unitPrice, QStringLiteral("##0.00")) + currencySymbol());
        ui->btnOk->setEnabled(true);
    }
    marketHint_->show(symbol, ui->btnOk->isEnabled() ? unitPrice : 0);
}

void Tfshellcryptos::loadMovement(int id) {
    const TMovement movement = movementsController->Load(id);
    if (movement.move_id != id || movement.TypeCode() != TMovement::Sell) {
        return;
    }
    int selected = -1;
    for (int i = 0; i < wallets.Count(); ++i) {
        if (wallets.Get(i)->wallet_pk == movement.move_wallet_output) {
            selected = i;
            break;
        }
    }
    ui->walletorigin->setCurrentIndex(selected);
    ui->dt_dateTime->setDateTime(dayCountToDateTime(movement.move_datetime));
    ui->editConcept->setText(movement.move_concept);
    ui->editCrypto->setText(formatAmount(movement.move_output_cryptos));
    ui->editComision->setText(formatAmount(movement.move_comision_shell));
    ui->editTotalCefi->setText(formatAmount(movement.move_cefi_input));
}
