#include "format.h"
#include "errors.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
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
    if (!std::isfinite(x)) {
        return std::isnan(x) ? QStringLiteral("NAN")
                             : (x < 0 ? QStringLiteral("-INF") : QStringLiteral("INF"));
    }
    TDecimal d = toDecimal(x);
    roundTo(d, pattern.maxDecimals);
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

    // Built with '.' and ',' standing for the separators, which are put in at the end.
    std::string out;
    out.reserve(static_cast<size_t>(shownInt) + static_cast<size_t>(decimals) + static_cast<size_t>(shownInt / 3) + 3);
    if (d.negative && !isZero(d)) {
        out.push_back('-');
    }
    for (int i = 0; i < shownInt; ++i) {
        const int pos = d.point - shownInt + i; // digit position of this place
        if (pattern.grouping && i > 0 && (shownInt - i) % 3 == 0) {
            out.push_back(',');
        }
        out.push_back(digitAt(pos));
    }
    if (decimals > 0) {
        out.push_back('.');
        for (int i = 0; i < decimals; ++i) {
            out.push_back(digitAt(d.point + i));
        }
    }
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

QString formatLocal(double x, const QString& pattern) {
    const QLocale locale;
    return formatNumber(x, TNumberPattern::parse(pattern), locale.decimalPoint().front(),
                        locale.groupSeparator().front());
}

double roundDecimals(double x, int decimals) {
    if (x == 0 || !std::isfinite(x)) {
        return x;
    }
    // Fast path: when x is the double nearest to a decimal with at most `decimals` places,
    // its shortest form has no more places, and rounding leaves it as it is.
    static constexpr double scales[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12};
    if (decimals >= 0 && decimals <= 12) {
        const double scale = scales[decimals];
        const double scaled = std::nearbyint(x * scale);
        if (std::fabs(scaled) < 9007199254740992.0 && scaled / scale == x) {
            return x;
        }
    }
    TDecimal d = toDecimal(x);
    if (d.count - d.point <= decimals) {
        return x; // its shortest form already fits
    }
    roundTo(d, decimals);
    return toDouble(d);
}

QString formatAmount(double x) {
    static const TNumberPattern pattern = TNumberPattern::parse(QStringLiteral("##0.00##########"));
    return formatNumber(x, pattern, QLatin1Char('.'), QLatin1Char('.'));
}

QString formatMoney(double x) {
    static const TNumberPattern pattern = TNumberPattern::parse(QStringLiteral("###,##0.00"));
    return formatNumber(x, pattern, QLatin1Char('.'), QLatin1Char('.'));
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

double parseNumber(const QString& s) {
    const QString t = trimControl(s);
    std::string text;
    int digits = 0;
    int separators = 0;
    bool valid = !t.isEmpty();
    for (qsizetype i = 0; valid && i < t.size(); ++i) {
        const QChar c = t[i];
        if (c.unicode() >= '0' && c.unicode() <= '9') {
            ++digits;
            text.push_back(static_cast<char>(c.unicode()));
        } else if (c == QLatin1Char('.') || c == QLatin1Char(',')) {
            ++separators;
            text.push_back('.');
        } else if ((c == QLatin1Char('-') || c == QLatin1Char('+')) && i == 0) {
            if (c == QLatin1Char('-')) {
                text.push_back('-');
            }
        } else {
            valid = false;
        }
    }
    if (!valid || digits == 0 || separators > 1) {
        throw TConversionError(QStringLiteral("'%1' is not a valid floating point value").arg(s));
    }
    if (text.back() == '.') {
        text.pop_back();
    }
    if (text.front() == '.' || (text.size() > 1 && text[0] == '-' && text[1] == '.')) {
        text.insert(text.front() == '-' ? 1 : 0, "0");
    }
    double v = 0;
    const auto res = std::from_chars(text.data(), text.data() + text.size(), v);
    if (res.ec != std::errc()) {
        throw TConversionError(QStringLiteral("'%1' is not a valid floating point value").arg(s));
    }
    return v;
}

int parseInteger(const QString& s) {
    bool ok = false;
    const int v = trimControl(s).toInt(&ok, 10);
    if (!ok) {
        throw TConversionError(QStringLiteral("'%1' is not a valid integer value").arg(s));
    }
    return v;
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
    return (u >= '0' && u <= '9') || u == '.' || u == 13 || u == 8;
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
