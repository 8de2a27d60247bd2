#include "movementdialogs.h"

#include "app/datetime.h"
#include "app/format.h"
#include "app/guard.h"
#include "app/modal.h"
#include "app/services.h"
#include "buycrypto.h"
#include "shellcryptos.h"
#include "transfercrytos.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

// True when a key press types a character that amount fields refuse (isNumericKey). Keys
// that type nothing (arrows, Delete) and control characters (Tab, Escape, Ctrl shortcuts)
// are not typed characters and pass.
bool isRefusedAmountKey(const QKeyEvent* event) {
    for (const QChar c : event->text()) {
        const char16_t u = c.unicode();
        if (u < 32 || u == 127) {
            continue;
        }
        if (!isNumericKey(c)) {
            return true;
        }
    }
    return false;
}

template <typename TDialog> int editIn(QWidget* parent, int moveId) {
    TDialog dialog(parent);
    dialog.editMoveId = moveId;
    return dialog.exec();
}

} // namespace

TMovementDialog::TMovementDialog(QWidget* parent) : QDialog(parent) {}

TMovementDialog::~TMovementDialog() = default;

void TMovementDialog::setControls(const TControls& controls) {
    controls_ = controls;
    for (QWidget* field : controls_.amountFields) {
        field->installEventFilter(this);
    }
    connect(controls_.btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
    connect(controls_.btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
}

void TMovementDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous()) {
        guarded(this, [this] { FormShow(); });
    }
}

void TMovementDialog::FormShow() {
    {
        const QSignalBlocker blocker(controls_.picker);
        controls_.picker->setDateTime(currentDateTime());
    }
    fillWallets();
    if (editMoveId > 0) {
        const TMovement movement = movementsController->Load(editMoveId);
        // An id without a row loads as an empty purchase; there is nothing to show then.
        if (movement.move_id == editMoveId) {
            loadMovement(movement);
        }
    }
    recalc();
}

void TMovementDialog::fillWallets() {
    wallets = walletController->List();
    for (QComboBox* list : controls_.walletLists) {
        const QSignalBlocker blocker(list);
        list->clear();
        for (const auto& wallet : wallets) {
            // "name SHORT"
            list->addItem(wallet->wallet_name + QLatin1Char(' ') + coinSymbol(*wallet));
        }
        list->setCurrentIndex(-1);
    }
}

bool TMovementDialog::amountKeyPress(const QKeyEvent* event) {
    bool discard = false;
    guarded(this, [&] { discard = isRefusedAmountKey(event); });
    return discard;
}

bool TMovementDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        for (const QWidget* field : controls_.amountFields) {
            if (watched == field) {
                return amountKeyPress(static_cast<QKeyEvent*>(event));
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TMovementDialog::btnOkClick() {
    bool saved = false;
    guarded(this, [&] {
        TMovementEntry checked = entry();
        if (!checked.canSave()) {
            return;
        }
        checked.movement.Save();
        saved = true;
    });
    // A failed save keeps the dialog open with what the user typed; the error was shown.
    if (saved) {
        done(kModalSave);
    }
}

void TMovementDialog::btnCancelClick() {
    done(kModalCancel);
}

void TMovementDialog::reject() {
    done(kModalCancel);
}

const TWallet* TMovementDialog::selectedWallet(const QComboBox* list) const {
    return wallets.Get(list->currentIndex());
}

std::optional<QString> TMovementDialog::selectedKey(const QComboBox* list) const {
    if (const TWallet* wallet = selectedWallet(list)) {
        return wallet->wallet_pk;
    }
    return std::nullopt;
}

int TMovementDialog::walletIndex(const QString& pk) const {
    for (int i = 0; i < wallets.Count(); ++i) {
        if (wallets.Get(i)->wallet_pk == pk) {
            return i;
        }
    }
    return -1;
}

QString TMovementDialog::coinSymbol(const TWallet& wallet) {
    return cryptoController->Load(wallet.wallet_crypto).crypto_short;
}

int editMovementDialog(QWidget* parent, int moveId) {
    if (moveId <= 0) {
        return 0;
    }
    const TMovement movement = movementsController->Load(moveId);
    // A removed movement loads as an empty purchase; it is not offered for editing.
    if (movement.move_id != moveId) {
        return 0;
    }
    switch (movement.TypeCode()) {
    case TMovement::Buy:
        return editIn<Tfbuycrypto>(parent, moveId);
    case TMovement::Transfer:
        return editIn<Tftransfercrytps>(parent, moveId);
    case TMovement::Sell:
        return editIn<Tfshellcryptos>(parent, moveId);
    default:
        return 0;
    }
}
