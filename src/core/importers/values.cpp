/*
 * Reads the cells of exchange files as numbers, UTC times and coin symbols, and makes the hashes
 * and texts that importing needs. The parsers don't throw: they hand back an empty or invalid
 * result, or false, and the caller words the error with its file and line. Symbols from the
 * various spellings end in normalizeSymbol, so that the same coin compares equal whichever file it
 * came from. contentHash reuses the number parser to see through differences in how a number is
 * written.
 */
#include "values.h"

#include "engine/movemententry.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace {

// ASCII digits only, unlike QChar::isDigit, which accepts those of other scripts. The casts to
// char and the subtractions of '0' in this file depend on it.
bool isDigit(QChar c) {
    return c.unicode() >= '0' && c.unicode() <= '9';
}

// True when every comma in the digits is followed by exactly three digits and then a comma,
// a point or the end: the commas group thousands.
bool commasGroup(const std::string& s) {
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != ',') {
            continue;
        }
        size_t j = i + 1;
        while (j < s.size() && s[j] >= '0' && s[j] <= '9') {
            ++j;
        }
        // j - i - 1 is the number of digits after the comma. "1,234,567" passes; "12,5" fails with
        // one digit, which lets the caller try the comma as a decimal sign.
        if (j - i - 1 != 3 || (j < s.size() && s[j] != ',' && s[j] != '.')) {
            return false;
        }
    }
    return true;
}

} // namespace

// Has three outcomes: a value; no value with `ok` true for an empty cell or "-"; no value with
// `ok` false for anything unreadable. `ok` may be null. The characters are first copied into `s`
// in the form std::from_chars takes, with the sign kept apart.
std::optional<double> parseFileNumber(QStringView text, bool* ok) {
    if (ok != nullptr) {
        *ok = true;
    }
    const QStringView t = text.trimmed();
    if (t.isEmpty() || t == QLatin1String("-")) {
        return std::nullopt;
    }
    std::string s;
    bool negative = false;
    bool seenDigit = false;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t[i];
        if (isDigit(c) || c == QLatin1Char('.') || c == QLatin1Char(',')) {
            seenDigit = seenDigit || isDigit(c);
            s.push_back(static_cast<char>(c.unicode()));
        } else if ((c == QLatin1Char('e') || c == QLatin1Char('E')) && seenDigit) {
            // An exponent counts only after a digit. Its sign is taken along here because the next
            // branch accepts a sign only before the number: "1.5e-7" is copied whole.
            s.push_back('e');
            if (i + 1 < t.size() && (t[i + 1] == QLatin1Char('-') || t[i + 1] == QLatin1Char('+'))) {
                s.push_back(static_cast<char>(t[++i].unicode()));
            }
        } else if ((c == QLatin1Char('-') || c == QLatin1Char('+')) && s.empty() && !negative) {
            // Nothing has been copied yet, so the sign may stand on either side of a currency
            // sign: "-€5" and "€-5" both give -5.
            negative = c == QLatin1Char('-');
        } else if (s.empty() && !c.isLetterOrNumber()) {
            // a blank or a currency sign before the number, before or after its sign
        } else {
            if (ok != nullptr) {
                *ok = false;
            }
            return std::nullopt;
        }
    }
    // Refuses text made of signs and separators alone, such as "." or "€".
    if (!seenDigit) {
        if (ok != nullptr) {
            *ok = false;
        }
        return std::nullopt;
    }
    const size_t points = static_cast<size_t>(std::count(s.begin(), s.end(), '.'));
    const size_t commas = static_cast<size_t>(std::count(s.begin(), s.end(), ','));
    if (commas > 0) {
        // Looks only at the part before the point or the exponent. "1,234.5" has the group "1,234"
        // and becomes 1234.5. "0,5" is no group, so its single comma turns into a point and gives
        // 0.5. "1,2345.6" fits neither reading and is refused.
        if (commasGroup(s.substr(0, s.find_first_of(".e")))) {
            std::erase(s, ',');
        } else if (commas == 1 && points == 0) {
            s[s.find(',')] = '.';
        } else {
            if (ok != nullptr) {
                *ok = false;
            }
            return std::nullopt;
        }
    }
    double v = 0;
    // from_chars ignores the locale, so the point is the decimal sign on every system. It stops
    // quietly at the first character it cannot use, hence the test that it reached the end:
    // "1.2.3" would otherwise read as 1.2. A value too large for a double, such as "1e999", comes
    // back as an error.
    const auto res = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
    if (res.ec != std::errc() || res.ptr != s.data() + s.size() || !std::isfinite(v)) {
        if (ok != nullptr) {
            *ok = false;
        }
        return std::nullopt;
    }
    return negative ? -v : v;
}

namespace {

// The layout most files use, "2024-01-15 10:20:30[.1234][Z| UTC]", read without the pattern
// matcher: histories run to hundreds of thousands of lines. Invalid for any other layout.
QDateTime plainUtcDateTime(QStringView t) {
    // The length comes first, as it guards the fixed positions read here and below, the last of
    // which is 18.
    if (t.size() < 19 || t[4] != QLatin1Char('-') || t[7] != QLatin1Char('-') ||
        (t[10] != QLatin1Char(' ') && t[10] != QLatin1Char('T')) || t[13] != QLatin1Char(':') ||
        t[16] != QLatin1Char(':')) {
        return {};
    }
    int v[14] = {};
    // The positions of the 14 digits, with the separators left out: four for the year, then two
    // each for month, day, hour, minute and second.
    const int at[14] = {0, 1, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15, 17, 18};
    for (int i = 0; i < 14; ++i) {
        if (!isDigit(t[at[i]])) {
            return {};
        }
        v[i] = t[at[i]].unicode() - '0';
    }
    qsizetype p = 19;
    int ms = 0;
    if (p < t.size() && t[p] == QLatin1Char('.')) {
        int digits = 0;
        // Keeps three digits without rounding but steps over the rest, so that `p` ends behind the
        // fraction. ".1234" gives 123 ms; ".5" gives 5, which the loop below fills up to 500.
        for (++p; p < t.size() && isDigit(t[p]); ++p, ++digits) {
            if (digits < 3) {
                ms = ms * 10 + (t[p].unicode() - '0');
            }
        }
        for (; digits < 3; ++digits) {
            ms *= 10;
        }
    }
    const QStringView rest = t.mid(p);
    // Anything else after the time, such as an offset "+02:00", is left to the pattern in
    // parseFileDateTime.
    if (!rest.isEmpty() && rest != QLatin1String("Z") && rest != QLatin1String(" UTC")) {
        return {};
    }
    const QDate date(v[0] * 1000 + v[1] * 100 + v[2] * 10 + v[3], v[4] * 10 + v[5], v[6] * 10 + v[7]);
    const QTime time(v[8] * 10 + v[9], v[10] * 10 + v[11], v[12] * 10 + v[13], ms);
    if (!date.isValid() || !time.isValid()) {
        return {};
    }
    return QDateTime(date, time, Qt::UTC);
}

} // namespace

// Tries the quick reader first and falls back on the pattern, which also takes blanks around the
// text, one-digit months and days, a date alone and offsets. The result is in UTC, and a text
// without a zone is taken as UTC. It is invalid when neither way can read the text.
QDateTime parseFileDateTime(QStringView text) {
    if (QDateTime plain = plainUtcDateTime(text); plain.isValid()) {
        return plain;
    }
    // Static, so that the pattern is built once. Groups 1 to 3 hold the date, 4 to 6 the time, 7
    // the fraction and 8 the zone; the code below reads them by these numbers.
    static const QRegularExpression pattern(QStringLiteral(
        R"(^\s*(\d{2}|\d{4})-(\d{1,2})-(\d{1,2})(?:[T ]+(\d{1,2}):(\d{2})(?::(\d{2})(?:[.,](\d+))?)?)?)"
        R"(\s*(Z|UTC|GMT|[+-]\d{2}(?::?\d{2})?)?\s*$)"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch()) {
        return {};
    }
    int year = m.capturedView(1).toInt();
    // A year of two digits belongs to this century: "24" is 2024.
    if (m.capturedView(1).size() == 2) {
        year += 2000;
    }
    const QDate date(year, m.capturedView(2).toInt(), m.capturedView(3).toInt());
    int ms = 0;
    if (m.capturedLength(7) > 0) {
        // Padding before the cut makes short and long fractions alike: "5" becomes "5000" and then
        // "500", while "1234" becomes "123".
        const QString fraction = (m.captured(7) + QStringLiteral("000")).left(3);
        ms = fraction.toInt();
    }
    // Groups that did not take part are empty and convert to 0, so a date alone means midnight.
    const QTime time(m.capturedView(4).toInt(), m.capturedView(5).toInt(), m.capturedView(6).toInt(), ms);
    if (!date.isValid() || !time.isValid()) {
        return {};
    }
    int offsetSeconds = 0;
    const QStringView zone = m.capturedView(8);
    if (!zone.isEmpty() && (zone[0] == QLatin1Char('+') || zone[0] == QLatin1Char('-'))) {
        // Without the colon the three spellings read alike: "+05:30" and "+0530" give 19800
        // seconds, and "-03" gives -10800.
        QString digits = zone.mid(1).toString();
        digits.remove(QLatin1Char(':'));
        const int hours = digits.left(2).toInt();
        const int minutes = digits.size() > 2 ? digits.mid(2).toInt() : 0;
        offsetSeconds = (hours * 3600 + minutes * 60) * (zone[0] == QLatin1Char('-') ? -1 : 1);
    }
    // The offset says how far local time is ahead of UTC, so it is taken off: 10:00 at +02:00 is
    // 08:00 UTC.
    return QDateTime(date, time, Qt::UTC).addSecs(-offsetSeconds);
}

// Only a whole name is replaced, after trimming and upper-casing; any other name passes through as
// it is.
QString normalizeSymbol(const QString& name) {
    QString s = name.trimmed().toUpper();
    if (s == QLatin1String("XBT")) {
        return QStringLiteral("BTC");
    }
    if (s == QLatin1String("XDG")) {
        return QStringLiteral("DOGE");
    }
    return s;
}

// Works in a fixed order: the part from the dot is cut off, then the unbonding days, and only then
// is the rest looked up, since the table holds bare names. "DOT28.S" becomes "DOT28", then "DOT",
// with ".S" as its balance. `balance` may be null and is set to an empty text for a plain coin.
QString krakenSymbol(const QString& asset, QString* balance) {
    QString name = asset.trimmed().toUpper();
    QString suffix;
    if (const qsizetype dot = name.indexOf(QLatin1Char('.')); dot > 0) {
        suffix = name.mid(dot);
        name.truncate(dot);
    }
    // Staked ether has a name of its own on Kraken.
    if (name == QLatin1String("ETH2") && suffix.isEmpty()) {
        // Marks the balance without changing the name, so the symbol returned is still "ETH2".
        suffix = QStringLiteral("ETH2");
    }
    // A bonded staked balance names its days of unbonding: "DOT28.S", "GRT28.S", "KSM07.S".
    if (!suffix.isEmpty() && name.size() > 3 && name[name.size() - 1].isDigit() &&
        name[name.size() - 2].isDigit() && !name[name.size() - 3].isDigit()) {
        // Needs a suffix and exactly two digits at the end, so that a coin whose own name ends in
        // digits keeps them when it comes without a suffix.
        name.chop(2);
    }
    if (balance != nullptr) {
        *balance = suffix;
    }
    // Lists whole names instead of cutting off a leading X or Z, because coins such as XTZ or ZRX
    // have that letter in their own symbol.
    static const QHash<QString, QString> legacy = {
        {QStringLiteral("XXBT"), QStringLiteral("BTC")},  {QStringLiteral("XETH"), QStringLiteral("ETH")},
        {QStringLiteral("XETC"), QStringLiteral("ETC")},  {QStringLiteral("XLTC"), QStringLiteral("LTC")},
        {QStringLiteral("XXRP"), QStringLiteral("XRP")},  {QStringLiteral("XXLM"), QStringLiteral("XLM")},
        {QStringLiteral("XXMR"), QStringLiteral("XMR")},  {QStringLiteral("XZEC"), QStringLiteral("ZEC")},
        {QStringLiteral("XREP"), QStringLiteral("REP")},  {QStringLiteral("XMLN"), QStringLiteral("MLN")},
        {QStringLiteral("XXDG"), QStringLiteral("DOGE")}, {QStringLiteral("XICN"), QStringLiteral("ICN")},
        {QStringLiteral("XNMC"), QStringLiteral("NMC")},  {QStringLiteral("XXVN"), QStringLiteral("XVN")},
        {QStringLiteral("ZEUR"), QStringLiteral("EUR")},  {QStringLiteral("ZUSD"), QStringLiteral("USD")},
        {QStringLiteral("ZGBP"), QStringLiteral("GBP")},  {QStringLiteral("ZCAD"), QStringLiteral("CAD")},
        {QStringLiteral("ZJPY"), QStringLiteral("JPY")},  {QStringLiteral("ZAUD"), QStringLiteral("AUD")},
        {QStringLiteral("ZKRW"), QStringLiteral("KRW")},
    };
    const auto it = legacy.constFind(name);
    return normalizeSymbol(it != legacy.constEnd() ? it.value() : name);
}

// Returns false when no known quote ends the pair; `base`, `quote` and `staking` then keep their
// earlier values. It is also false when one side comes out empty. `staking` may be null, and turns
// true when either side names a balance of its own.
bool splitKrakenPair(const QString& pair, QString& base, QString& quote, bool* staking) {
    const QString p = pair.trimmed().toUpper();
    QString baseBalance, quoteBalance;
    auto set = [&](const QString& b, const QString& q) {
        base = krakenSymbol(b, &baseBalance);
        quote = krakenSymbol(q, &quoteBalance);
        if (staking != nullptr) {
            *staking = !baseBalance.isEmpty() || !quoteBalance.isEmpty();
        }
        return !base.isEmpty() && !quote.isEmpty();
    };
    // A slash settles where the pair splits, so quotes missing from the list below work too.
    if (const qsizetype slash = p.indexOf(QLatin1Char('/')); slash > 0) {
        return set(p.left(slash), p.mid(slash + 1));
    }
    // Longest first, so that "XXBTZEUR" ends with ZEUR rather than EUR.
    static const char* const quotes[] = {"ZEUR", "ZUSD", "ZGBP", "ZCAD", "ZJPY", "ZAUD", "ZCHF", "XXBT",
                                         "XETH", "USDT", "USDC", "EUR",  "USD",  "GBP",  "CAD",  "JPY",
                                         "AUD",  "CHF",  "DAI",  "XBT",  "BTC",  "ETH",  "DOT"};
    for (const char* q : quotes) {
        const QLatin1String suffix(q);
        // The pair must be longer than the quote, or the base would be empty. "XETHXXBT" ends in
        // "XXBT", leaves "XETH" and gives ETH and BTC.
        if (p.size() > suffix.size() && p.endsWith(suffix)) {
            return set(p.left(p.size() - suffix.size()), suffix);
        }
    }
    return false;
}

// Splits a market name with or without a separator: "BTC-USDT", "btc/usdt" and "BTCUSDT" give the
// same two symbols. `base` and `quote` are written only on success.
bool splitMarket(const QString& market, QString& base, QString& quote) {
    const QString m = market.trimmed().toUpper().remove(QLatin1Char('-')).remove(QLatin1Char('/'));
    // The first match wins, so a quote that ends in another must stand before it: with USD ahead
    // of FDUSD, "BTCFDUSD" would split into BTCFD and USD.
    static const char* const quotes[] = {"FDUSD", "USDT", "BUSD", "USDC", "TUSD", "BIDR", "IDRT",
                                         "BVND",  "EUR",  "USD",  "GBP",  "TRY",  "BRL",  "AUD",
                                         "RUB",   "NGN",  "UAH",  "ZAR",  "PAX",  "DAI",  "BTC",
                                         "ETH",   "BNB",  "XRP",  "TRX",  "DOGE", "DOT"};
    for (const char* q : quotes) {
        const QLatin1String suffix(q);
        if (m.size() > suffix.size() && m.endsWith(suffix)) {
            base = normalizeSymbol(m.left(m.size() - suffix.size()));
            quote = normalizeSymbol(suffix);
            return true;
        }
    }
    return false;
}

// Serves as the id of rows that have none, so the same content must give the same hash in every
// release. A change to the rounding, the separator or the algorithm would make rows already
// recorded look new and import them again.
QString contentHash(const QStringList& fields) {
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const QString& field : fields) {
        const QString trimmed = field.trimmed();
        bool ok = false;
        const std::optional<double> number = parseFileNumber(trimmed, &ok);
        // Numbers are hashed by value to 15 significant digits, so "1.50" and "1.5" agree. A cell
        // without a number, be it empty, "-" or text, is hashed as it stands.
        const QString canonical = number ? QString::number(*number, 'g', 15) : trimmed;
        hash.addData(canonical.toUtf8());
        // Closes each field, so that "ab", "c" and "a", "bc" give different hashes.
        hash.addData(QByteArrayView("\x1f", 1));
    }
    return QString::fromLatin1(hash.result().toHex());
}

// The limit is written out inside the translated text, so it does not follow by itself when
// kAmountLimit changes.
QString amountRangeRule() {
    return QCoreApplication::translate("TImport", "amounts must be below 1000000000000000 (10^15)");
}

// Takes both ends from the movement rules, so the message stays in step with them.
QString dateRangeRule() {
    return QCoreApplication::translate("TImport", "dates must lie between %1 and %2")
        .arg(firstMovementDate().toString(Qt::ISODate), lastMovementDate().toString(Qt::ISODate));
}

// Uses the fewest digits that read back as the same double: 0.1 shows as "0.1", without a tail of
// rounding digits.
QString numberForMessage(double x) {
    return QString::number(x, 'g', QLocale::FloatingPointShortest);
}

// Translates a text on its first use and answers from the cache afterwards. insert() returns the
// position of the new entry, which spares a second lookup.
QString TImportTexts::operator()(const char* source) const {
    auto it = translated_.constFind(source);
    if (it == translated_.constEnd()) {
        it = translated_.insert(source, QCoreApplication::translate("TImport", source));
    }
    return it.value();
}

// A coin not in the table gets its symbol as its name, so the result is empty only for an empty
// symbol. Symbols are expected in the form normalizeSymbol gives: "btc" would not be found.
QString coinNameFor(const QString& symbol) {
    static const QHash<QString, QString> names = {
        {QStringLiteral("BTC"), QStringLiteral("Bitcoin")},
        {QStringLiteral("ETH"), QStringLiteral("Ethereum")},
        {QStringLiteral("USDT"), QStringLiteral("Tether")},
        {QStringLiteral("USDC"), QStringLiteral("USD Coin")},
        {QStringLiteral("BNB"), QStringLiteral("BNB")},
        {QStringLiteral("SOL"), QStringLiteral("Solana")},
        {QStringLiteral("XRP"), QStringLiteral("XRP")},
        {QStringLiteral("ADA"), QStringLiteral("Cardano")},
        {QStringLiteral("DOGE"), QStringLiteral("Dogecoin")},
        {QStringLiteral("DOT"), QStringLiteral("Polkadot")},
        {QStringLiteral("MATIC"), QStringLiteral("Polygon")},
        {QStringLiteral("AVAX"), QStringLiteral("Avalanche")},
        {QStringLiteral("VET"), QStringLiteral("VeChain")},
        {QStringLiteral("XMR"), QStringLiteral("Monero")},
        {QStringLiteral("LTC"), QStringLiteral("Litecoin")},
        {QStringLiteral("SHIB"), QStringLiteral("Shiba Inu")},
        {QStringLiteral("TRX"), QStringLiteral("Tron")},
        {QStringLiteral("NEAR"), QStringLiteral("Near")},
        {QStringLiteral("USD"), QStringLiteral("US Dollar")},
        {QStringLiteral("EUR"), QStringLiteral("Euro")},
        {QStringLiteral("GBP"), QStringLiteral("Pound Sterling")},
        {QStringLiteral("BEST"), QStringLiteral("Bitpanda Ecosystem Token")},
    };
    return names.value(symbol, symbol);
}
