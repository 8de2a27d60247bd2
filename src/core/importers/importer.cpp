/*
 * Turns exchange files into one checked batch of rows in date order, and reads the typed options
 * that steer an import. readImportFiles passes each file through parseExchangeFile and
 * checkSourceRow before its rows join the batch, so a refused value throws and no batch is
 * returned. The option readers split their text, pass the symbol through normalizeSymbol and throw
 * before touching the table they fill. withTypedPrices puts typed prices in front of another
 * lookup, such as the one from defaultCloseLookup; it finds them because addTypedPrice builds its
 * keys with the same priceKey. The last functions put preview rows into the interface's language.
 */
#include "importer.h"

#include "app/datetime.h"
#include "app/errors.h"
#include "app/events.h"
#include "app/format.h"
#include "app/logging.h"
#include "engine/movemententry.h"
#include "prices/pricestore.h"
#include "settings/config.h"
#include "storage/columns.h"
#include "storage/stores.h"
#include "values.h"

#include <QCoreApplication>
#include <QFile>
#include <QSet>
#include <QStringBuilder>
#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>

#include <algorithm>
#include <cmath>
#include <map>

// The returned lookup keeps a reference to the connector, so the connector must outlive it and
// every copy of it.
TCloseLookup defaultCloseLookup(TDatabaseConnector& db) {
    // The closes the market-prices service stored; a day it never fetched has none.
    return [&db](const QString& symbol, const QString& currency, QDate day) {
        return DailyClose(db, symbol, currency, day);
    };
}

namespace {

// The sentences that refuse a value of a row, one set for each kind of value: %1 is the value
// with its amount ("-0.5 ETH"), %2 the rule it breaks.
struct TRefusals {
    const char* outOfRange;
    const char* negative;
    const char* noCoin;   // none where the value always names its coin
    const char* tooSmall; // none where the value is not checked so
};

constexpr TRefusals amountGiven{
    QT_TRANSLATE_NOOP("TImport", "the amount given, %1, is out of range: %2."),
    QT_TRANSLATE_NOOP("TImport", "the amount given, %1, is negative."),
    QT_TRANSLATE_NOOP("TImport", "the amount given, %1, has no coin: the file does not name it."),
    QT_TRANSLATE_NOOP("TImport", "the amount given, %1, is too small: amounts are kept to 12 decimals."),
};
constexpr TRefusals amountReceived{
    QT_TRANSLATE_NOOP("TImport", "the amount received, %1, is out of range: %2."),
    QT_TRANSLATE_NOOP("TImport", "the amount received, %1, is negative."),
    QT_TRANSLATE_NOOP("TImport", "the amount received, %1, has no coin: the file does not name it."),
    QT_TRANSLATE_NOOP("TImport", "the amount received, %1, is too small: amounts are kept to 12 decimals."),
};
// Has no sentence for a fee that is too small, because checkSourceRow does not test fees for that:
// a tiny fee is let through where a tiny amount given or received is refused.
constexpr TRefusals feeRefusals{
    QT_TRANSLATE_NOOP("TImport", "the fee of %1 is out of range: %2."),
    QT_TRANSLATE_NOOP("TImport", "the fee of %1 is negative."),
    QT_TRANSLATE_NOOP("TImport", "the fee of %1 has no coin: the file does not name it."),
    nullptr,
};
// The missing sentences must never be reached: checkSourceRow passes money values as named and
// does not test them for being too small.
constexpr TRefusals moneyValueRefusals{
    QT_TRANSLATE_NOOP("TImport", "the money value of %1 is out of range: %2."),
    QT_TRANSLATE_NOOP("TImport", "the money value of %1 is negative."),
    nullptr,
    nullptr,
};

// The checks every row that becomes movements passes, whatever layout it came from: its date is
// one a movement can carry; amounts, fees and money values are finite, not negative and below
// kAmountLimit; the coins given or received are above 0 once stored; every amount names its
// coin. Throws TError naming the file and the line.
void checkSourceRow(const TSourceRow& row) {
    // A skipped row becomes no movement, so an odd date or amount in it must not stop the import
    // of the whole file.
    if (row.kind == TSourceRow::Skipped) {
        return;
    }
    // Always throws, so the checks below rely on nothing after a call to it being run. The three
    // texts are filled in together, which keeps a "%1" inside a file name from being taken for a
    // placeholder.
    auto fail = [&row](const QString& what) {
        throw TError(QCoreApplication::translate("TImport", "%1, line %2: %3")
                         .arg(row.file, QString::number(row.line), what));
    };
    if (!isMovementDate(row.when)) {
        fail(QCoreApplication::translate("TImport", "the date %1 is out of range: %2.")
                 .arg(row.when.toString(Qt::ISODate), dateRangeRule()));
    }
    // The value with its amount, as the sentences name it: "-0.5 ETH". Made only for a refusal.
    auto amountText = [](double units, const QString& symbol) {
        return symbol.isEmpty() ? numberForMessage(units)
                                : numberForMessage(units) + QLatin1Char(' ') + symbol;
    };
    // For the sentences with a single placeholder. They are only marked for translation in the
    // tables above and are translated here, so the context must stay "TImport" in both places.
    auto refuse = [&](const char* sentence, double units, const QString& symbol) {
        fail(QCoreApplication::translate("TImport", sentence).arg(amountText(units, symbol)));
    };
    // The range comes first because NaN is not below 0 and would pass the test for negative
    // values. A value of 0 without a coin is accepted, since that is how a row without that side,
    // such as a deposit with nothing given, looks.
    auto check = [&](const TRefusals& refusals, double units, const QString& symbol, bool named) {
        if (!isAmountInRange(units)) {
            fail(QCoreApplication::translate("TImport", refusals.outOfRange)
                     .arg(amountText(units, symbol), amountRangeRule()));
        }
        if (units < 0) {
            refuse(refusals.negative, units, symbol);
        }
        if (!named && units != 0) {
            refuse(refusals.noCoin, units, symbol);
        }
    };
    // Pairs each side with its own sentences, so that the message says whether the amount given or
    // the one received is wrong.
    for (const auto& [refusals, amount] :
         {std::pair{&amountGiven, &row.give}, std::pair{&amountReceived, &row.get}}) {
        check(*refusals, amount->units, amount->symbol, !amount->symbol.isEmpty());
        // Exactly none is a row without that side, which the preview skips; a few coins that
        // are stored as 0 would make a purchase or a sale of nothing.
        if (amount->units != 0 && !isStoredAboveZero(amount->units)) {
            refuse(refusals->tooSmall, amount->units, amount->symbol);
        }
    }
    for (const TAmount& fee : row.fees) {
        check(feeRefusals, fee.units, fee.symbol, !fee.symbol.isEmpty());
    }
    for (const TFileValue& value : row.values) {
        check(moneyValueRefusals, value.amount, value.currency, true);
    }
}

} // namespace

// The batch is local until the end, so an error in the last file also discards what the earlier
// ones gave. Skipped rows stay in the batch and count in the file's number of rows.
TImportBatch readImportFiles(const QStringList& files, std::optional<TImportFormat> format) {
    TImportBatch batch;
    bool ledgers = false, trades = false;
    for (const QString& name : files) {
        QFile file(name);
        if (!file.open(QIODevice::ReadOnly)) {
            throw TFileError(QCoreApplication::translate("TImport", "Cannot read \"%1\": %2")
                                 .arg(name, file.errorString()));
        }
        const QString text = QString::fromUtf8(file.readAll());
        TParsedFile parsed = parseExchangeFile(name, text, format);
        // Checked while the rows are still in the parsed file, before they are moved into the
        // batch.
        for (const TSourceRow& row : parsed.rows) {
            checkSourceRow(row);
        }
        batch.files.push_back({name, parsed.format, parsed.formatName, static_cast<int>(parsed.rows.size())});
        // Gathered over all the files, as the note below depends on which formats came together
        // and not on their order.
        ledgers = ledgers || parsed.format == TImportFormat::KrakenLedgers;
        trades = trades || parsed.format == TImportFormat::KrakenTrades;
        std::move(parsed.rows.begin(), parsed.rows.end(), std::back_inserter(batch.rows));
    }
    // Stable, so rows of the same moment keep the order of the files and of the lines in them.
    std::stable_sort(batch.rows.begin(), batch.rows.end(),
                     [](const TSourceRow& a, const TSourceRow& b) { return a.when < b.when; });
    if (trades && !ledgers) {
        batch.notes << QCoreApplication::translate(
            "TImport",
            "Kraken's trades.csv leaves out the purchases made with the instant-buy button (\"Buy Crypto\"), "
            "and deposits and withdrawals: they are only in ledgers.csv. Import ledgers.csv as well; a trade "
            "found in both files is imported once.");
    }
    qCDebug(lcImport) << "read" << files.size() << "files," << batch.rows.size() << "rows";
    return batch;
}

// "Kraken:BTC=cold" is stored as "kraken:BTC" -> "cold", and "BTC=cold" as "BTC" -> "cold". Only
// the first "=" splits, so a key may contain others. A later mapping for the same name replaces
// the earlier one.
void addWalletMapping(TImportOptions& options, const QString& mapping) {
    const qsizetype eq = mapping.indexOf(QLatin1Char('='));
    const QString left = mapping.left(eq).trimmed();
    const QString key = mapping.mid(eq + 1).trimmed();
    // Without an "=", eq is -1 and both left and mid return the whole text: "BTC" would be its own
    // symbol and key. Testing eq refuses that, and an "=" in first place as well.
    if (eq <= 0 || key.isEmpty() || left.isEmpty()) {
        throw TError(
            QCoreApplication::translate("TImport", "\"%1\" is not of the form SYMBOL=KEY.").arg(mapping));
    }
    // Without a colon the index is -1, and mid(colon + 1) takes the whole left part as the symbol.
    const qsizetype colon = left.indexOf(QLatin1Char(':'));
    const QString symbol = normalizeSymbol(left.mid(colon + 1));
    const QString name = colon > 0 ? left.left(colon).toLower() + QLatin1Char(':') + symbol : symbol;
    // "kraken:=cold" passes the first test because its left part is not empty, but it names no
    // coin.
    if (symbol.isEmpty()) {
        throw TError(
            QCoreApplication::translate("TImport", "\"%1\" is not of the form SYMBOL=KEY.").arg(mapping));
    }
    options.wallets.insert(name, key);
}

// Works as addWalletMapping does but knows no exchange prefix: the origin of a symbol holds for
// deposits on any exchange.
void addDepositOrigin(TImportOptions& options, const QString& mapping) {
    const qsizetype eq = mapping.indexOf(QLatin1Char('='));
    const QString symbol = normalizeSymbol(mapping.left(eq));
    const QString key = mapping.mid(eq + 1).trimmed();
    if (eq <= 0 || key.isEmpty() || symbol.isEmpty()) {
        throw TError(
            QCoreApplication::translate("TImport", "\"%1\" is not of the form SYMBOL=KEY.").arg(mapping));
    }
    options.depositsFrom.insert(symbol, key);
}

namespace {

// The form in which typed prices are stored and looked up, such as "BTC@2024-01-05". The currency
// is not part of it.
QString priceKey(const QString& symbol, QDate day) {
    return symbol + QLatin1Char('@') + day.toString(Qt::ISODate);
}

} // namespace

// "BTC@2024-01-05=42000,5" has its "@" at 3 and its "=" at 14, so the 10 characters between them
// are the day, and 42000.5 is stored under "BTC@2024-01-05". Typing the same coin and day again
// replaces the price.
void addTypedPrice(QHash<QString, double>& prices, const QString& text) {
    const qsizetype at = text.indexOf(QLatin1Char('@'));
    const qsizetype eq = text.indexOf(QLatin1Char('='), at);
    const QString symbol = normalizeSymbol(text.left(at));
    const QDate day = QDate::fromString(text.mid(at + 1, eq - at - 1).trimmed(), Qt::ISODate);
    bool ok = false;
    // A decimal comma is read as a point. Without an "=" after the "@" nothing is converted and ok
    // stays false, which the next test refuses.
    const double price =
        eq > at ? text.mid(eq + 1).trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok) : 0;
    if (at <= 0 || symbol.isEmpty() || !day.isValid() || !ok) {
        throw TError(
            QCoreApplication::translate("TImport", "\"%1\" is not of the form SYMBOL@YYYY-MM-DD=PRICE.")
                .arg(text));
    }
    if (!(price > 0) || !isAmountInRange(price)) {
        throw TError(
            QCoreApplication::translate("TImport", "the price in \"%1\" must be above 0 and below 10^15.")
                .arg(text));
    }
    prices.insert(priceKey(symbol, day), price);
}

// Takes its own copy of the prices, so prices typed later need a new lookup. A typed price answers
// whatever currency is asked for, and an empty `stored` simply means that no other close is known.
TCloseLookup withTypedPrices(QHash<QString, double> prices, TCloseLookup stored) {
    return [prices = std::move(prices), stored = std::move(stored)](
               const QString& symbol, const QString& currency, QDate day) -> std::optional<double> {
        if (const auto it = prices.constFind(priceKey(symbol, day)); it != prices.constEnd()) {
            return it.value();
        }
        return stored ? stored(symbol, currency, day) : std::nullopt;
    };
}

// Compares with the English words, since that is what the row holds, and translates only on a
// match. Any other kind is taken as the file's own word and returned unchanged.
QString kindText(const TPreviewRow& row) {
    static const char* const words[] = {
        QT_TRANSLATE_NOOP("TImport", "buy"),
        QT_TRANSLATE_NOOP("TImport", "sale"),
        QT_TRANSLATE_NOOP("TImport", "swap"),
        QT_TRANSLATE_NOOP("TImport", "income"),
        QT_TRANSLATE_NOOP("TImport", "income (general)"),
        QT_TRANSLATE_NOOP("TImport", "transfer"),
        QT_TRANSLATE_NOOP("TImport", "withdrawal"),
        QT_TRANSLATE_NOOP("TImport", "deposit"),
    };
    for (const char* word : words) {
        if (row.kind == QLatin1String(word)) {
            return QCoreApplication::translate("TImport", word);
        }
    }
    return row.kind;
}

// Only a skipped row shows its reason here; a row that needs a price may carry one too, but this
// text leaves it out.
QString statusText(const TPreviewRow& row) {
    switch (row.status) {
    case TImportStatus::New:
        return QCoreApplication::translate("TImport", "new");
    case TImportStatus::AlreadyImported:
        return QCoreApplication::translate("TImport", "already imported");
    case TImportStatus::Skipped:
        return QCoreApplication::translate("TImport", "skipped: %1").arg(row.reason);
    case TImportStatus::NeedsPrice:
        return QCoreApplication::translate("TImport", "needs a price");
    }
    return {};
}
