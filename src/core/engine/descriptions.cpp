#include "descriptions.h"

#include "app/format.h"
#include "settings/config.h"
#include "storage/connector.h"
#include "storage/movements.h"

#include <QLocale>

#include <initializer_list>
#include <optional>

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

namespace {

// A number the replay wrote into a history text, "1.234.50" (formatMoney) or "1234.50"
// (formatAmount): every point but the last groups thousands.
std::optional<double> storedNumber(QStringView text) {
    const qsizetype point = text.lastIndexOf(QLatin1Char('.'));
    if (point < 1 || point == text.size() - 1) {
        return std::nullopt;
    }
    QString plain;
    plain.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('.')) {
            if (i == point) {
                plain += c;
            }
        } else if (c.isDigit() || (c == QLatin1Char('-') && i == 0)) {
            plain += c;
        } else {
            return std::nullopt;
        }
    }
    bool ok = false;
    const double value = plain.toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

// "1.234.50 €" as shown: the number in the locale's form and what follows it as stored.
bool appendShownMoney(QString& out, QStringView moneyAndCurrency) {
    const qsizetype blank = moneyAndCurrency.indexOf(QLatin1Char(' '));
    const auto value = storedNumber(moneyAndCurrency.left(blank));
    if (blank < 0 || !value) {
        return false;
    }
    static const TNumberPattern pattern = TNumberPattern::parse(QStringLiteral("###,##0.00##########"));
    const QLocale locale;
    out += formatNumber(*value, pattern, locale.decimalPoint().front(), locale.groupSeparator().front());
    out += moneyAndCurrency.mid(blank);
    return true;
}

// Copies `text` up to `separator` and the separator, or tells that it is not there.
bool copyThrough(QString& out, QStringView& text, QLatin1StringView separator) {
    const qsizetype at = text.indexOf(separator);
    if (at < 0) {
        return false;
    }
    out += text.left(at + separator.size());
    text = text.mid(at + separator.size());
    return true;
}

// Shows the money of `text` between each separator and the next, the last up to the end.
bool appendMoneyFields(QString& out, QStringView text, std::initializer_list<QLatin1StringView> separators) {
    for (const QLatin1StringView separator : separators) {
        const qsizetype at = text.indexOf(separator);
        if (at < 0 || !appendShownMoney(out, text.left(at))) {
            return false;
        }
        out += separator;
        text = text.mid(at + separator.size());
    }
    return appendShownMoney(out, text);
}

} // namespace

QString historyDescriptionText(const QString& stored) {
    QStringView text(stored);
    QString out;
    out.reserve(stored.size() + 4);
    bool shown = false;
    if (text.startsWith(QLatin1StringView("Buy ")) || text.startsWith(QLatin1StringView("Income "))) {
        const QLatin1StringView before = text.startsWith(QLatin1StringView("Buy "))
                                             ? QLatin1StringView(" coins by ")
                                             : QLatin1StringView(" coins worth ");
        shown = copyThrough(out, text, before) && appendShownMoney(out, text);
    } else if (text.startsWith(QLatin1StringView("Shell ")) || text.startsWith(QLatin1StringView("Swap ")) ||
               text.startsWith(QLatin1StringView("Pay with "))) {
        shown = copyThrough(out, text, QLatin1StringView(" (value: ")) &&
                appendMoneyFields(out, text,
                                  {QLatin1StringView(") for "), QLatin1StringView(" (Profit: "),
                                   QLatin1StringView("), Fee: ")});
    }
    return shown ? out : stored;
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
