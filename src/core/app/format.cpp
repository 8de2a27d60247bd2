#include "format.h"
#include "errors.h"
#include "language.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>

namespace {

// The shortest decimal form of |x|: its significant digits and the number of digits that
// stand before the decimal point (zero or negative for values below 0.1).
struct TDecimal {
    bool negative = false;
    char digits[24] = {}; // no leading zeros, at least one digit
    int count = 0;
    int point = 0; // value = 0.digits * 10^point

    char at(int i) const { return i >= 0 && i < count ? digits[i] : '0'; }
};

TDecimal toDecimal(double x) {
    TDecimal d;
    d.negative = std::signbit(x);
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::scientific);
    const char* p = buf;
    for (; p < res.ptr && *p != 'e'; ++p) {
        if (*p != '.') {
            d.digits[d.count++] = *p;
        }
    }
    int exponent = 0;
    std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), res.ptr, exponent);
    d.point = exponent + 1;
    return d;
}

// Rounds to `decimals` places, half away from zero (we work on the magnitude).
void roundTo(TDecimal& d, int decimals) {
    const long keep = static_cast<long>(d.point) + decimals;
    if (keep >= d.count) {
        return;
    }
    if (keep < 0) {
        d.digits[0] = '0';
        d.count = 1;
        d.point = 1;
        return;
    }
    const bool up = d.digits[keep] >= '5';
    d.count = static_cast<int>(keep);
    if (up) {
        int i = d.count - 1;
        while (i >= 0 && d.digits[i] == '9') {
            d.digits[i] = '0';
            --i;
        }
        if (i >= 0) {
            d.digits[i]++;
        } else {
            std::memmove(d.digits + 1, d.digits, static_cast<size_t>(d.count));
            d.digits[0] = '1';
            d.count++;
            d.point++;
        }
    }
    if (d.count == 0) {
        d.digits[0] = '0';
        d.count = 1;
        d.point = 1;
    }
}

bool isZero(const TDecimal& d) {
    for (int i = 0; i < d.count; ++i) {
        if (d.digits[i] != '0') {
            return false;
        }
    }
    return true;
}

// The double nearest to the decimal.
double toDouble(const TDecimal& d) {
    if (isZero(d)) {
        return 0;
    }
    char buf[48];
    char* p = buf;
    if (d.negative) {
        *p++ = '-';
    }
    std::memcpy(p, d.digits, static_cast<size_t>(d.count));
    p += d.count;
    *p++ = 'e';
    p = std::to_chars(p, buf + sizeof buf, d.point - d.count).ptr;
    double v = 0;
    std::from_chars(buf, p, v);
    return v;
}

constexpr std::uint64_t powersOfTen[] = {1ULL,
                                         10ULL,
                                         100ULL,
                                         1000ULL,
                                         10000ULL,
                                         100000ULL,
                                         1000000ULL,
                                         10000000ULL,
                                         100000000ULL,
                                         1000000000ULL,
                                         10000000000ULL,
                                         100000000000ULL,
                                         1000000000000ULL,
                                         10000000000000ULL,
                                         100000000000000ULL,
                                         1000000000000000ULL,
                                         10000000000000000ULL,
                                         100000000000000000ULL,
                                         1000000000000000000ULL};
constexpr int maxFastDecimals = 18;

__extension__ using TUInt128 = unsigned __int128;

// |x| * 10^decimals rounded half away from zero as its shortest decimal form rounds, worked
// out on the exact binary value of x with integers instead of through its text.
//
// The shortest form lies within half a unit in the last place of x, so it rounds to the same
// integer as x's exact value unless a boundary between two integers (a half) lies that close;
// then, or when the result does not fit in 64 bits, or x is out of range, this gives up
// (false) and the digits decide.
bool scaledInteger(double x, int decimals, std::uint64_t& k) {
    if (decimals < 0 || decimals > maxFastDecimals) {
        return false;
    }
    // |x| = m / 2^shift, m the significand with its hidden bit
    const auto bits = std::bit_cast<std::uint64_t>(x);
    const int biased = static_cast<int>((bits >> 52) & 0x7FF);
    if (biased == 0 || biased == 0x7FF) {
        return false; // subnormal (far below any place we round to), infinite or not a number
    }
    const std::uint64_t m = (bits & ((std::uint64_t(1) << 52) - 1)) | (std::uint64_t(1) << 52);
    const int shift = 1075 - biased;
    if (shift < 2 || shift > 120) {
        return false; // at least 2^51, or so small that only the digits can tell
    }
    const TUInt128 unit = powersOfTen[decimals];
    const TUInt128 scaled = TUInt128(m) * unit; // |x| * 10^decimals * 2^shift, exactly
    const TUInt128 whole = scaled >> shift;
    const TUInt128 rest = scaled - (whole << shift);
    const TUInt128 half = TUInt128(1) << (shift - 1);
    // x's unit in the last place, scaled, is `unit`: the shortest form is within half of it,
    // so a half farther away than that lies on the same side of both
    const TUInt128 distance = rest > half ? rest - half : half - rest;
    if (2 * distance <= unit) {
        return false;
    }
    const TUInt128 rounded = whole + (rest > half ? 1 : 0);
    if (rounded > std::numeric_limits<std::uint64_t>::max()) {
        return false;
    }
    k = static_cast<std::uint64_t>(rounded);
    return true;
}

// When x is the double nearest to a decimal k / 10^places, with places at most `decimals`
// (tried at the most places that keep k below 2^51), that decimal is x's shortest form: x's
// unit in the last place is then below 10^-places, so no other decimal with so few places
// reads back as x, and the shortest form has no more places than one that does. Typed and
// stored amounts and money mostly are such decimals.
bool shortDecimal(double x, int decimals, std::uint64_t& k, int& places) {
    constexpr double limit = 2251799813685248.0; // 2^51
    const double magnitude = std::fabs(x);
    places = std::min(decimals, maxFastDecimals);
    while (places > 0 && magnitude * static_cast<double>(powersOfTen[places]) >= limit) {
        --places;
    }
    const auto scale = static_cast<double>(powersOfTen[places]);
    const double scaled = std::nearbyint(magnitude * scale);
    if (scaled >= limit || scaled / scale != magnitude) {
        return false;
    }
    k = static_cast<std::uint64_t>(scaled);
    return true;
}

TDecimal fromInteger(bool negative, std::uint64_t k, int places) {
    TDecimal d;
    d.negative = negative;
    if (k == 0) {
        d.digits[0] = '0';
        d.count = 1;
        d.point = 1;
        return d;
    }
    d.count = static_cast<int>(std::to_chars(d.digits, d.digits + sizeof d.digits, k).ptr - d.digits);
    d.point = d.count - places;
    return d;
}

// x's shortest decimal form rounded half away from zero to `decimals` places; `quick` lets
// the integer ways above decide where they can.
TDecimal rounded(double x, int decimals, bool quick) {
    std::uint64_t k = 0;
    int places = 0;
    if (quick && decimals >= 0 && shortDecimal(x, decimals, k, places)) {
        return fromInteger(std::signbit(x), k, places); // already within `decimals` places
    }
    if (quick && scaledInteger(x, decimals, k)) {
        return fromInteger(std::signbit(x), k, decimals);
    }
    TDecimal d = toDecimal(x);
    roundTo(d, decimals);
    return d;
}

// The text of x with the pattern, "." as the decimal point and `group` between thousands.
void appendPattern(std::string& out, double x, const TNumberPattern& pattern, char group, bool quick) {
    if (!std::isfinite(x)) {
        out += std::isnan(x) ? "NAN" : (x < 0 ? "-INF" : "INF");
        return;
    }
    const TDecimal d = rounded(x, pattern.maxDecimals, quick);
    auto digitAt = [&d](int i) { return d.at(i); };

    // integer digits stand at positions [0, point); decimals at [point, point + maxDecimals)
    int intDigits = std::max(d.point, 0);
    int firstInt = 0;
    while (intDigits > 0 && digitAt(firstInt) == '0') {
        ++firstInt;
        --intDigits;
    }
    const int shownInt = std::max(intDigits, std::max(pattern.minIntDigits, 1));
    int decimals = pattern.maxDecimals;
    while (decimals > pattern.minDecimals && digitAt(d.point + decimals - 1) == '0') {
        --decimals;
    }
    const bool minus = d.negative && !isZero(d);
    const int groups = pattern.grouping ? (shownInt - 1) / 3 : 0;
    const size_t start = out.size();
    out.resize(start + static_cast<size_t>(minus) + static_cast<size_t>(shownInt + groups) +
               (decimals > 0 ? static_cast<size_t>(decimals) + 1 : 0));
    char* p = out.data() + start;
    if (minus) {
        *p++ = '-';
    }
    for (int i = 0; i < shownInt; ++i) {
        const int pos = d.point - shownInt + i; // digit position of this place
        if (pattern.grouping && i > 0 && (shownInt - i) % 3 == 0) {
            *p++ = group;
        }
        *p++ = digitAt(pos);
    }
    if (decimals > 0) {
        *p++ = '.';
        for (int i = 0; i < decimals; ++i) {
            *p++ = digitAt(d.point + i);
        }
    }
}

QString patternText(double x, const TNumberPattern& pattern, QChar decimalPoint, QChar groupSeparator,
                    bool quick) {
    // Built with '.' and ',' standing for the separators, which are put in at the end.
    std::string out;
    appendPattern(out, x, pattern, ',', quick);
    QString text = QString::fromLatin1(out.data(), static_cast<qsizetype>(out.size()));
    if (decimalPoint != QLatin1Char('.') || groupSeparator != QLatin1Char(',')) {
        for (QChar& c : text) {
            if (c == QLatin1Char('.')) {
                c = decimalPoint;
            } else if (c == QLatin1Char(',')) {
                c = groupSeparator;
            }
        }
    }
    return text;
}

double roundedValue(double x, int decimals, bool quick) {
    if (x == 0 || !std::isfinite(x)) {
        return x;
    }
    if (quick && decimals >= 0 && decimals <= maxFastDecimals) {
        std::uint64_t k = 0;
        int places = 0;
        if (shortDecimal(x, decimals, k, places)) {
            return x; // its shortest form already fits
        }
        // The shortest form has at most 17 significant digits: from 10^(16 - decimals) on it
        // has no more than `decimals` places, and rounding leaves x as it is.
        if (decimals <= 16 && std::fabs(x) >= static_cast<double>(powersOfTen[16 - decimals])) {
            return x;
        }
        if (scaledInteger(x, decimals, k)) {
            if (k == 0) {
                return 0;
            }
            // both exact, so the quotient is the double nearest to k / 10^decimals, as
            // reading the rounded digits back gives
            if (k < (std::uint64_t(1) << 53) && decimals <= 22) {
                return std::copysign(static_cast<double>(k) / static_cast<double>(powersOfTen[decimals]), x);
            }
        }
    }
    TDecimal d = toDecimal(x);
    if (d.count - d.point <= decimals) {
        return x; // its shortest form already fits
    }
    roundTo(d, decimals);
    return toDouble(d);
}

} // namespace

TNumberPattern TNumberPattern::parse(const QString& pattern) {
    TNumberPattern p;
    const qsizetype dot = pattern.indexOf(QLatin1Char('.'));
    const QString intPart = dot < 0 ? pattern : pattern.left(dot);
    const QString decPart = dot < 0 ? QString() : pattern.mid(dot + 1);
    p.grouping = intPart.contains(QLatin1Char(','));
    p.minIntDigits = static_cast<int>(intPart.count(QLatin1Char('0')));
    p.maxDecimals = static_cast<int>(decPart.count(QLatin1Char('0')) + decPart.count(QLatin1Char('#')));
    p.minDecimals = static_cast<int>(decPart.count(QLatin1Char('0')));
    return p;
}

QString formatNumber(double x, const TNumberPattern& pattern, QChar decimalPoint, QChar groupSeparator) {
    return patternText(x, pattern, decimalPoint, groupSeparator, true);
}

QString formatNumberByDigits(double x, const TNumberPattern& pattern, QChar decimalPoint,
                             QChar groupSeparator) {
    return patternText(x, pattern, decimalPoint, groupSeparator, false);
}

void appendNumber(std::string& out, double x, const TNumberPattern& pattern, char groupSeparator) {
    appendPattern(out, x, pattern, groupSeparator, true);
}

QString formatLocal(double x, const QString& pattern) {
    const QLocale locale;
    return formatNumber(x, TNumberPattern::parse(pattern), locale.decimalPoint().front(),
                        locale.groupSeparator().front());
}

double roundDecimals(double x, int decimals) {
    return roundedValue(x, decimals, true);
}

double roundDecimalsByDigits(double x, int decimals) {
    return roundedValue(x, decimals, false);
}

namespace {

const TNumberPattern& amountPattern() {
    static const TNumberPattern pattern = TNumberPattern::parse(QStringLiteral("##0.00##########"));
    return pattern;
}

const TNumberPattern& moneyPattern() {
    static const TNumberPattern pattern = TNumberPattern::parse(QStringLiteral("###,##0.00"));
    return pattern;
}

} // namespace

QString formatAmount(double x) {
    return formatNumber(x, amountPattern(), QLatin1Char('.'), QLatin1Char('.'));
}

QString formatLocalMoney(double x) {
    const QLocale locale;
    return formatNumber(x, moneyPattern(), locale.decimalPoint().front(), locale.groupSeparator().front());
}

QString formatMoney(double x) {
    return formatNumber(x, moneyPattern(), QLatin1Char('.'), QLatin1Char('.'));
}

QString formatShownAmount(double x) {
    const QChar point = interfaceLanguage() == TLanguage::Spanish ? QLatin1Char(',') : QLatin1Char('.');
    return formatNumber(x, amountPattern(), point, point);
}

void appendAmount(std::string& out, double x) {
    appendNumber(out, x, amountPattern(), '.');
}

void appendMoney(std::string& out, double x) {
    appendNumber(out, x, moneyPattern(), '.');
}

QString formatSqlNumber(double x) {
    static const TNumberPattern pattern = TNumberPattern::parse(QStringLiteral("###0.000000000000"));
    return formatNumber(x, pattern, QLatin1Char('.'), QLatin1Char('.'));
}

double amountPrecision(double x) {
    return roundDecimals(x, 12);
}

double sqlNumberPrecision(double x) {
    return roundDecimals(x, 12);
}

namespace {

// Spaces and tabs around a number are no part of it.
QStringView trimBlanks(QStringView s) {
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (!s.isEmpty() && blank(s.front())) {
        s = s.mid(1);
    }
    while (!s.isEmpty() && blank(s.back())) {
        s.chop(1);
    }
    return s;
}

[[noreturn]] void notANumber(const QString& s, const char* kind) {
    throw TConversionError(
        QStringLiteral("'%1' is not a valid %2 value").arg(valueForMessage(s), QLatin1String(kind)));
}

} // namespace

double parseNumber(const QString& s) {
    const QStringView t = trimBlanks(s);
    std::string text;
    int digits = 0;
    int separators = 0;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c.unicode() >= '0' && c.unicode() <= '9') {
            ++digits;
            text.push_back(static_cast<char>(c.unicode()));
        } else if (c == QLatin1Char('.') || c == QLatin1Char(',')) {
            ++separators;
            if (digits == 0) {
                text.push_back('0'); // ".5" reads as "0.5"
            }
            text.push_back('.');
        } else if ((c == QLatin1Char('-') || c == QLatin1Char('+')) && i == 0) {
            if (c == QLatin1Char('-')) {
                text.push_back('-');
            }
        } else {
            notANumber(s, "floating point");
        }
    }
    if (digits == 0 || separators > 1) {
        notANumber(s, "floating point");
    }
    if (text.back() == '.') {
        text.pop_back();
    }
    double v = 0;
    const auto res = std::from_chars(text.data(), text.data() + text.size(), v);
    if (res.ec != std::errc() || res.ptr != text.data() + text.size()) {
        notANumber(s, "floating point");
    }
    return v;
}

int parseInteger(const QString& s) {
    const QStringView t = trimBlanks(s);
    qsizetype i = 0;
    const bool negative = !t.isEmpty() && t[0] == QLatin1Char('-');
    if (!t.isEmpty() && (negative || t[0] == QLatin1Char('+'))) {
        ++i;
    }
    if (i == t.size()) {
        notANumber(s, "integer");
    }
    constexpr qint64 limit = qint64(std::numeric_limits<int>::max()) + 1;
    qint64 v = 0;
    for (; i < t.size(); ++i) {
        const char16_t c = t[i].unicode();
        if (c < '0' || c > '9') {
            notANumber(s, "integer");
        }
        v = v * 10 + (c - '0');
        if (v > limit) {
            notANumber(s, "integer");
        }
    }
    if (negative) {
        v = -v;
    }
    if (v > std::numeric_limits<int>::max()) {
        notANumber(s, "integer");
    }
    return static_cast<int>(v);
}

QString valueForMessage(const QString& value) {
    constexpr qsizetype shown = 80;
    qsizetype size = value.size();
    const bool cut = size > shown;
    if (cut) {
        size = shown - 3;
        if (value[size - 1].isHighSurrogate()) {
            --size;
        }
    }
    QString out = value.left(size);
    for (QChar& c : out) {
        if (c.unicode() < 0x20) {
            c = QChar(static_cast<char16_t>(0x2400 + c.unicode()));
        } else if (c.unicode() == 0x7F) {
            c = QChar(0x2421);
        }
    }
    if (cut) {
        out += QStringLiteral("...");
    }
    return out;
}

QString textFromUtf8(const char* bytes, qsizetype size) {
    QString text = QString::fromUtf8(bytes, size);
    // fromUtf8 drops exactly one leading byte-order mark
    if (size >= 3 && std::memcmp(bytes, "\xEF\xBB\xBF", 3) == 0) {
        text.prepend(QChar(0xFEFF));
    }
    return text;
}

QString lowerAscii(const QString& s) {
    QString r = s;
    for (QChar& c : r) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) {
            c = QChar(c.unicode() + ('a' - 'A'));
        }
    }
    return r;
}

QString escapeQuotes(const QString& s) {
    QString out = s;
    out.replace(QLatin1Char('"'), QChar(0x00B4));
    out.replace(QLatin1Char('\''), QChar(0x00B4));
    return out;
}

QString getAppFolder() {
    QString folder = QDir::toNativeSeparators(QCoreApplication::applicationDirPath());
    while (folder.size() > 1 && folder.endsWith(QDir::separator())) {
        folder.chop(1);
    }
    return withTrailingBackslash(folder);
}

QString withTrailingBackslash(const QString& s) {
    if (s.isEmpty() || s.endsWith(QDir::separator())) {
        return s;
    }
    return s + QDir::separator();
}

bool isNumericKey(QChar c) {
    const char16_t u = c.unicode();
    // Spanish writes the decimal point as a comma, and its fields show one
    return (u >= '0' && u <= '9') || u == '.' || u == 13 || u == 8 ||
           (u == ',' && interfaceLanguage() == TLanguage::Spanish);
}

QString trimControl(const QString& s) {
    qsizetype begin = 0;
    qsizetype end = s.size();
    while (begin < end && s[begin].unicode() <= 32) {
        ++begin;
    }
    while (end > begin && s[end - 1].unicode() <= 32) {
        --end;
    }
    return s.mid(begin, end - begin);
}

QStringList splitLines(const QString& text) {
    QStringList lines;
    qsizetype start = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            lines.append(text.mid(start, i - start));
            if (c == QLatin1Char('\r') && i + 1 < size && text[i + 1] == QLatin1Char('\n')) {
                ++i;
            }
            start = i + 1;
        }
    }
    if (start < size) {
        lines.append(text.mid(start));
    }
    return lines;
}

QStringList splitFields(const QString& line, QChar separator) {
    QStringList fields = line.split(separator, Qt::KeepEmptyParts);
    if (!fields.isEmpty() && fields.back().isEmpty()) {
        fields.removeLast();
    }
    return fields;
}

qsizetype countFields(const QString& line, QChar separator) {
    if (line.isEmpty()) {
        return 0;
    }
    return line.count(separator) + (line.endsWith(separator) ? 0 : 1);
}

QString tsvField(QString text) {
    for (QChar& c : text) {
        if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            c = QLatin1Char(' ');
        }
    }
    return text;
}
