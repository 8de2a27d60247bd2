#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// How the exchanges write numbers, dates and coin names in their files.

// A number as the files write it: "." as decimal point, optional grouping commas
// ("1,234.56"), an exponent ("1E-8"), a sign, and a currency sign before or after the sign
// ("€23.51", "-€23.51", "$1,234.56"). An empty text or "-" has no value; anything else that
// is not a number gives std::nullopt with *ok set to false.
std::optional<double> parseFileNumber(QStringView text, bool* ok = nullptr);

// A date-time as the files write it: "2024-01-15 10:20:30", "2024-01-15T10:20:30Z",
// "2024-01-15 10:20:30.1234", "2024-01-15 10:20:30 UTC", "2021-12-31T10:37:09+01:00",
// "21-03-04 12:00:00" (two-digit year). A time without zone or offset is in UTC. An invalid
// QDateTime when the text is none of these.
QDateTime parseFileDateTime(QStringView text);

// The program's symbol for a coin name from any file: upper case, with Bitcoin's "XBT" as BTC
// and Dogecoin's "XDG" as DOGE.
QString normalizeSymbol(const QString& name);

// A Kraken asset name: its symbol, with the legacy four-letter names (XXBT, XETH, ZEUR...)
// turned into the plain ones. `balance` receives the suffix of a staking or earn balance
// (".S", ".M", ".F", ".B", ".P", ".HOLD"...) or of the staked "ETH2", empty for the spot balance.
QString krakenSymbol(const QString& asset, QString* balance = nullptr);

// A Kraken pair ("XXBTZEUR", "DOTEUR", "XBT/EUR") as base and quote symbols; false when the
// quote is none of the known ones. *staking (when given) tells whether a side names a staking
// or earn balance.
bool splitKrakenPair(const QString& pair, QString& base, QString& quote, bool* staking = nullptr);

// A concatenated market name ("BTCUSDT", "ETHBTC") as base and quote, the quote being the
// longest known quote currency it ends with; false when none fits.
bool splitMarket(const QString& market, QString& base, QString& quote);

// A stable identity of a row without an id of its own: a hash of its fields, each trimmed and,
// when it is a number, written in one canonical way.
QString contentHash(const QStringList& fields);

// The rules a refused value breaks, as messages end: "amounts must be below 1000000000000000
// (10^15)", "dates must lie between 1900-01-01 and 9999-12-30".
QString amountRangeRule();
QString dateRangeRule();
// A number as a message shows it: its shortest text ("5e-324", "-0.5", "1e+16").
QString numberForMessage(double x);

// The import's texts for people in the interface's language, each looked up once per file or
// preview: a history's hundreds of thousands of rows would otherwise translate the same reason
// again for every row. Kept per import, never for the program's life: the language may change.
class TImportTexts {
public:
    // `source` is a QT_TRANSLATE_NOOP("TImport", ...) literal.
    QString operator()(const char* source) const;

private:
    mutable QHash<const char*, QString> translated_;
};

// The name a coin gets in the catalog when an import adds it: a known name, else the symbol.
QString coinNameFor(const QString& symbol);
