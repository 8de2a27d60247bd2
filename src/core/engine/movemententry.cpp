#include "movemententry.h"

#include "app/datetime.h"
#include "app/errors.h"
#include "app/format.h"

#include <QCoreApplication>

#include <cmath>

namespace {

// The first problem found is the one reported.
void report(TMovementEntry& entry, TEntryProblem problem, TEntryField field = TEntryField::None) {
    if (entry.problem == TEntryProblem::None) {
        entry.problem = problem;
        entry.field = field;
    }
}

// Whether an amount may be below 0 when it is read; coins are checked apart, by checkCoins.
enum class TSign { Any, NotNegative };

// The amount a typed text stands for; a text that is not a number reads as 0 and is reported.
// An amount out of range is reported and read as it stands.
double readAmount(TMovementEntry& entry, const QString& text, TEntryField field, TSign sign = TSign::Any) {
    if (trimControl(text).isEmpty()) {
        return 0;
    }
    double amount = 0;
    try {
        amount = parseNumber(text);
    } catch (const TConversionError&) {
        report(entry, TEntryProblem::NotANumber, field);
        return 0;
    }
    if (!isAmountInRange(amount)) {
        report(entry, TEntryProblem::TooLarge, field);
    } else if (sign == TSign::NotNegative && amount < 0) {
        report(entry, TEntryProblem::Negative, field);
    }
    return amount;
}

// Coins a movement must carry: above 0, and still so once stored. False (and reported) otherwise.
bool checkCoins(TMovementEntry& entry, double coins, TEntryField field) {
    if (!(coins > 0)) {
        report(entry, TEntryProblem::NotPositive, field);
        return false;
    }
    if (!isStoredAboveZero(coins)) {
        report(entry, TEntryProblem::TooSmall, field);
        return false;
    }
    return true;
}

void checkDate(TMovementEntry& entry, const QDateTime& when) {
    if (!isMovementDate(when)) {
        report(entry, TEntryProblem::DateOutOfRange);
    }
}

// An edited movement keeps its id; a new one gets the next free id when it is saved.
int movementId(int moveId) {
    return moveId > 0 ? moveId : 0;
}

} // namespace

QDate firstMovementDate() {
    return {1900, 1, 1};
}

QDate lastMovementDate() {
    return {9999, 12, 30};
}

bool isMovementDate(const QDateTime& when) {
    if (!when.isValid()) {
        return false;
    }
    // A zone or an offset moves the date by less than a day: only a date next to either end needs
    // the local one, which takes a look at the time zone.
    const QDate own = when.date();
    if (own > firstMovementDate() && own < lastMovementDate()) {
        return true;
    }
    const QDate local = when.toLocalTime().date();
    return local >= firstMovementDate() && local <= lastMovementDate();
}

bool isAmountInRange(double x) {
    return std::isfinite(x) && std::fabs(x) < kAmountLimit;
}

bool isStoredAboveZero(double x) {
    return amountPrecision(x) > 0;
}

QString entryFieldCaption(TEntryField field) {
    const char* caption = nullptr;
    switch (field) {
    case TEntryField::CefiImport:
        caption = QT_TRANSLATE_NOOP("TMovementEntry", "CEFI Import");
        break;
    case TEntryField::CefiComision:
        caption = QT_TRANSLATE_NOOP("TMovementEntry", "Comision");
        break;
    case TEntryField::TransactionFee:
        caption = QT_TRANSLATE_NOOP("TMovementEntry", "Transaction fee");
        break;
    case TEntryField::CryptosEarned:
        caption = QT_TRANSLATE_NOOP("TMovementEntry", "Cryptos earned");
        break;
    case TEntryField::TransferredCryptos:
        caption = QT_TRANSLATE_NOOP("TMovementEntry", "Transfered cryptos");
        break;
    case TEntryField::SoldCryptos:
        caption = QT_TRANSLATE_NOOP("TMovementEntry", "Sold cryptos");
        break;
    case TEntryField::PaidComision:
        caption = QT_TRANSLATE_NOOP("TMovementEntry", "Paid comision");
        break;
    case TEntryField::TotalCefi:
        caption = QT_TRANSLATE_NOOP("TMovementEntry", "Total import get");
        break;
    case TEntryField::ReceivedCryptos:
        caption = QT_TRANSLATE_NOOP("TMovementEntry", "Coins received");
        break;
    case TEntryField::IncomeValue:
        caption = QT_TRANSLATE_NOOP("TMovementEntry", "Value");
        break;
    case TEntryField::PaidCryptos:
        caption = QT_TRANSLATE_NOOP("TMovementEntry", "Coins paid");
        break;
    case TEntryField::PaymentValue:
        caption = QT_TRANSLATE_NOOP("TMovementEntry", "Value received");
        break;
    case TEntryField::None:
        break;
    }
    return caption == nullptr ? QString() : QCoreApplication::translate("TMovementEntry", caption);
}

QString TMovementEntry::reason() const {
    const QString caption = entryFieldCaption(field);
    switch (problem) {
    case TEntryProblem::None:
        return {};
    case TEntryProblem::NoWallet:
        return QCoreApplication::translate("TMovementEntry", "Choose a wallet.");
    case TEntryProblem::NoOrigin:
        return QCoreApplication::translate("TMovementEntry", "Choose the origin wallet.");
    case TEntryProblem::NoDestination:
        return QCoreApplication::translate(
            "TMovementEntry", "Choose the destiny wallet or type a key in \"Use another wallet\".");
    case TEntryProblem::DestinationIsOrigin:
        return QCoreApplication::translate(
            "TMovementEntry", "The destiny wallet is the origin wallet: choose another one or type a key in "
                              "\"Use another wallet\".");
    case TEntryProblem::NoCounterpart:
        return QCoreApplication::translate("TMovementEntry", "Choose the wallet that receives the coins.");
    case TEntryProblem::CounterpartIsOrigin:
        return QCoreApplication::translate(
            "TMovementEntry", "The wallet that receives is the one that gives: choose the wallet of the "
                              "coin received.");
    case TEntryProblem::NotANumber:
        return QCoreApplication::translate("TMovementEntry", "\"%1\" is not a number.").arg(caption);
    case TEntryProblem::NotPositive:
        return QCoreApplication::translate("TMovementEntry", "\"%1\" must be greater than 0.").arg(caption);
    case TEntryProblem::Negative:
        return QCoreApplication::translate("TMovementEntry", "\"%1\" cannot be negative.").arg(caption);
    case TEntryProblem::TooLarge:
        return QCoreApplication::translate("TMovementEntry", "\"%1\" must be below 1000000000000000 (10^15).")
            .arg(caption);
    case TEntryProblem::TooSmall:
        return QCoreApplication::translate("TMovementEntry",
                                           "\"%1\" is too small: coins are kept to 12 decimals.")
            .arg(caption);
    case TEntryProblem::DateOutOfRange:
        return QCoreApplication::translate("TMovementEntry",
                                           "The date must lie between 01/01/1900 and 30/12/9999.");
    }
    return {};
}

TMovementEntry buildPurchase(const TPurchaseInput& input) {
    TMovementEntry entry;
    if (!input.wallet) {
        report(entry, TEntryProblem::NoWallet);
    }
    const double cefiImport =
        readAmount(entry, input.cefiImport, TEntryField::CefiImport, TSign::NotNegative);
    const double cefiComision =
        readAmount(entry, input.cefiComision, TEntryField::CefiComision, TSign::NotNegative);
    const double transactionFee =
        readAmount(entry, input.transactionFee, TEntryField::TransactionFee, TSign::NotNegative);
    const double cryptosEarned = readAmount(entry, input.cryptosEarned, TEntryField::CryptosEarned);

    // The coins received carry the money as their price; the commission comes on top.
    if (checkCoins(entry, cryptosEarned, TEntryField::CryptosEarned) && input.wallet) {
        entry.unitPrice = cefiImport / cryptosEarned;
    }
    if (input.wallet) {
        entry.moneyTotal = cefiImport + cefiComision;
    }
    checkDate(entry, input.dateTime);

    TMovement& m = entry.movement;
    m.move_id = movementId(input.moveId);
    m.SetTypeCode(TMovement::Buy);
    m.move_wallet_input = input.wallet.value_or(QString());
    m.move_datetime = dateTimeToDayCount(input.dateTime);
    m.move_concept = input.conceptText;
    m.move_cefi_output = cefiImport;
    m.move_comision_buy = cefiComision;
    m.move_input_fee = transactionFee;
    m.move_input_cryptos = cryptosEarned;
    return entry;
}

TMovementEntry buildTransfer(const TTransferInput& input) {
    TMovementEntry entry;
    // A key pasted with a blank or a line break around it would name a wallet that does not exist.
    const QString typed = trimControl(input.typedDestiny);
    if (!input.origin) {
        report(entry, TEntryProblem::NoOrigin);
    } else if (typed.isEmpty() && !input.destiny) {
        report(entry, TEntryProblem::NoDestination);
    } else if (typed.isEmpty() && input.destiny == input.origin) {
        report(entry, TEntryProblem::DestinationIsOrigin);
    }
    const bool walletsKnown = entry.canSave();
    const double transactionFee =
        readAmount(entry, input.transactionFee, TEntryField::TransactionFee, TSign::NotNegative);
    const double transferredCryptos =
        readAmount(entry, input.transferredCryptos, TEntryField::TransferredCryptos);
    checkCoins(entry, transferredCryptos, TEntryField::TransferredCryptos);
    checkDate(entry, input.dateTime);
    if (walletsKnown) {
        entry.outputCryptos = transferredCryptos + transactionFee;
    }

    // The origin pays the fee on top of what it sends; the destination receives what was sent.
    TMovement& m = entry.movement;
    m.move_id = movementId(input.moveId);
    m.SetTypeCode(TMovement::Transfer);
    m.move_wallet_output = input.origin.value_or(QString());
    m.move_wallet_input = typed.isEmpty() ? input.destiny.value_or(QString()) : typed;
    m.move_datetime = dateTimeToDayCount(input.dateTime);
    m.move_concept = input.conceptText;
    m.move_output_cryptos = transferredCryptos;
    m.move_output_fee = transactionFee;
    m.move_input_cryptos = transferredCryptos;
    return entry;
}

TMovementEntry buildSale(const TSaleInput& input) {
    TMovementEntry entry;
    if (!input.wallet) {
        report(entry, TEntryProblem::NoWallet);
    }
    const double soldCryptos = readAmount(entry, input.soldCryptos, TEntryField::SoldCryptos);
    const double comision = readAmount(entry, input.comision, TEntryField::PaidComision, TSign::NotNegative);
    const double totalCefi = readAmount(entry, input.totalCefi, TEntryField::TotalCefi);
    const bool coins = checkCoins(entry, soldCryptos, TEntryField::SoldCryptos);
    if (!(totalCefi > 0)) {
        report(entry, TEntryProblem::NotPositive, TEntryField::TotalCefi);
    }
    checkDate(entry, input.dateTime);
    // The coins fetched the money; the commission is taken off it. The sale's book value in stays
    // the money plus the commission.
    const double contableValue = totalCefi + comision;
    if (input.wallet && coins && totalCefi > 0) {
        entry.unitPrice = totalCefi / soldCryptos;
    }
    if (input.wallet) {
        entry.moneyTotal = totalCefi - comision;
    }

    TMovement& m = entry.movement;
    m.move_id = movementId(input.moveId);
    m.SetTypeCode(TMovement::Sell);
    m.move_wallet_output = input.wallet.value_or(QString());
    m.move_datetime = dateTimeToDayCount(input.dateTime);
    m.move_concept = input.conceptText;
    m.move_output_cryptos = soldCryptos;
    m.move_comision_shell = comision;
    m.move_cefi_input = totalCefi;
    m.move_contable_value_input = contableValue;
    return entry;
}

TMovementEntry buildSwap(const TSwapInput& input) {
    TMovementEntry entry = buildSale(input.given);
    // the wallets are named before any amount, as in a transfer
    if (input.given.wallet && (!input.counterpart || input.counterpart == input.given.wallet)) {
        entry.problem = input.counterpart ? TEntryProblem::CounterpartIsOrigin : TEntryProblem::NoCounterpart;
        entry.field = TEntryField::None;
    }
    const double received = readAmount(entry, input.receivedCryptos, TEntryField::ReceivedCryptos);
    checkCoins(entry, received, TEntryField::ReceivedCryptos);

    TMovement& given = entry.movement;
    given.SetTypeCode(TMovement::Swap);
    TMovement buy;
    buy.move_id = movementId(input.counterpartId);
    buy.SetTypeCode(TMovement::Buy);
    buy.move_wallet_input = input.counterpart.value_or(QString());
    buy.move_datetime = given.move_datetime;
    buy.move_concept = given.move_concept;
    buy.move_cefi_output = given.move_cefi_input;
    buy.move_input_cryptos = received;
    entry.counterpart = buy;
    return entry;
}

QString incomeKindName(TIncomeKind kind) {
    switch (kind) {
    case TIncomeKind::Staking:
        return QStringLiteral("Staking");
    case TIncomeKind::Lending:
        return QStringLiteral("Lending");
    case TIncomeKind::Interest:
        return QStringLiteral("Interest");
    case TIncomeKind::Airdrop:
        return QStringLiteral("Airdrop");
    case TIncomeKind::Other:
        break;
    }
    return QStringLiteral("Other");
}

int incomeTypeCode(TIncomeKind kind) {
    return kind == TIncomeKind::Airdrop || kind == TIncomeKind::Other ? TMovement::GeneralIncome
                                                                      : TMovement::SavingsIncome;
}

TIncomeKind incomeKindOf(const TMovement& income) {
    for (const TIncomeKind kind : kIncomeKinds) {
        if (incomeTypeCode(kind) == income.TypeCode() &&
            income.move_concept.startsWith(incomeKindName(kind), Qt::CaseInsensitive)) {
            return kind;
        }
    }
    return income.TypeCode() == TMovement::SavingsIncome ? TIncomeKind::Staking : TIncomeKind::Other;
}

namespace {

// Coins received or given at a value, as an income or a payment has them: a wallet, coins above
// 0, a value above 0 (never stored as 0) and a date the books take. The movement's id, date and
// concept are set; its type and columns are the caller's.
TMovementEntry coinsAtValue(int moveId, const std::optional<QString>& wallet, const QDateTime& when,
                            const QString& coinsText, TEntryField coinsField, const QString& valueText,
                            TEntryField valueField, const QString& conceptText, double& coins,
                            double& value) {
    TMovementEntry entry;
    if (!wallet) {
        report(entry, TEntryProblem::NoWallet);
    }
    coins = readAmount(entry, coinsText, coinsField);
    value = readAmount(entry, valueText, valueField);
    const bool coinsKnown = checkCoins(entry, coins, coinsField);
    if (!(value > 0)) {
        report(entry, TEntryProblem::NotPositive, valueField);
    }
    checkDate(entry, when);
    if (wallet && coinsKnown) {
        entry.unitPrice = value / coins;
    }
    TMovement& m = entry.movement;
    m.move_id = movementId(moveId);
    m.move_datetime = dateTimeToDayCount(when);
    m.move_concept = conceptText;
    return entry;
}

} // namespace

TMovementEntry buildIncome(const TIncomeInput& input) {
    double coins = 0, value = 0;
    TMovementEntry entry = coinsAtValue(input.moveId, input.wallet, input.dateTime, input.receivedCryptos,
                                        TEntryField::ReceivedCryptos, input.value, TEntryField::IncomeValue,
                                        trimControl(input.conceptText).isEmpty() ? incomeKindName(input.kind)
                                                                                 : input.conceptText,
                                        coins, value);
    TMovement& m = entry.movement;
    m.SetTypeCode(incomeTypeCode(input.kind));
    m.move_wallet_input = input.wallet.value_or(QString());
    m.move_input_cryptos = coins;
    m.move_cefi_output = value;
    return entry;
}

TMovementEntry buildPayment(const TPaymentInput& input) {
    double coins = 0, value = 0;
    TMovementEntry entry =
        coinsAtValue(input.moveId, input.wallet, input.dateTime, input.paidCryptos, TEntryField::PaidCryptos,
                     input.value, TEntryField::PaymentValue, input.conceptText, coins, value);
    TMovement& m = entry.movement;
    m.SetTypeCode(TMovement::Payment);
    m.move_wallet_output = input.wallet.value_or(QString());
    m.move_output_cryptos = coins;
    m.move_cefi_input = value;
    m.move_contable_value_input = value;
    return entry;
}
