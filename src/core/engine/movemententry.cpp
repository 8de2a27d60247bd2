#include "movemententry.h"

#include "app/datetime.h"
#include "app/errors.h"
#include "app/format.h"

namespace {

// The first problem found is the one reported.
void report(TMovementEntry& entry, TEntryProblem problem, TEntryField field = TEntryField::None) {
    if (entry.problem == TEntryProblem::None) {
        entry.problem = problem;
        entry.field = field;
    }
}

// The amount a typed text stands for; a text that is not a number reads as 0 and is reported.
double readAmount(TMovementEntry& entry, const QString& text, TEntryField field) {
    if (trimControl(text).isEmpty()) {
        return 0;
    }
    try {
        return parseNumber(text);
    } catch (const TConversionError&) {
        report(entry, TEntryProblem::NotANumber, field);
        return 0;
    }
}

// An edited movement keeps its id; a new one gets the next free id when it is saved.
int movementId(int moveId) {
    return moveId > 0 ? moveId : 0;
}

} // namespace

QString entryFieldCaption(TEntryField field) {
    switch (field) {
    case TEntryField::CefiImport:
        return QStringLiteral("CEFI Import");
    case TEntryField::CefiComision:
        return QStringLiteral("Comision");
    case TEntryField::TransactionFee:
        return QStringLiteral("Transaction fee");
    case TEntryField::CryptosEarned:
        return QStringLiteral("Cryptos earned");
    case TEntryField::TransferredCryptos:
        return QStringLiteral("Transfered cryptos");
    case TEntryField::SoldCryptos:
        return QStringLiteral("Sold cryptos");
    case TEntryField::PaidComision:
        return QStringLiteral("Paid comision");
    case TEntryField::TotalCefi:
        return QStringLiteral("Total import get");
    case TEntryField::None:
        break;
    }
    return {};
}

QString TMovementEntry::reason() const {
    const QString caption = entryFieldCaption(field);
    switch (problem) {
    case TEntryProblem::None:
        return {};
    case TEntryProblem::NoWallet:
        return QStringLiteral("Choose a wallet.");
    case TEntryProblem::NoOrigin:
        return QStringLiteral("Choose the origin wallet.");
    case TEntryProblem::NoDestination:
        return QStringLiteral("Choose the destiny wallet or type a key in \"Use another wallet\".");
    case TEntryProblem::DestinationIsOrigin:
        return QStringLiteral("The destiny wallet is the origin wallet: choose another one or type a key in "
                              "\"Use another wallet\".");
    case TEntryProblem::NotANumber:
        return QStringLiteral("\"%1\" is not a number.").arg(caption);
    case TEntryProblem::NotPositive:
        return QStringLiteral("\"%1\" must be greater than 0.").arg(caption);
    case TEntryProblem::FeeCancelsCoins:
        return QStringLiteral("The transaction fee takes away every coin earned.");
    }
    return {};
}

TMovementEntry buildPurchase(const TPurchaseInput& input) {
    TMovementEntry entry;
    if (!input.wallet) {
        report(entry, TEntryProblem::NoWallet);
    }
    const double cefiImport = readAmount(entry, input.cefiImport, TEntryField::CefiImport);
    const double cefiComision = readAmount(entry, input.cefiComision, TEntryField::CefiComision);
    const double transactionFee = readAmount(entry, input.transactionFee, TEntryField::TransactionFee);
    const double cryptosEarned = readAmount(entry, input.cryptosEarned, TEntryField::CryptosEarned);

    const double grossCryptos = cryptosEarned + transactionFee;
    if (!(cryptosEarned > 0)) {
        report(entry, TEntryProblem::NotPositive, TEntryField::CryptosEarned);
    } else if (!(grossCryptos > 0)) {
        // only a negative fee, pasted in, can do this: there is no price then
        report(entry, TEntryProblem::FeeCancelsCoins, TEntryField::TransactionFee);
    } else if (input.wallet) {
        const double netImport = cefiImport - cefiComision;
        entry.unitPrice = netImport / grossCryptos;
    }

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
    const double transactionFee = readAmount(entry, input.transactionFee, TEntryField::TransactionFee);
    const double transferredCryptos =
        readAmount(entry, input.transferredCryptos, TEntryField::TransferredCryptos);
    if (!(transferredCryptos > 0)) {
        report(entry, TEntryProblem::NotPositive, TEntryField::TransferredCryptos);
    }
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
    const double comision = readAmount(entry, input.comision, TEntryField::PaidComision);
    const double totalCefi = readAmount(entry, input.totalCefi, TEntryField::TotalCefi);
    if (!(soldCryptos > 0)) {
        report(entry, TEntryProblem::NotPositive, TEntryField::SoldCryptos);
    }
    if (!(totalCefi > 0)) {
        report(entry, TEntryProblem::NotPositive, TEntryField::TotalCefi);
    }
    // The sale's book value: the money received plus the commission paid out of the sale.
    const double contableValue = totalCefi + comision;
    if (input.wallet && soldCryptos > 0 && totalCefi > 0) {
        entry.unitPrice = contableValue / soldCryptos;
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
