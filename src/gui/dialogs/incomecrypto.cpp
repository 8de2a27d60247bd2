#include "incomecrypto.h"
#include "ui_incomecrypto.h"

#include "app/book.h"
#include "app/datetime.h"
#include "app/errors.h"
#include "app/format.h"
#include "app/guard.h"
#include "app/textlimit.h"
#include "settings/config.h"
#include "storage/columns.h"

#include <QSignalBlocker>

namespace {

// The kinds' names as the list shows them; the stored name (a concept left blank takes it)
// stays the English one.
[[maybe_unused]] constexpr const char* kKindNames[] = {
    QT_TRANSLATE_NOOP("Tfincomecrypto", "Staking"), QT_TRANSLATE_NOOP("Tfincomecrypto", "Lending"),
    QT_TRANSLATE_NOOP("Tfincomecrypto", "Interest"), QT_TRANSLATE_NOOP("Tfincomecrypto", "Airdrop"),
    QT_TRANSLATE_NOOP("Tfincomecrypto", "Other")};

} // namespace

Tfincomecrypto::Tfincomecrypto(TBook& book, QWidget* parent)
    : TMovementDialog(book, parent), ui(std::make_unique<Ui::Tfincomecrypto>()) {
    ui->setupUi(this);
    limitToColumn(ui->editConcept, kConceptBytes);
    // These labels show the coin's symbol as the user typed it: never markup.
    for (QLabel* label : {ui->_short1, ui->lblValueHint}) {
        label->setTextFormat(Qt::PlainText);
    }
    ui->lblCurrency->setText(currencySymbol());
    for (const TIncomeKind kind : kIncomeKinds) {
        ui->cbKind->addItem(tr(incomeKindName(kind).toUtf8().constData()), static_cast<int>(kind));
    }
    const QString kindTip = tr(
        "Staking, lending and interest are savings income; airdrops and other rewards are general income.");
    ui->cbKind->setToolTip(kindTip);
    ui->lblKindNote->setToolTip(kindTip);

    setControls({ui->dt_dateTime,
                 {ui->walletlist},
                 {ui->editCrypto, ui->editValue},
                 ui->editCrypto,
                 ui->btnOk,
                 ui->btnCancel,
                 ui->lblSaveHint});
    const auto change = [this] { fieldChange(); };
    connect(ui->walletlist, &QComboBox::currentIndexChanged, this, change);
    connect(ui->dt_dateTime, &QDateTimeEdit::dateTimeChanged, this, change);
    connect(ui->cbKind, &QComboBox::currentIndexChanged, this, change);
    connect(ui->editCrypto, &QLineEdit::textChanged, this, change);
    connect(ui->editValue, &QLineEdit::textChanged, this, change);
    for (QLineEdit* field : {ui->editCrypto, ui->editValue}) {
        field->setContextMenuPolicy(Qt::PreventContextMenu);
    }
}

Tfincomecrypto::~Tfincomecrypto() = default;

void Tfincomecrypto::fieldChange() {
    guarded(this, [this] { recalc(); });
}

TMovementEntry Tfincomecrypto::entry() const {
    TIncomeInput input;
    input.moveId = editMoveId;
    input.wallet = selectedKey(ui->walletlist);
    input.dateTime = ui->dt_dateTime->dateTime();
    input.kind = static_cast<TIncomeKind>(ui->cbKind->currentData().toInt());
    input.conceptText = ui->editConcept->text();
    input.receivedCryptos = ui->editCrypto->text();
    input.value = ui->editValue->text();
    return buildIncome(input);
}

void Tfincomecrypto::prefillValue() {
    // Only what the user types makes the value his: the prefill writes it with setText, which
    // leaves the field unmodified.
    if (ui->editValue->isModified()) {
        valueTyped_ = true;
    }
    const TWallet* wallet = selectedWallet(ui->walletlist);
    if (valueTyped_ || wallet == nullptr) {
        ui->lblValueHint->clear();
        return;
    }
    const std::optional<double> close = book_.dailyClose(wallet->wallet_pk, ui->dt_dateTime->date());
    QString value;
    if (!close || *close <= 0) {
        ui->lblValueHint->setText(tr("No stored price for that day: type the value."));
    } else {
        ui->lblValueHint->setText(tr("Value at the stored close of that day: 1 %1 = %2")
                                      .arg(coinSymbol(*wallet), formatLocalMoney(*close) + currencySymbol()));
        double coins = 0;
        try {
            coins = parseNumber(ui->editCrypto->text());
        } catch (const TConversionError&) {
            coins = 0;
        }
        // No coins yet, or coins that are no number: nothing to value, and no 0 written.
        if (coins > 0) {
            value = formatAmount(amountPrecision(*close * coins));
        }
    }
    const QSignalBlocker blocker(ui->editValue);
    ui->editValue->setText(value);
}

void Tfincomecrypto::recalc() {
    const TWallet* wallet = selectedWallet(ui->walletlist);
    for (QLineEdit* field : {ui->editCrypto, ui->editValue}) {
        field->setEnabled(wallet != nullptr);
    }
    if (wallet != nullptr) {
        ui->_short1->setText(coinSymbol(*wallet));
    }
    prefillValue();
    showEntry(entry());
}

void Tfincomecrypto::loadMovement(const TMovement& movement) {
    if (!TMovement::bringsCoins(movement.TypeCode()) || movement.TypeCode() == TMovement::Buy) {
        return;
    }
    const QSignalBlocker walletBlocker(ui->walletlist);
    const QSignalBlocker kindBlocker(ui->cbKind);
    const QSignalBlocker pickerBlocker(ui->dt_dateTime);
    const QSignalBlocker coinsBlocker(ui->editCrypto);
    const QSignalBlocker valueBlocker(ui->editValue);
    ui->walletlist->setCurrentIndex(walletIndex(movement.move_wallet_input));
    ui->dt_dateTime->setDateTime(dayCountToDateTime(movement.move_datetime));
    ui->cbKind->setCurrentIndex(ui->cbKind->findData(static_cast<int>(incomeKindOf(movement))));
    // A concept that is only the kind's name was the kind's default: left blank, it follows a
    // change of kind. The name stored is the English one, whatever the list shows.
    const auto kind = static_cast<TIncomeKind>(ui->cbKind->currentData().toInt());
    const bool defaultConcept = movement.move_concept.compare(incomeKindName(kind), Qt::CaseInsensitive) == 0;
    ui->editConcept->setText(defaultConcept ? QString() : movement.move_concept);
    ui->editCrypto->setText(formatAmount(movement.move_input_cryptos));
    // The stored value stays what it was: it is not replaced by a close.
    ui->editValue->setText(formatAmount(movement.move_cefi_output));
    valueTyped_ = true;
}
