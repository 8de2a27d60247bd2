// The program's own layout for any other source: one line per operation, dates in UTC.
#include "formats.h"
#include "table.h"
#include "values.h"

#include <cmath>

void readGeneric(const TCsvTable& table, std::vector<TSourceRow>& rows) {
    static const char* const skippedLabels[] = {
        "reward",   "staking", "income", "airdrop",       "mining", "gift",     "lending",
        "interest", "fork",    "margin", "realized gain", "loan",   "cashback", "other income"};
    TContentIds ids;
    for (const TCsvRecord& record : table.rows()) {
        TSourceRow row;
        row.file = table.file();
        row.line = record.line;
        row.exchange = QStringLiteral("generic");
        row.externalIds = {ids.next(record.fields)};
        row.when = table.dateTime(record, "date");
        row.label = table.text(record, "label");
        const std::optional<double> sent = table.optionalNumber(record, "sent amount");
        const std::optional<double> received = table.optionalNumber(record, "received amount");
        const std::optional<double> fee = table.optionalNumber(record, "fee amount");
        const std::optional<double> worth = table.optionalNumber(record, "net worth amount");
        const QString label = row.label.toLower();
        bool skip = false;
        for (const char* word : skippedLabels) {
            skip = skip || label.contains(QLatin1String(word));
        }
        if (skip) {
            row.skipReason = row.label.toLower();
            rows.push_back(row);
            continue;
        }
        // Amounts sent or received may carry the sign of their direction; a fee or a money value
        // keeps its own, so that a negative one is refused (the fee when it is read, the value
        // with the row's other values) rather than turned into one paid.
        auto amount = [&](const std::optional<double>& units, const char* column, bool directed) {
            const QString currency = normalizeSymbol(table.text(record, column));
            if (!units || *units == 0) {
                return TAmount{};
            }
            if (currency.isEmpty()) {
                table.fail(record, QStringLiteral("an amount without its currency in the column \"%1\".")
                                       .arg(QLatin1String(column)));
            }
            return TAmount{currency, directed ? std::abs(*units) : *units};
        };
        row.give = amount(sent, "sent currency", true);
        row.get = amount(received, "received currency", true);
        if (const TAmount f = amount(fee, "fee currency", false); !f.symbol.isEmpty()) {
            row.fees.push_back(f);
        }
        row.kind = !row.give.symbol.isEmpty() && !row.get.symbol.isEmpty() ? TSourceRow::Trade
                   : !row.give.symbol.isEmpty()                            ? TSourceRow::Withdrawal
                   : !row.get.symbol.isEmpty()                             ? TSourceRow::Deposit
                                                                           : TSourceRow::Skipped;
        if (row.kind == TSourceRow::Skipped) {
            row.skipReason = QStringLiteral("no amount sent or received");
        }
        if (worth) {
            row.values.push_back({normalizeSymbol(table.text(record, "net worth currency")), *worth});
        }
        rows.push_back(row);
    }
}
