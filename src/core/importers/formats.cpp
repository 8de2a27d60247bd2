/*
 * Recognises an exchange file by its header line and hands its data to the matching reader. The
 * table in rules() ties each format to its key, title, header columns and read function, and both
 * the key lookups and parseExchangeFile work from it. parseExchangeFile cuts the text into
 * records, looks for the first one that fits a rule, wraps the records in a TCsvTable and lets the
 * rule's reader append the rows. The readers in turn use incomeRow and skippedRow to finish rows
 * of those two kinds.
 */
#include "formats.h"

#include "app/errors.h"
#include "csv.h"
#include "table.h"

#include <QCoreApplication>
#include <QSet>

namespace {

// How a format's header line is recognised: every column of `required` is there, and one
// of each group of `alternatives`.
struct THeaderRule {
    TImportFormat format;
    // Must be lower case, because formatFromKey lowers its input before comparing.
    const char* key;
    // Only marked for translation here; parseExchangeFile translates it on each call, as the list
    // itself is built once.
    const char* title; // QT_TRANSLATE_NOOP("TImport", ...)
    // Written in the form that TCsvTable::columnName gives, since the header cells pass through it
    // before they are compared.
    std::vector<const char*> required;
    // Each inner list is one group: {"pair", "market"} is met by either name, and every group must
    // be met.
    std::vector<std::vector<const char*>> alternatives;
    // Appends to the vector it is given and returns nothing.
    void (*read)(const TCsvTable&, std::vector<TSourceRow>&);
};

// The most specific first: a Kraken trades header also holds every column a ledger needs but refid.
const std::vector<THeaderRule>& rules() {
    // The order matters: parseExchangeFile takes the first rule that fits a line.
    static const std::vector<THeaderRule> list = {
        {TImportFormat::KrakenTrades,
         "kraken-trades",
         QT_TRANSLATE_NOOP("TImport", "Kraken trades.csv"),
         {"txid", "ordertxid", "pair", "time", "type", "price", "cost", "fee", "vol"},
         {},
         readKrakenTrades},
        {TImportFormat::KrakenLedgers,
         "kraken-ledgers",
         QT_TRANSLATE_NOOP("TImport", "Kraken ledgers.csv"),
         {"txid", "refid", "time", "type", "asset", "amount", "fee"},
         {},
         readKrakenLedgers},
        {TImportFormat::BinanceTrades,
         "binance-trades",
         QT_TRANSLATE_NOOP("TImport", "Binance trade history"),
         {"date(utc)", "price", "fee"},
         {{"pair", "market"}, {"side", "type"}, {"executed", "amount"}},
         readBinanceTrades},
        {TImportFormat::BinanceTransactions,
         "binance-transactions",
         QT_TRANSLATE_NOOP("TImport", "Binance transaction history"),
         {"utc_time", "account", "operation", "coin", "change"},
         {},
         readBinanceTransactions},
        {TImportFormat::Coinbase,
         "coinbase",
         QT_TRANSLATE_NOOP("TImport", "Coinbase transaction history"),
         {"timestamp", "transaction type", "asset", "quantity transacted", "subtotal"},
         {{"price currency", "spot price currency"}},
         readCoinbase},
        {TImportFormat::Bitpanda,
         "bitpanda",
         QT_TRANSLATE_NOOP("TImport", "Bitpanda"),
         {"transaction id", "timestamp", "transaction type", "in/out", "amount fiat", "fiat", "amount asset",
          "asset"},
         {},
         readBitpanda},
        {TImportFormat::Generic,
         "generic",
         QT_TRANSLATE_NOOP("TImport", "Generic"),
         {"date", "sent amount", "sent currency", "received amount", "received currency"},
         {},
         readGeneric},
    };
    return list;
}

// Further columns in the header do no harm, so a file with added columns is still recognised. A
// rule without alternatives is decided by its required columns alone.
bool matches(const THeaderRule& rule, const QSet<QString>& names) {
    for (const char* column : rule.required) {
        if (!names.contains(QLatin1String(column))) {
            return false;
        }
    }
    for (const auto& group : rule.alternatives) {
        bool any = false;
        for (const char* column : group) {
            any = any || names.contains(QLatin1String(column));
        }
        if (!any) {
            return false;
        }
    }
    return true;
}

// The header variant, for the user to see which layout was read.
QString variantOf(TImportFormat format, const QSet<QString>& names) {
    // Tests the same set of names that matches used, so the variant describes the line that was
    // accepted as header.
    auto has = [&names](const char* column) { return names.contains(QLatin1String(column)); };
    switch (format) {
    case TImportFormat::KrakenLedgers: {
        QStringList extra;
        // The names are listed in this fixed order, whatever their order in the file: a header
        // with wallet and subclass gives "with subclass, wallet".
        for (const char* column : {"subclass", "wallet", "amountusd"}) {
            if (has(column)) {
                extra << QLatin1String(column);
            }
        }
        return extra.isEmpty()
                   ? QString()
                   : QCoreApplication::translate("TImport", "with %1").arg(extra.join(QStringLiteral(", ")));
    }
    case TImportFormat::BinanceTrades:
        return has("market") ? QCoreApplication::translate("TImport", "older header") : QString();
    case TImportFormat::BinanceTransactions:
        return has("user_id") ? QString() : QCoreApplication::translate("TImport", "without User_ID");
    case TImportFormat::Coinbase:
        return has("spot price currency") ? QCoreApplication::translate("TImport", "older header")
                                          : QString();
    case TImportFormat::Bitpanda:
        return has("tax fiat") ? QCoreApplication::translate("TImport", "with Tax Fiat") : QString();
    default:
        return {};
    }
}

// Files put a few lines of their own before the header; none puts more than this.
constexpr size_t headerSearchLines = 50;

} // namespace

// Gives an empty string for a format that has no rule.
QString formatKey(TImportFormat format) {
    for (const THeaderRule& rule : rules()) {
        if (rule.format == format) {
            return QLatin1String(rule.key);
        }
    }
    return {};
}

// Spaces around the key and its case do not matter: " Kraken-Trades " finds kraken-trades. An
// unknown key gives nullopt, not an error.
std::optional<TImportFormat> formatFromKey(const QString& key) {
    for (const THeaderRule& rule : rules()) {
        if (key.trimmed().toLower() == QLatin1String(rule.key)) {
            return rule.format;
        }
    }
    return std::nullopt;
}

// The formats are listed by hand in an order of their own, not that of rules(). A new format must
// be added here as well, or the error for an unknown header will not name it.
QStringList formatKeys() {
    QStringList keys;
    for (TImportFormat f : {TImportFormat::KrakenLedgers, TImportFormat::KrakenTrades,
                            TImportFormat::BinanceTrades, TImportFormat::BinanceTransactions,
                            TImportFormat::Coinbase, TImportFormat::Bitpanda, TImportFormat::Generic}) {
        keys << formatKey(f);
    }
    return keys;
}

TParsedFile parseExchangeFile(const QString& file, QStringView text, std::optional<TImportFormat> format) {
    // A byte order mark would otherwise become part of the first cell, and a quote behind it would
    // no longer open a quoted field.
    if (text.startsWith(QChar(0xFEFF))) {
        text = text.mid(1);
    }
    const std::vector<TCsvRecord> records = readCsvRecords(text, file);
    // The line comes before the rule: all rules are tried on one record before the next is looked
    // at. Blank lines give no record and so do not count towards the limit.
    for (size_t i = 0; i < records.size() && i < headerSearchLines; ++i) {
        QSet<QString> names;
        for (const QString& cell : records[i].fields) {
            names.insert(TCsvTable::columnName(cell));
        }
        for (const THeaderRule& rule : rules()) {
            // A format that was asked for narrows the search to its own rule, but its header must
            // still be found.
            if ((format && *format != rule.format) || !matches(rule, names)) {
                continue;
            }
            TParsedFile parsed;
            parsed.format = rule.format;
            parsed.formatName = QCoreApplication::translate("TImport", rule.title);
            // The brackets are added only when there is a variant, as in "Kraken ledgers.csv (with
            // subclass, wallet)".
            if (const QString variant = variantOf(rule.format, names); !variant.isEmpty()) {
                parsed.formatName += QStringLiteral(" (%1)").arg(variant);
            }
            const TCsvTable table(file, records, i);
            // Runs before the return, so an exception from the reader leaves no half-filled result
            // behind.
            rule.read(table, parsed.rows);
            return parsed;
        }
    }
    // Reached when no record fits, which includes an empty file. With a given format the message
    // names that one; otherwise it lists all the known keys.
    if (format) {
        throw TError(QCoreApplication::translate(
                         "TImport", "%1, line 1: no header line of the format \"%2\" in its first %3 lines.")
                         .arg(file, formatKey(*format), QString::number(headerSearchLines)));
    }
    throw TError(QCoreApplication::translate(
                     "TImport", "%1, line 1: no header line of a known exchange file in its first %2 "
                                "lines (formats: %3).")
                     .arg(file, QString::number(headerSearchLines), formatKeys().join(QStringLiteral(", "))));
}

// Works on its own copy of the row, so a caller may assign the result back to the row it passed
// in. Fields set earlier, such as the time, label and ids, are kept, and the value is added behind
// those already there.
TSourceRow incomeRow(TSourceRow row, const QString& symbol, double units, bool general,
                     const std::optional<TFileValue>& value) {
    row.kind = TSourceRow::Income;
    row.get = {symbol, units};
    row.generalIncome = general;
    if (value) {
        row.values.push_back(*value);
    }
    return row;
}

// Keeps what the reader has filled in so far, so the skipped line can still be traced by file,
// line and label.
TSourceRow skippedRow(TSourceRow row, const QString& reason) {
    row.kind = TSourceRow::Skipped;
    row.skipReason = reason;
    return row;
}

// Raises only the first letter and leaves the rest as it stands: "bitpanda" becomes "Bitpanda".
QString exchangeTitle(const QString& exchange) {
    return exchange.isEmpty() ? exchange : exchange.left(1).toUpper() + exchange.mid(1);
}
