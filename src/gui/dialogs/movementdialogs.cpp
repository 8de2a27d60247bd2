#include "movementdialogs.h"

#include "app/book.h"
#include "app/datetime.h"
#include "app/format.h"
#include "app/guard.h"
#include "app/messageboxes.h"
#include "app/modal.h"
#include "buycrypto.h"
#include "catalogstyle.h"
#include "engine/balanceat.h"
#include "incomecrypto.h"
#include "paymentcrypto.h"
#include "shellcryptos.h"
#include "transfercrytos.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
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

// The picker's way of writing a moment.
QString momentText(double dayCount) {
    return dayCountToDateTime(dayCount).toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

QString coinsText(double coins, const QString& symbol) {
    return symbol.isEmpty() ? formatShownAmount(coins) : formatShownAmount(coins) + QLatin1Char(' ') + symbol;
}

template <typename TDialog> int editIn(TBook& book, QWidget* parent, int moveId) {
    TDialog dialog(book, parent);
    dialog.editMoveId = moveId;
    return dialog.exec();
}

} // namespace

TMovementDialog::TMovementDialog(TBook& book, QWidget* parent) : QDialog(parent), book_(book) {}

TMovementDialog::~TMovementDialog() = default;

void TMovementDialog::setControls(const TControls& controls) {
    controls_ = controls;
    styleSaveHint(controls_.saveHint);
    // The balance quotes a coin's symbol as the user typed it: never markup.
    if (controls_.balance != nullptr) {
        controls_.balance->setTextFormat(Qt::PlainText);
    }
    for (QWidget* field : controls_.amountFields) {
        field->installEventFilter(this);
    }
    // A click in the date field selects the section it lands on (day, month, ..., seconds), so that
    // what is typed next replaces it: a cursor inside a section that is full takes no digits.
    pickerText_ = controls_.picker->findChild<QLineEdit*>();
    if (pickerText_ != nullptr) {
        pickerText_->installEventFilter(this);
    }
    connect(controls_.btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
    connect(controls_.btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
}

void TMovementDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous()) {
        guarded(this, [this] { FormShow(); });
        // Typing starts in the first amount once there is a wallet to take it; until then in
        // the first wallet list. Never in the picker, where digits would change the date.
        QComboBox* walletList = controls_.walletLists.value(0);
        QWidget* first = walletList;
        if (walletList != nullptr && selectedWallet(walletList) != nullptr &&
            controls_.firstAmount != nullptr && controls_.firstAmount->isEnabled()) {
            first = controls_.firstAmount;
        }
        // Drawn from the start as after a Tab: the style marks a focused wallet list only once
        // the keyboard has moved the focus.
        setAttribute(Qt::WA_KeyboardFocusChange);
        if (first != nullptr) {
            first->setFocus(Qt::OtherFocusReason);
        }
    }
}

void TMovementDialog::FormShow() {
    {
        const QSignalBlocker blocker(controls_.picker);
        controls_.picker->setDateTime(currentDateTime());
    }
    fillWallets();
    if (editMoveId > 0) {
        // An id without a row has nothing to show.
        if (const std::optional<TMovement> movement = book_.movements().Find(editMoveId)) {
            loadMovement(*movement);
        }
    }
    recalc();
}

void TMovementDialog::fillWallets() {
    wallets = book_.wallets().List();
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
    if (watched == pickerText_ && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && !pickerText_->hasSelectedText()) {
        controls_.picker->setSelectedSection(controls_.picker->currentSection());
    }
    if (event->type() == QEvent::KeyPress) {
        for (const QWidget* field : controls_.amountFields) {
            if (watched == field) {
                return amountKeyPress(static_cast<QKeyEvent*>(event));
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TMovementDialog::showEntry(const TMovementEntry& checked) {
    controls_.btnOk->setEnabled(checked.canSave());
    QString hint = checked.reason();
    if (controls_.balance != nullptr) {
        const TWallet* wallet = selectedWallet(controls_.walletLists.first());
        QString balanceText;
        if (wallet != nullptr) {
            const QString symbol = coinSymbol(*wallet);
            const double held = heldAt(wallet->wallet_pk, checked.movement.move_datetime);
            balanceText = tr("Balance at that date: %1").arg(coinsText(held, symbol));
            if (hint.isEmpty() && takesMoreThanHeld(checked.movement, held)) {
                hint = tr("The wallet holds only %1 at that date.").arg(coinsText(held, symbol));
            }
        }
        controls_.balance->setText(balanceText);
    }
    controls_.saveHint->setText(hint);
}

double TMovementDialog::heldAt(const QString& pk, double dayCount) {
    if (!held_ || held_->pk != pk || held_->dayCount != dayCount) {
        held_ = THeld{pk, dayCount, walletBalanceAt(book_.stores(), pk, dayCount, editMoveId)};
    }
    return held_->coins;
}

bool TMovementDialog::confirmCoinsLeaving(const TMovement& movement) {
    if (controls_.balance == nullptr) {
        return true;
    }
    const QString& pk = movement.move_wallet_output;
    const double held = heldAt(pk, movement.move_datetime);
    if (!takesMoreThanHeld(movement, held)) {
        return true;
    }
    const double leaving = coinsLeaving(movement);
    const int index = walletIndex(pk);
    const QString symbol = index >= 0 ? coinSymbol(*wallets.Get(index)) : QString();
    return confirmAction(
        this, windowTitle(),
        tr("On %1 the wallet holds %2, less than the %3 this movement takes out.\n\n"
           "Save it anyway?")
            .arg(momentText(movement.move_datetime), coinsText(held, symbol), coinsText(leaving, symbol)));
}

void TMovementDialog::btnOkClick() {
    bool saved = false;
    guarded(this, [&] {
        TMovementEntry checked = entry();
        if (!checked.canSave() || !confirmCoinsLeaving(checked.movement)) {
            return;
        }
        storeEntry(checked);
        saved = true;
    });
    // A failed save keeps the dialog open with what the user typed; the error was shown.
    if (saved) {
        done(kModalSave);
    }
}

void TMovementDialog::storeEntry(const TMovementEntry& checked) {
    // The book replays what the movements reach and announces them to the windows.
    if (checked.counterpart) {
        book_.saveMovements({checked.movement, *checked.counterpart});
    } else {
        book_.saveMovement(checked.movement);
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

QString TMovementDialog::coinSymbol(const TWallet& wallet) const {
    return book_.cryptos().Load(wallet.wallet_crypto).crypto_short;
}

int editMovementDialog(TBook& book, QWidget* parent, int moveId) {
    if (moveId <= 0) {
        return 0;
    }
    // A removed movement is not offered for editing.
    const std::optional<TMovement> movement = book.movements().Find(moveId);
    if (!movement) {
        return 0;
    }
    switch (movement->TypeCode()) {
    case TMovement::Buy:
        return editIn<Tfbuycrypto>(book, parent, moveId);
    case TMovement::Transfer:
        return editIn<Tftransfercrytps>(book, parent, moveId);
    case TMovement::Sell:
    case TMovement::Swap:
        return editIn<Tfshellcryptos>(book, parent, moveId);
    case TMovement::SavingsIncome:
    case TMovement::GeneralIncome:
        return editIn<Tfincomecrypto>(book, parent, moveId);
    case TMovement::Payment:
        return editIn<Tfpaymentcrypto>(book, parent, moveId);
    default:
        return 0;
    }
}
