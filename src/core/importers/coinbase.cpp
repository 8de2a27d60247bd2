// Coinbase's transaction history: a few lines of its own, then one line per transaction, with
// money cells that carry their currency sign ("€23.51") and outflows written negative.
#include "formats.h"
#include "table.h"
#include "values.h"

#include <QRegularExpression>

#include <cmath>

namespace {

// The first column of those named that the file has.
const char* columnOf(const TCsvTable& table, std::initializer_list<const char*> names) {
    // The order of the names is the order of preference, so callers put the newer header name
    // first.
    for (const char* name : names) {
        if (table.has(name)) {
            return name;
        }
    }
    // With no match the first name is returned, so the caller still has a name to ask the table
    // for. The list must not be empty. The pointers outlive the list because the callers pass
    // string literals.
    return *names.begin();
}

// "Converted 0.5 ETH to 0.02 BTC", "Bought 0.001 BTC for 30 EUR on BTC-EUR at ...".
struct TNoteTrade {
    double firstUnits = 0;
    QString firstSymbol;
    double secondUnits = 0;
    QString secondSymbol;
};

std::optional<TNoteTrade> noteTrade(const QString& notes, const QRegularExpression& pattern) {
    const QRegularExpressionMatch m = pattern.match(notes);
    if (!m.hasMatch()) {
        return std::nullopt;
    }
    const auto a = parseFileNumber(m.captured(1));
    const auto b = parseFileNumber(m.captured(3));
    // The number groups also match bare punctuation such as "-" or ".", so a match alone does not
    // prove that there are two numbers.
    if (!a || !b) {
        return std::nullopt;
    }
    return TNoteTrade{*a, normalizeSymbol(m.captured(2)), *b, normalizeSymbol(m.captured(4))};
}

} // namespace

// Settles the column names once for the file, then builds one row per record. Trades, conversions,
// sends and receipts fall through to the last push; the other branches push their own row and
// continue. The tests on the type run from exact names to parts of names, so their order decides
// what a type counts as.
void readCoinbase(const TCsvTable& table, std::vector<TSourceRow>& rows) {
    // Static, so both patterns are built once and reused for later files.
    static const QRegularExpression converted(
        QStringLiteral(R"(Converted\s+([-\d.,]+)\s+(\S+)\s+to\s+([-\d.,]+)\s+(\S+))"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression traded(
        QStringLiteral(R"((?:Bought|Sold)\s+([-\d.,]+)\s+(\S+)\s+for\s+([-\d.,]+)\s+(\S+))"),
        QRegularExpression::CaseInsensitiveOption);
    // Header names differ between exports. The header rule in formats.cpp demands one of these two
    // currency columns; the price, total and fee columns are not demanded there, so they are read
    // as optional below.
    const char* currencyColumn = columnOf(table, {"price currency", "spot price currency"});
    const char* priceColumn = columnOf(table, {"price at transaction", "spot price at transaction"});
    const char* totalColumn =
        columnOf(table, {"total (inclusive of fees and/or spread)", "total (inclusive of fees)", "total"});
    const char* feesColumn = columnOf(table, {"fees and/or spread", "fees", "fee"});
    TContentIds ids;
    for (const TCsvRecord& record : table.rows()) {
        TSourceRow row;
        row.file = table.file();
        row.line = record.line;
        row.exchange = QStringLiteral("coinbase");
        const QString id = table.text(record, "id");
        row.externalIds = {id.isEmpty() ? ids.next(record.fields) : id};
        row.when = table.dateTime(record, "timestamp");
        row.label = table.text(record, "transaction type");
        const QString type = row.label.toLower();
        const QString asset = normalizeSymbol(table.text(record, "asset"));
        const QString currency = normalizeSymbol(table.text(record, currencyColumn));
        // The sign is dropped because the type already tells the direction: a send of -0.5 becomes
        // 0.5 on the give side. The quantity is read with number, not optionalNumber, as no
        // default would make sense for it.
        const double quantity = std::fabs(table.number(record, "quantity transacted"));
        const double price = std::fabs(table.optionalNumber(record, priceColumn).value_or(0));
        // Outflows are written negative; a fee never is, and the table refuses a negative one.
        const double fees = table.optionalNumber(record, feesColumn).value_or(0);
        const double total = std::fabs(table.optionalNumber(record, totalColumn).value_or(0));
        // Without a subtotal cell the value is quantity times price: 0.5 at 2000 gives 1000. If
        // the price is missing too, it is 0.
        const double subtotal =
            std::fabs(table.optionalNumber(record, "subtotal").value_or(quantity * price));
        const QString notes = table.text(record, "notes");

        if (type == QLatin1String("buy") || type == QLatin1String("advanced trade buy") ||
            type == QLatin1String("sell") || type == QLatin1String("advanced trade sell")) {
            // Matches both "buy" and "advanced trade buy"; the other two types are sells.
            const bool buy = type.endsWith(QLatin1String("buy"));
            row.kind = TSourceRow::Trade;
            // An advanced trade against a coin names that coin only in its notes.
            TAmount counter{currency, buy ? subtotal : subtotal - fees};
            // The notes replace the counter side only when they name something other than the
            // price currency. "Bought 2 ETH for 0.1 BTC" with EUR as currency gives 0.1 BTC as the
            // counter.
            if (const auto note = noteTrade(notes, traded); note && note->secondSymbol != currency) {
                counter = {note->secondSymbol, std::fabs(note->secondUnits)};
            }
            if (buy) {
                row.give = counter;
                row.get = {asset, quantity};
            } else {
                row.give = {asset, quantity};
                row.get = counter;
            }
            if (fees != 0) {
                row.fees.push_back({currency, fees});
            }
            // Stays in the price currency even when the counter side is a coin, so a trade of coin
            // against coin has a value in money.
            row.values.push_back({currency, subtotal});
        } else if (type == QLatin1String("convert")) {
            const auto note = noteTrade(notes, converted);
            if (!note) {
                // The asset column names only the coin given; the coin received stands in the
                // notes alone.
                rows.push_back(skippedRow(
                    row, table.translated(QT_TRANSLATE_NOOP(
                             "TImport",
                             "a conversion whose notes do not say what was received: enter it by hand"))));
                continue;
            }
            // The spread is paid in the coin given: its share of the units is the fee.
            const double feeUnits = total > 0 ? quantity * fees / total : 0;
            row.kind = TSourceRow::Trade;
            // Units given and fee add up to the quantity. With quantity 2, fees 10 and total 200
            // the fee is 2 * 10 / 200 = 0.1 and 1.9 are given. A total of 0 means no fee units,
            // which also avoids a division by zero.
            row.give = {asset, quantity - feeUnits};
            row.get = {note->secondSymbol, std::fabs(note->secondUnits)};
            if (feeUnits != 0) {
                row.fees.push_back({asset, feeUnits});
            }
            row.values.push_back({currency, subtotal});
        } else if (type == QLatin1String("send") || type == QLatin1String("withdrawal")) {
            row.kind = TSourceRow::Withdrawal;
            row.give = {asset, quantity};
            // The network fee is stated in money; in coins it is that over the price.
            if (fees != 0 && price > 0 && asset != currency) {
                // A fee of 3 EUR at a price of 1500 EUR is 0.002 coins. A missing price reads as
                // 0, so the price test guards the division.
                row.fees.push_back({asset, fees / price});
            }
        } else if (type == QLatin1String("receive") || type == QLatin1String("deposit")) {
            row.kind = TSourceRow::Deposit;
            row.get = {asset, quantity};
        } else if (type.contains(QLatin1String("staking")) && type.contains(QLatin1String("transfer"))) {
            // Must come before the income test, which matches any type with "staking" and would
            // book the moved coins as income.
            rows.push_back(skippedRow(row, table.translated(QT_TRANSLATE_NOOP(
                                               "TImport", "moved into or out of Coinbase staking"))));
            continue;
        } else if (type.contains(QLatin1String("income")) || type.contains(QLatin1String("reward")) ||
                   type.contains(QLatin1String("earn")) || type.contains(QLatin1String("staking"))) {
            // "Rewards Income", "Staking Income", "Inflation Reward" count in the savings base;
            // "Learning Reward" and "Coinbase Earn" (paid for watching lessons) in the general one.
            const bool general =
                type.contains(QLatin1String("learn")) || type.contains(QLatin1String("earn"));
            // Left empty when the subtotal is 0, so income without a known price is not recorded
            // as worth nothing.
            std::optional<TFileValue> value;
            if (subtotal > 0) {
                value = TFileValue{currency, subtotal};
            }
            rows.push_back(incomeRow(row, asset, quantity, general, value));
            continue;
        } else if (type.startsWith(QLatin1String("pro ")) || type.startsWith(QLatin1String("exchange "))) {
            // The deposit and withdrawal tests above compare the whole type, so "pro deposit"
            // passes them and arrives here.
            rows.push_back(skippedRow(
                row,
                table.translated(QT_TRANSLATE_NOOP("TImport", "moved between Coinbase and Coinbase Pro (%1)"))
                    .arg(row.label)));
            continue;
        } else {
            rows.push_back(skippedRow(
                row,
                table.translated(QT_TRANSLATE_NOOP("TImport", "\"%1\" lines are not read")).arg(row.label)));
            continue;
        }
        rows.push_back(row);
    }
}
