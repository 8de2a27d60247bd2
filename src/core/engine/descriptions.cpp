#include "descriptions.h"

#include "app/format.h"
#include "settings/config.h"
#include "storage/connector.h"
#include "storage/movements.h"

void appendBuyDescription(std::string& out, const TMovement& m, std::string_view currency) {
    out += "Buy ";
    appendAmount(out, m.move_input_cryptos);
    out += " coins by ";
    appendAmount(out, m.move_cefi_output);
    out += currency;
}

void appendFeeDescription(std::string& out, const TMovement& m) {
    out += "Pay Fee ";
    appendAmount(out, m.move_output_fee);
}

void appendSendDescription(std::string& out, const TMovement& m, std::string_view destination) {
    out += "Send ";
    appendAmount(out, m.move_output_cryptos);
    out += " to ";
    out += destination;
}

void appendInputDescription(std::string& out, const TMovement& m, std::string_view origin) {
    out += "Input ";
    appendAmount(out, m.move_input_cryptos);
    out += " from ";
    out += origin;
}

void appendIncomeDescription(std::string& out, const TMovement& m, std::string_view currency) {
    out += m.TypeCode() == TMovement::SavingsIncome ? "Income " : "Income (general base) ";
    appendAmount(out, m.move_input_cryptos);
    out += " coins worth ";
    appendAmount(out, m.move_cefi_output);
    out += currency;
}

void appendDisposalDescription(std::string& out, const TMovement& m, double soldValue, double profit,
                               std::string_view currency) {
    switch (m.TypeCode()) {
    case TMovement::Swap:
        out += "Swap ";
        break;
    case TMovement::Payment:
        out += "Pay with ";
        break;
    default:
        out += "Shell ";
        break;
    }
    appendAmount(out, m.move_output_cryptos);
    out += " (value: ";
    appendMoney(out, soldValue);
    out += currency;
    out += ") for ";
    appendAmount(out, m.move_cefi_input);
    out += currency;
    out += " (Profit: ";
    appendMoney(out, profit);
    out += currency;
    out += "), Fee: ";
    appendMoney(out, m.move_comision_shell);
    out += ' ';
    out += currency;
}

bool historyInOtherCurrency(TDatabaseConnector& db) {
    const QString other = getConfig().useCurrencyEuro() ? QStringLiteral(" $") : QStringLiteral(" \u20AC");
    // The lines of purchases and incomes end with the symbol, those of sales, swaps and payments
    // name it after the value taken out; none holds a key or a concept, so nothing typed can look
    // like them.
    const QVariantList patterns = {
        QStringLiteral("Buy % coins by %") + other, QStringLiteral("Income % coins worth %") + other,
        QStringLiteral("Shell % (value: %") + other + QStringLiteral(") for %"),
        QStringLiteral("Swap % (value: %") + other + QStringLiteral(") for %"),
        QStringLiteral("Pay with % (value: %") + other + QStringLiteral(") for %")};
    const QString speaksOfIt =
        QStringLiteral("(hist_description like ? or hist_description like ? or hist_description like ? or "
                       "hist_description like ? or hist_description like ?)");
    if (derivedRowsCurrency(db) != currencySymbol()) {
        return !db.openQuery(QStringLiteral("select 1 from walletshistory where ") + speaksOfIt +
                                 QStringLiteral(" limit 1"),
                             patterns)
                    .eof();
    }
    // The last replay wrote every registered wallet's lines in the configured currency: only
    // those kept for keys no longer registered may speak of the other. The keys come one at a
    // time from the index.
    for (TResultSet key = db.openQuery(QStringLiteral("select min(hist_pk) from walletshistory"));
         !key.firstFieldIsNull();
         key = db.openQuery(QStringLiteral("select min(hist_pk) from walletshistory where hist_pk > ?"),
                            {key.field(0).asString()})) {
        const QString pk = key.field(0).asString();
        if (!db.openQuery(QStringLiteral("select 1 from wallets where wallet_pk = ?"), {pk}).eof()) {
            continue;
        }
        QVariantList params = {pk};
        params += patterns;
        if (!db.openQuery(QStringLiteral("select 1 from walletshistory where hist_pk = ? and ") + speaksOfIt +
                              QStringLiteral(" limit 1"),
                          params)
                 .eof()) {
            return true;
        }
    }
    return false;
}
