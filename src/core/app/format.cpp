#include "format.h"
#include "errors.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

namespace {

// The shortest decimal form of |x|: its significant digits and the number of digits that
// stand before the decimal point (zero or negative for values below 0.1).
struct TDecimal {
    bool negative = false;
    std::string digits; // no leading zeros, at least one digit
    int point = 0;      // value = 0.digits * 10^point
};

TDecimal toDecimal(double x) {
    TDecimal d;
    d.negative = std::signbit(x);
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::scientific);
    std::string s(buf, res.ptr);
    const auto e = s.find('e');
    for (size_t i = 0; i < e; ++i) {
        if (s[i] != '.') {
            d.digits.push_back(s[i]);
        }
    }
    d.point = std::stoi(s.substr(e + 1)) + 1;
    return d;
}

// Rounds to `decimals` places, half away from zero (we work on the magnitude).
void roundTo(TDecimal& d, int decimals) {
    const long keep = static_cast<long>(d.point) + decimals;
    if (keep >= static_cast<long>(d.digits.size())) {
        return;
    }
    if (keep < 0) {
        d.digits = "0";
        d.point = 1;
        return;
    }
    const bool up = d.digits[static_cast<size_t>(keep)] >= '5';
    d.digits.resize(static_cast<size_t>(keep));
    if (up) {
        int i = static_cast<int>(keep) - 1;
        while (i >= 0 && d.digits[static_cast<size_t>(i)] == '9') {
            d.digits[static_cast<size_t>(i)] = '0';
            --i;
        }
        if (i >= 0) {
            d.digits[static_cast<size_t>(i)]++;
        } else {
            d.digits.insert(d.digits.begin(), '1');
            d.point++;
        }
    }
    if (d.digits.empty()) {
        d.digits = "0";
        d.point = 1;
    }
}

bool isZero(const TDecimal& d) {
    return d.digits.find_first_not_of('0') == std::string::npos;
}

double fromText(const std::string& s) {
    double v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

// Plain "-ddd.ddd" text of an already rounded decimal, without trailing decimal zeros.
std::string plainText(const TDecimal& d) {
    std::string intPart, decPart;
    if (d.point > 0) {
        for (int i = 0; i < d.point; ++i) {
            intPart.push_back(i < static_cast<int>(d.digits.size()) ? d.digits[static_cast<size_t>(i)] : '0');
        }
        if (d.point < static_cast<int>(d.digits.size())) {
            decPart = d.digits.substr(static_cast<size_t>(d.point));
        }
    } else {
        intPart = "0";
        decPart = std::string(static_cast<size_t>(-d.point), '0') + d.digits;
    }
    while (!decPart.empty() && decPart.back() == '0') {
        decPart.pop_back();
    }
    std::string out = (d.negative && !isZero(d)) ? "-" : "";
    out += intPart;
    if (!decPart.empty()) {
        out += "." + decPart;
    }
    return out;
}

} // namespace

TNumberPattern TNumberPattern::parse(const QString& pattern) {
    TNumberPattern p;
    const int dot = pattern.indexOf(QLatin1Char('.'));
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
    const int nDigits = static_cast<int>(d.digits.size());
    auto digitAt = [&](int i) { return i >= 0 && i < nDigits ? d.digits[static_cast<size_t>(i)] : '0'; };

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
    out.reserve(static_cast<size_t>(shownInt + decimals + shownInt / 3 + 3));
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
    TDecimal d = toDecimal(x);
    if (static_cast<long>(d.digits.size()) - d.point <= decimals) {
        return x; // its shortest form already fits
    }
    roundTo(d, decimals);
    return fromText(plainText(d));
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

QStringList splitFields(const QString& line, QChar separator) {
    QStringList fields = line.split(separator, Qt::KeepEmptyParts);
    if (!fields.isEmpty() && fields.back().isEmpty()) {
        fields.removeLast();
    }
    return fields;
}
