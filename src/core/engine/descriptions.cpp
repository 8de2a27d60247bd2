#include "descriptions.h"

#include "app/format.h"
#include "settings/config.h"
#include "storage/movements.h"

QString buyDescription(const TMovement& m) {
    return QStringLiteral("Buy ") + formatAmount(m.move_input_cryptos) + QStringLiteral(" coins by ") +
           formatAmount(m.move_cefi_output) + currencySymbol();
}

QString feeDescription(const TMovement& m) {
    return QStringLiteral("Pay Fee ") + formatAmount(m.move_output_fee);
}

QString sendDescription(const TMovement& m) {
    return QStringLiteral("Send ") + formatAmount(m.move_output_cryptos) + QStringLiteral(" to ") +
           m.move_wallet_input;
}

QString inputDescription(const TMovement& m) {
    return QStringLiteral("Input ") + formatAmount(m.move_input_cryptos) + QStringLiteral(" from ") +
           m.move_wallet_output;
}

QString sellDescription(const TMovement& m, double soldValue, double profit) {
    const QString c = currencySymbol();
    return QStringLiteral("Shell ") + formatAmount(m.move_output_cryptos) + QStringLiteral(" (value: ") +
           formatMoney(soldValue) + c + QStringLiteral(") for ") + formatAmount(m.move_cefi_input) + c +
           QStringLiteral(" (Profit: ") + formatMoney(profit) + c + QStringLiteral("), Fee: ") +
           formatMoney(m.move_comision_shell) + QStringLiteral(" ") + c;
}
