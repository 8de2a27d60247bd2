#include "shellcryptos.h"
#include "ui_shellcryptos.h"

#include "app/book.h"
#include "app/datetime.h"
#include "app/format.h"
#include "app/guard.h"
#include "app/textlimit.h"
#include "markethint.h"
#include "pictures.h"
#include "settings/config.h"
#include "storage/columns.h"

#include <QCheckBox>
#include <QSignalBlocker>

namespace {

// Height of the swap's fields, inserted above the concept.
constexpr int kSwapRows = 64;

} // namespace

Tfshellcryptos::Tfshellcryptos(TBook& book, QWidget* parent)
    : TMovementDialog(book, parent), ui(std::make_unique<Ui::Tfshellcryptos>()) {
    ui->setupUi(this);
    limitToColumn(ui->editConcept, kConceptBytes);
    // These labels show the coin's symbol as the user typed it: never markup.
    for (QLabel* label : {ui->_short1, ui->_short2, ui->lblPrice, ui->lblTotal, ui->lblCounterpartNote}) {
        label->setTextFormat(Qt::PlainText);
    }
    ui->Image1->setPixmap(
        movementIllustration(TMovementPicture::Sell, ui->Image1->size(), devicePixelRatioF()));

    setControls({ui->dt_dateTime,
                 {ui->walletorigin},
                 {ui->editCrypto, ui->editComision, ui->editTotalCefi, ui->editReceived},
                 ui->editCrypto,
                 ui->btnOk,
                 ui->btnCancel,
                 ui->lblSaveHint,
                 ui->lblBalance});
    marketHint_ = new TMarketHint(book, this, ui->dt_dateTime, QRect(16, 226, 580, 20));
    const auto change = [this] { walletoriginChange(); };
    connect(ui->walletorigin, &QComboBox::currentIndexChanged, this, change);
    // The balance shown is the one at the chosen moment.
    connect(ui->dt_dateTime, &QDateTimeEdit::dateTimeChanged, this, change);
    for (QLineEdit* field : {ui->editCrypto, ui->editComision, ui->editTotalCefi, ui->editReceived}) {
        connect(field, &QLineEdit::textChanged, this, change);
    }
    connect(ui->walletcounterpart, &QComboBox::currentIndexChanged, this, change);
    connect(ui->chkSwap, &QCheckBox::toggled, this, [this](bool swap) {
        guarded(this, [this, swap] {
            showSwapMode(swap);
            recalc();
        });
    });
    showSwapMode(false);
}

Tfshellcryptos::~Tfshellcryptos() = default;

void Tfshellcryptos::walletoriginChange() {
    guarded(this, [this] { recalc(); });
}

void Tfshellcryptos::showSwapMode(bool swap) {
    for (QWidget* w : {static_cast<QWidget*>(ui->Label7), static_cast<QWidget*>(ui->walletcounterpart),
                       static_cast<QWidget*>(ui->Label8), static_cast<QWidget*>(ui->editReceived),
                       static_cast<QWidget*>(ui->_short2), static_cast<QWidget*>(ui->lblCounterpartNote)}) {
        w->setVisible(swap);
    }
    // The sale's money is the value both legs of a swap are booked at; the commission is taken
    // off it either way.
    ui->Label5->setText(swap ? tr("Value of the swap, before commission")
                             : tr("Total import get, before commission"));
    const int shift = swap ? kSwapRows : 0;
    const struct {
        QWidget* widget;
        int y;
    } below[] = {{ui->Label6, 248},
                 {ui->editConcept, 269},
                 {ui->btnCancel, 262},
                 {ui->btnOk, 262},
                 {ui->lblSaveHint, 303}};
    for (const auto& row : below) {
        row.widget->move(row.widget->x(), row.y + shift);
    }
    setFixedSize(612, 327 + shift);
}

void Tfshellcryptos::fillCounterpartWallets() {
    const std::optional<QString> origin = selectedKey(ui->walletorigin);
    const QVariant chosen = ui->walletcounterpart->currentData();
    const QSignalBlocker blocker(ui->walletcounterpart);
    ui->walletcounterpart->clear();
    for (const auto& wallet : wallets) {
        if (origin && wallet->wallet_pk == *origin) {
            continue;
        }
        ui->walletcounterpart->addItem(wallet->wallet_name + QLatin1Char(' ') + coinSymbol(*wallet),
                                       wallet->wallet_pk);
    }
    ui->walletcounterpart->setCurrentIndex(chosen.isValid() ? ui->walletcounterpart->findData(chosen) : -1);
}

std::optional<TMovement> Tfshellcryptos::findCounterpart(const TMovement& given) {
    std::optional<TMovement> found;
    book_.movements().ForEach([&](const TMovement& m) {
        if (m.TypeCode() != TMovement::Buy || m.move_datetime != given.move_datetime ||
            m.move_cefi_output != given.move_cefi_input) {
            return;
        }
        if (!found || m.move_id == given.move_id + 1) {
            found = m;
        }
    });
    return found;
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
    if (!ui->chkSwap->isChecked()) {
        return buildSale(input);
    }
    if (counterpartMissing_) {
        // Only the given leg is edited: it stays a swap's leg, as a sale for another coin.
        TMovementEntry given = buildSale(input);
        given.movement.SetTypeCode(TMovement::Swap);
        return given;
    }
    TSwapInput swap;
    swap.given = input;
    swap.counterpartId = counterpartId_;
    if (const QVariant pk = ui->walletcounterpart->currentData(); pk.isValid()) {
        swap.counterpart = pk.toString();
    }
    swap.receivedCryptos = ui->editReceived->text();
    return buildSwap(swap);
}

void Tfshellcryptos::recalc() {
    const TWallet* wallet = selectedWallet(ui->walletorigin);
    for (QLineEdit* field : {ui->editCrypto, ui->editComision, ui->editTotalCefi}) {
        field->setEnabled(wallet != nullptr);
    }
    if (ui->chkSwap->isChecked()) {
        fillCounterpartWallets();
        ui->walletcounterpart->setEnabled(!counterpartMissing_);
        ui->editReceived->setEnabled(!counterpartMissing_ && ui->walletcounterpart->currentIndex() >= 0);
        const QVariant pk = ui->walletcounterpart->currentData();
        const int index = pk.isValid() ? walletIndex(pk.toString()) : -1;
        if (index >= 0) {
            ui->_short2->setText(coinSymbol(*wallets.Get(index)));
        }
    }
    const TMovementEntry checked = entry();
    const QString symbol = wallet != nullptr ? coinSymbol(*wallet) : QString();
    // Without a wallet the labels keep what they show.
    if (wallet != nullptr) {
        ui->_short1->setText(symbol);
        ui->lblPrice->setText(tr("Price:"));
        ui->lblTotal->clear();
        // As the books take it: the money is what the coins fetched, the commission is taken off
        // it. The money is the user's one currency, so the figures carry its symbol.
        if (checked.unitPrice) {
            ui->lblPrice->setText(
                tr("Price: 1 %1 = %2").arg(symbol, formatLocalMoney(*checked.unitPrice) + currencySymbol()));
        }
        if (checked.moneyTotal) {
            const QString money = formatLocalMoney(*checked.moneyTotal) + currencySymbol();
            ui->lblTotal->setText(ui->chkSwap->isChecked() ? tr("Value after commission: %1").arg(money)
                                                           : tr("Received after commission: %1").arg(money));
        }
    }
    showEntry(checked);
    marketHint_->show(symbol, checked.unitPrice.value_or(0));
}

void Tfshellcryptos::loadMovement(const TMovement& movement) {
    if (movement.TypeCode() != TMovement::Sell && movement.TypeCode() != TMovement::Swap) {
        return;
    }
    // A stored movement keeps its kind: a sale stays a sale and a swap a swap.
    ui->chkSwap->setEnabled(false);
    if (movement.TypeCode() == TMovement::Swap) {
        const QSignalBlocker blocker(ui->chkSwap);
        ui->chkSwap->setChecked(true);
        showSwapMode(true);
        if (const std::optional<TMovement> bought = findCounterpart(movement)) {
            counterpartId_ = bought->move_id;
            {
                const QSignalBlocker walletBlocker(ui->walletorigin);
                ui->walletorigin->setCurrentIndex(walletIndex(movement.move_wallet_output));
            }
            fillCounterpartWallets();
            ui->walletcounterpart->setCurrentIndex(
                ui->walletcounterpart->findData(bought->move_wallet_input));
            ui->editReceived->setText(formatAmount(bought->move_input_cryptos));
        } else {
            counterpartMissing_ = true;
            ui->lblCounterpartNote->setText(
                tr("The purchase of the coins received was not found: only the coins given "
                   "are edited."));
        }
    }
    ui->walletorigin->setCurrentIndex(walletIndex(movement.move_wallet_output));
    ui->dt_dateTime->setDateTime(dayCountToDateTime(movement.move_datetime));
    ui->editConcept->setText(movement.move_concept);
    ui->editCrypto->setText(formatAmount(movement.move_output_cryptos));
    ui->editComision->setText(formatAmount(movement.move_comision_shell));
    ui->editTotalCefi->setText(formatAmount(movement.move_cefi_input));
}
