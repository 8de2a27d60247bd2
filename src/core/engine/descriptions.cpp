/*
 * Writes the English texts of the history lines, and takes such texts apart again to show them in
 * the interface's language. The append functions and shownText share the same fixed words and
 * separators, and historyInOtherCurrency searches the table for those words too, so a change of
 * wording must be made in all of them. Lines already stored keep the old wording. What cannot be
 * read back completely is shown exactly as stored.
 */
#include "descriptions.h"

#include "app/format.h"
#include "app/language.h"
#include "settings/config.h"
#include "storage/connector.h"
#include "storage/movements.h"

#include <QCoreApplication>
#include <QLocale>

#include <algorithm>
#include <initializer_list>
#include <optional>

// No blank is added before `currency`. Reading the text back needs one between number and symbol,
// as do the search patterns of historyInOtherCurrency, so the caller's `currency` must begin with
// it.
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
    // Every type other than SavingsIncome gets the general base wording. Both begin with "Income
    // ", which shownText has to tell apart.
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
    // Any type that is neither a swap nor a payment lands here. The word is part of the stored
    // format: shownText and the search patterns look for it letter by letter.
    default:
        out += "Shell ";
        break;
    }
    appendAmount(out, m.move_output_cryptos);
    out += " (value: ";
    appendMoney(out, soldValue);
    out += currency;
    out += ") for ";
    // Written with appendAmount, unlike the other sums of money in this line; storedNumber reads
    // both forms.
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
    // The last point is the decimal one, so "1.234.50" becomes "1234.50" and gives 1234.5.
    const qsizetype point = text.lastIndexOf(QLatin1Char('.'));
    // A number must have a point with something on both sides: "100", ".5" and "5." are all
    // refused.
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

// A stored text taken apart from the front, one fixed separator after another.
class TShownPieces {
public:
    // Holds only a view: the text must outlive this object and the pieces taken from it.
    explicit TShownPieces(QStringView text) : rest_(text) {}

    // The text up to `separator`, taken off the front; false when it is not there.
    bool take(QLatin1StringView separator, QStringView& piece) {
        // When the separator is missing, neither the rest nor `piece` changes. The first
        // occurrence counts, so later repeats stay in the rest.
        const qsizetype at = rest_.indexOf(separator);
        if (at < 0) {
            return false;
        }
        piece = rest_.left(at);
        rest_ = rest_.mid(at + separator.size());
        return true;
    }
    QStringView rest() const { return rest_; }

private:
    QStringView rest_;
};

// An amount of coins as formatAmount wrote it, in the interface's form; empty when it is none.
QString shownAmount(QStringView stored) {
    // The stored digits are kept and not formatted anew, so no decimals are added or lost:
    // "0.50000001" becomes "0,50000001" in Spanish.
    if (!storedNumber(stored) || stored.contains(QLatin1Char(' '))) {
        return {};
    }
    QString text = stored.toString();
    if (interfaceLanguage() == TLanguage::Spanish) {
        text.replace(QLatin1Char('.'), QLatin1Char(','));
    }
    return text;
}

// "1.234.50 \u20AC" as shown: the number in the locale's form and what follows it as stored;
// empty when it is no money.
QString shownMoney(QStringView moneyAndCurrency) {
    // The first blank ends the number. It stays with what follows, so the symbol keeps its
    // spacing; without a blank the text is not taken as money.
    const qsizetype blank = moneyAndCurrency.indexOf(QLatin1Char(' '));
    const auto value = blank < 0 ? std::nullopt : storedNumber(moneyAndCurrency.left(blank));
    if (!value) {
        return {};
    }
    // Parsed once, while the locale is read at each call, so that a change of language shows in
    // the next text. With the separators of Spain, "1.234.50 €" is shown as "1.234,50 €".
    static const TNumberPattern pattern = TNumberPattern::parse(QStringLiteral("###,##0.00##########"));
    const QLocale locale;
    QString text =
        formatNumber(*value, pattern, locale.decimalPoint().front(), locale.groupSeparator().front());
    text += moneyAndCurrency.mid(blank);
    return text;
}

// An empty piece is how shownAmount and shownMoney report a failure; a single one makes the caller
// give up the whole line.
bool allShown(std::initializer_list<const QString*> pieces) {
    return std::all_of(pieces.begin(), pieces.end(), [](const QString* piece) { return !piece->isEmpty(); });
}

QString translated(const char* text) {
    // The context must be the same as in the QT_TRANSLATE_NOOP marks, or the translation is not
    // found.
    return QCoreApplication::translate("THistoryText", text);
}

// The texts of the replay's lines, in the interface's language.
std::optional<QString> shownText(QStringView text) {
    TShownPieces pieces(text);
    QStringView amount;
    QStringView other;
    if (text.startsWith(QLatin1StringView("Buy ")) || text.startsWith(QLatin1StringView("Income "))) {
        const bool buy = text.startsWith(QLatin1StringView("Buy "));
        // The longer head has to be tried before the plain "Income "; otherwise "(general base) "
        // would stay in front of the amount and shownAmount would refuse it.
        const bool general = text.startsWith(QLatin1StringView("Income (general base) "));
        const QLatin1StringView head = buy       ? QLatin1StringView("Buy ")
                                       : general ? QLatin1StringView("Income (general base) ")
                                                 : QLatin1StringView("Income ");
        // Only drops the head: the text starts with it, so `other` comes out empty.
        pieces.take(head, other);
        if (!pieces.take(buy ? QLatin1StringView(" coins by ") : QLatin1StringView(" coins worth "),
                         amount)) {
            return std::nullopt;
        }
        // From "Buy 0.50 coins by 1.234.50 €" the amount is "0.50" and the rest "1.234.50 €"; in
        // Spanish they become "0,50" and "1.234,50 €".
        const QString coins = shownAmount(amount);
        const QString money = shownMoney(pieces.rest());
        if (!allShown({&coins, &money})) {
            return std::nullopt;
        }
        const char* form = buy ? QT_TRANSLATE_NOOP("THistoryText", "Buy %1 coins by %2")
                           : general
                               ? QT_TRANSLATE_NOOP("THistoryText", "Income (general base) %1 coins worth %2")
                               : QT_TRANSLATE_NOOP("THistoryText", "Income %1 coins worth %2");
        return translated(form).arg(coins, money);
    }
    if (text.startsWith(QLatin1StringView("Pay Fee "))) {
        // 8 is the length of "Pay Fee ", blank included.
        const QString coins = shownAmount(text.mid(8));
        return coins.isEmpty() ? std::nullopt
                               : std::optional<QString>(
                                     QCoreApplication::translate("THistoryText", "Pay Fee %1").arg(coins));
    }
    if (text.startsWith(QLatin1StringView("Send ")) || text.startsWith(QLatin1StringView("Input "))) {
        const bool send = text.startsWith(QLatin1StringView("Send "));
        pieces.take(send ? QLatin1StringView("Send ") : QLatin1StringView("Input "), other);
        // Cut at the first separator, which comes right after the amount, so a key that itself
        // contains " to " stays whole in the rest.
        if (!pieces.take(send ? QLatin1StringView(" to ") : QLatin1StringView(" from "), amount)) {
            return std::nullopt;
        }
        const QString coins = shownAmount(amount);
        if (coins.isEmpty()) {
            return std::nullopt;
        }
        // the key as stored: it may hold anything, "%1" too, and is filled in with the amount
        return (send ? QCoreApplication::translate("THistoryText", "Send %1 to %2")
                     : QCoreApplication::translate("THistoryText", "Input %1 from %2"))
            .arg(coins, pieces.rest().toString());
    }
    const char* form = nullptr;
    QLatin1StringView head;
    // The disposals differ only in their first word; the form and the head chosen here let the
    // code below treat them alike.
    if (text.startsWith(QLatin1StringView("Shell "))) {
        form = QT_TRANSLATE_NOOP("THistoryText", "Shell %1 (value: %2) for %3 (Profit: %4), Fee: %5");
        head = QLatin1StringView("Shell ");
    } else if (text.startsWith(QLatin1StringView("Swap "))) {
        form = QT_TRANSLATE_NOOP("THistoryText", "Swap %1 (value: %2) for %3 (Profit: %4), Fee: %5");
        head = QLatin1StringView("Swap ");
    } else if (text.startsWith(QLatin1StringView("Pay with "))) {
        form = QT_TRANSLATE_NOOP("THistoryText", "Pay with %1 (value: %2) for %3 (Profit: %4), Fee: %5");
        head = QLatin1StringView("Pay with ");
    } else {
        return std::nullopt;
    }
    QStringView value;
    QStringView received;
    QStringView profit;
    pieces.take(head, other);
    // Taken in the order in which appendDisposalDescription writes them: each call ends one piece
    // and leaves the next at the front. After the last one only the fee with its currency remains.
    if (!pieces.take(QLatin1StringView(" (value: "), amount) ||
        !pieces.take(QLatin1StringView(") for "), value) ||
        !pieces.take(QLatin1StringView(" (Profit: "), received) ||
        !pieces.take(QLatin1StringView("), Fee: "), profit)) {
        return std::nullopt;
    }
    // In the order of the placeholders, %1 to %5. Only the first is a plain amount of coins; the
    // others carry a currency.
    const QString shown[] = {shownAmount(amount), shownMoney(value), shownMoney(received), shownMoney(profit),
                             shownMoney(pieces.rest())};
    if (!allShown({&shown[0], &shown[1], &shown[2], &shown[3], &shown[4]})) {
        return std::nullopt;
    }
    // One call with all the pieces, so that the text of one is not searched for the placeholder of
    // the next.
    return translated(form).arg(shown[0], shown[1], shown[2], shown[3], shown[4]);
}

} // namespace

// A text in any other form comes back unchanged.
QString historyDescriptionText(const QString& stored) {
    return shownText(stored).value_or(stored);
}

bool historyInOtherCurrency(TDatabaseConnector& db) {
    // The symbol that is not configured, with the blank that stands before it in the stored texts.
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
    // The last replay did not use the configured currency, so the lines of any key may name the
    // other one and the whole table is searched. One match is enough.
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
        // Each round asks for the smallest key above the last, so every key comes once however
        // many lines it has: keys a, a, b, c need four queries. The last finds none, and min()
        // then gives a null that ends the loop, as it does at once on an empty table.
        const QString pk = key.field(0).asString();
        if (!db.openQuery(QStringLiteral("select 1 from wallets where wallet_pk = ?"), {pk}).eof()) {
            continue;
        }
        // The key goes first because its placeholder stands before those of the patterns.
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
