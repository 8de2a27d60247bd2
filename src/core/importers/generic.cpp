// The program's own layout for any other source: one line per operation, dates in UTC.
#include "formats.h"
#include "table.h"
#include "values.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

// Each record ends up as exactly one source row: skipped by its label, an income, or a trade,
// withdrawal or deposit told apart by which sides have coins. The tests run in that order and each
// one settles the row, so a label that names both a skipped word and an income is skipped.
void readGeneric(const TCsvTable& table, std::vector<TSourceRow>& rows) {
    // Labels of income in coins, by base; the first that a label contains counts.
    static const std::pair<const char*, bool> incomeLabels[] = {
        {"other income", true}, {"airdrop", true},   {"fork", true},    {"mining", true}, {"staking", false},
        {"lending", false},     {"interest", false}, {"reward", false}, {"income", false}};
    static const char* const skippedLabels[] = {"gift", "margin", "realized gain", "loan", "cashback"};
    // Declared outside the loop so that one object serves all the rows of the table. It is handed
    // the record's whole fields, as no id column is read here.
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
        // The first match wins, so the order of the table matters: "Other income" also contains
        // "income", and would get false instead of true if the shorter word stood first.
        const auto income =
            std::find_if(std::begin(incomeLabels), std::end(incomeLabels),
                         [&label](const auto& l) { return label.contains(QLatin1String(l.first)); });
        bool skip = false;
        for (const char* word : skippedLabels) {
            skip = skip || label.contains(QLatin1String(word));
        }
        // Leaves before the amounts are paired with their currencies, so a gift or loan without a
        // currency does not make the whole file fail.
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
            // A missing or zero amount gives an empty symbol even when the currency column is
            // filled. The code below tests that symbol to see whether a side exists.
            if (!units || *units == 0) {
                return TAmount{};
            }
            if (currency.isEmpty()) {
                table.fail(record, QCoreApplication::translate(
                                       "TImport", "an amount without its currency in the column \"%1\".")
                                       .arg(QLatin1String(column)));
            }
            // With directed set, -0.5 BTC sent becomes 0.5 BTC given; a fee of -0.5 stays -0.5.
            return TAmount{currency, directed ? std::abs(*units) : *units};
        };
        row.give = amount(sent, "sent currency", true);
        row.get = amount(received, "received currency", true);
        if (const TAmount f = amount(fee, "fee currency", false); !f.symbol.isEmpty()) {
            row.fees.push_back(f);
        }
        // An income must be coins received and nothing sent. A "staking" line that also has a sent
        // amount could be an exchange, so it is left for the user to enter.
        if (income != std::end(incomeLabels)) {
            if (row.get.symbol.isEmpty() || !row.give.symbol.isEmpty()) {
                rows.push_back(skippedRow(
                    row,
                    table
                        .translated(QT_TRANSLATE_NOOP(
                            "TImport", "an income (%1) that is not coins received alone: enter it by hand"))
                        .arg(row.label)));
                continue;
            }
            // Stays empty without a net worth, so that a value the file does not give is not
            // mistaken for 0.
            std::optional<TFileValue> value;
            if (worth) {
                value = TFileValue{normalizeSymbol(table.text(record, "net worth currency")), *worth};
            }
            // The flag from the label table chooses the base: true for the general one, false for
            // savings.
            rows.push_back(incomeRow(row, row.get.symbol, row.get.units, income->second, value));
            continue;
        }
        // Both sides make a trade, for example 100 EUR sent and 0.002 BTC received; one side alone
        // makes a withdrawal or a deposit. A line with nothing but a fee has neither and is
        // skipped.
        row.kind = !row.give.symbol.isEmpty() && !row.get.symbol.isEmpty() ? TSourceRow::Trade
                   : !row.give.symbol.isEmpty()                            ? TSourceRow::Withdrawal
                   : !row.get.symbol.isEmpty()                             ? TSourceRow::Deposit
                                                                           : TSourceRow::Skipped;
        if (row.kind == TSourceRow::Skipped) {
            row.skipReason = table.translated(QT_TRANSLATE_NOOP("TImport", "no amount sent or received"));
        }
        // Tests whether the column held a number, not whether it is above 0, so a stated worth of
        // 0 is recorded too.
        if (worth) {
            row.values.push_back({normalizeSymbol(table.text(record, "net worth currency")), *worth});
        }
        rows.push_back(row);
    }
}
