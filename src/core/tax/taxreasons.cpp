#include "taxview.h"

// The tax view writes why units left or entered the books, and the outcome of the Modelo 721
// check, as short texts that the command line prints as they are; windows read them back here.

TTaxReason parseTaxReason(const QString& reason) {
    const qsizetype colon = reason.indexOf(QLatin1Char(':'));
    const QString kind = colon < 0 ? reason : reason.left(colon);
    TTaxReason parsed;
    parsed.key = colon < 0 ? QString() : reason.mid(colon + 1);
    if (kind == QLatin1String("network_fee")) {
        parsed.kind = TTaxMoveReason::NetworkFee;
    } else if (kind == QLatin1String("to_unregistered")) {
        parsed.kind = TTaxMoveReason::ToUnregistered;
    } else if (kind == QLatin1String("to_other_coin")) {
        parsed.kind = TTaxMoveReason::ToOtherCoin;
    } else if (kind == QLatin1String("from_unregistered")) {
        parsed.kind = TTaxMoveReason::FromUnregistered;
    } else if (kind == QLatin1String("from_other_coin")) {
        parsed.kind = TTaxMoveReason::FromOtherCoin;
    }
    return parsed;
}

TTaxCheckResult taxCheckResult(const QString& result) {
    if (result.startsWith(QLatin1String("no wallet"))) {
        return TTaxCheckResult::NoCustodialWallet;
    }
    if (result.startsWith(QLatin1String("n/a"))) {
        return TTaxCheckResult::PriceMissing;
    }
    if (result.startsWith(QLatin1String("above"))) {
        return TTaxCheckResult::Above;
    }
    return TTaxCheckResult::Below;
}
