#include "app/datetime.h"
#include "app/errors.h"
#include "app/format.h"
#include "app/language.h"
#include "engine/descriptions.h"

#include <QLocale>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <utility>

namespace {

struct LocaleScope {
    explicit LocaleScope(const QLocale& l) : saved(QLocale()) { QLocale::setDefault(l); }
    ~LocaleScope() { QLocale::setDefault(saved); }
    QLocale saved;
};

const QLocale spanish(QLocale::Spanish, QLocale::Spain);
const QLocale english(QLocale::English, QLocale::UnitedStates);

} // namespace

TEST(Format, DotNormalisedHelpersIgnoreTheLocale) {
    struct Case {
        double x;
        const char* amount;
        const char* money;
        const char* sql;
    };
    const Case cases[] = {
        {2, "2.00", "2.00", "2.000000000000"},
        {1234.5, "1234.50", "1.234.50", "1234.500000000000"},
        {0.123456789, "0.123456789", "0.12", "0.123456789000"},
        {1.0 / 3.0, "0.333333333333", "0.33", "0.333333333333"},
        {0, "0.00", "0.00", "0.000000000000"},
        {-2.5, "-2.50", "-2.50", "-2.500000000000"},
        {0.1234567890123456, "0.123456789012", "0.12", "0.123456789012"},
        {999.999, "999.999", "1.000.00", "999.999000000000"},
        {1.005, "1.005", "1.01", "1.005000000000"},
        {12.5, "12.50", "12.50", "12.500000000000"},
        {1234567.891, "1234567.891", "1.234.567.89", "1234567.891000000000"},
        {1, "1.00", "1.00", "1.000000000000"},
        {-0.001, "-0.001", "0.00", "-0.001000000000"},
        {-0.0000000000001, "0.00", "0.00", "0.000000000000"},
        {0.0000005, "0.0000005", "0.00", "0.000000500000"},
        {1e20, "100000000000000000000.00", "100.000.000.000.000.000.000.00",
         "100000000000000000000.000000000000"},
        {0.9999999999995, "1.00", "1.00", "1.000000000000"},
        {45.5, "45.50", "45.50", "45.500000000000"},
    };
    for (const QLocale& locale : {spanish, english}) {
        LocaleScope scope(locale);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.x);
            EXPECT_EQ(formatAmount(c.x).toStdString(), c.amount);
            EXPECT_EQ(formatMoney(c.x).toStdString(), c.money);
            EXPECT_EQ(formatSqlNumber(c.x).toStdString(), c.sql);
        }
    }
}

TEST(Format, LocalPatternUsesTheLocaleSeparatorsAndGroupsItself) {
    {
        LocaleScope scope(spanish);
        EXPECT_EQ(formatLocal(12.5, QStringLiteral("##0.00")), QStringLiteral("12,50"));
        EXPECT_EQ(formatLocal(1234.5, QStringLiteral("###,##0.00")), QStringLiteral("1.234,50"));
        EXPECT_EQ(formatLocal(1234567.5, QStringLiteral("###,##0.00")), QStringLiteral("1.234.567,50"));
        EXPECT_EQ(formatLocal(40010, QStringLiteral("##0.00")), QStringLiteral("40010,00"));
        EXPECT_EQ(formatLocal(-0.004, QStringLiteral("##0.00")), QStringLiteral("0,00"));
    }
    {
        LocaleScope scope(english);
        EXPECT_EQ(formatLocal(1234.5, QStringLiteral("###,##0.00")), QStringLiteral("1,234.50"));
        EXPECT_EQ(formatLocal(12.5, QStringLiteral("##0.00")), QStringLiteral("12.50"));
    }
}

TEST(Format, LocalMoneyIsGroupedWithTheLocaleSeparators) {
    struct Case {
        double x;
        const char* spanish;
        const char* english;
    };
    const Case cases[] = {{0, "0,00", "0.00"},
                          {12.5, "12,50", "12.50"},
                          {999.995, "1.000,00", "1,000.00"},
                          {-1234.5, "-1.234,50", "-1,234.50"},
                          {1234567.891, "1.234.567,89", "1,234,567.89"},
                          {-0.004, "0,00", "0.00"}};
    for (const Case& c : cases) {
        {
            LocaleScope scope(spanish);
            EXPECT_EQ(formatLocalMoney(c.x).toStdString(), c.spanish);
        }
        LocaleScope scope(english);
        EXPECT_EQ(formatLocalMoney(c.x).toStdString(), c.english);
    }
}

// The stored history texts keep their locale-free money; what is shown has the locale's.
TEST(Format, HistoryTextsShowTheirMoneyInTheLocaleForm) {
    struct Case {
        const char* stored;
        const char* spanish;
        const char* english;
    };
    const Case cases[] = {
        {"Buy 2.00 coins by 4000.00 \u20AC", "Buy 2.00 coins by 4.000,00 \u20AC",
         "Buy 2.00 coins by 4,000.00 \u20AC"},
        {"Buy 0.001 coins by 1234567.125 $", "Buy 0.001 coins by 1.234.567,125 $",
         "Buy 0.001 coins by 1,234,567.125 $"},
        {"Income (general base) 3.00 coins worth 90.50 \u20AC",
         "Income (general base) 3.00 coins worth 90,50 \u20AC",
         "Income (general base) 3.00 coins worth 90.50 \u20AC"},
        {"Shell 1.00 (value: 2.000.00 \u20AC) for 1500.00 \u20AC (Profit: -500.00 \u20AC), Fee: 1.50  \u20AC",
         "Shell 1.00 (value: 2.000,00 \u20AC) for 1.500,00 \u20AC (Profit: -500,00 \u20AC), Fee: 1,50  "
         "\u20AC",
         "Shell 1.00 (value: 2,000.00 \u20AC) for 1,500.00 \u20AC (Profit: -500.00 \u20AC), Fee: 1.50  "
         "\u20AC"},
        {"Pay with 0.10 (value: 1.234.567.00 $) for 10.00 $ (Profit: 0.00 $), Fee: 0.00  $",
         "Pay with 0.10 (value: 1.234.567,00 $) for 10,00 $ (Profit: 0,00 $), Fee: 0,00  $",
         "Pay with 0.10 (value: 1,234,567.00 $) for 10.00 $ (Profit: 0.00 $), Fee: 0.00  $"},
        // no money in them, or not the replay's: shown as stored
        {"Send 0.50 to Buy 1.00 coins by 5.00 \u20AC", nullptr, nullptr},
        {"Input 0.50 from k (value: 1.00 \u20AC) for", nullptr, nullptr},
        {"Pay Fee 0.001", nullptr, nullptr},
        {"Buy 2.00 coins by lots \u20AC", nullptr, nullptr},
        {"Shell 1.00 (value: 2.000.00 \u20AC) for 1500.00", nullptr, nullptr},
        {"Imported by hand 1.000.00 \u20AC", nullptr, nullptr},
        {"", nullptr, nullptr}};
    for (const Case& c : cases) {
        const QString stored = QString::fromUtf8(c.stored);
        for (const auto& [locale, shown] : {std::pair(spanish, c.spanish), std::pair(english, c.english)}) {
            LocaleScope scope(locale);
            const QString expected = shown ? QString::fromUtf8(shown) : stored;
            EXPECT_TRUE(historyDescriptionText(stored) == expected)
                << historyDescriptionText(stored).toStdString() << " for " << c.stored;
        }
    }
}

// In Spanish the lines speak Spanish, with its amounts and money; keys stay as typed.
TEST(Format, HistoryTextsInSpanish) {
    const std::pair<const char*, const char*> cases[] = {
        {"Buy 2.00 coins by 4000.00 \u20AC", "Compra de 2,00 monedas por 4.000,00 \u20AC"},
        {"Shell 1.00 (value: 2.000.00 \u20AC) for 1500.00 \u20AC (Profit: -500.00 \u20AC), Fee: 1.50  \u20AC",
         "Venta de 1,00 (valor: 2.000,00 \u20AC) por 1.500,00 \u20AC (beneficio: -500,00 \u20AC), "
         "comisi\u00F3n: "
         "1,50  \u20AC"},
        {"Income (general base) 3.00 coins worth 90.50 $",
         "Ingreso (base general) de 3,00 monedas valoradas en 90,50 $"},
        {"Send 0.50 to k%1 %2", "Env\u00EDo de 0,50 a k%1 %2"},
        {"Input 0.25 from 0xab.cd", "Recepci\u00F3n de 0,25 desde 0xab.cd"},
        {"Pay Fee 0.001", "Tarifa de red de 0,001"},
        {"Imported by hand 1.000.00 \u20AC", "Imported by hand 1.000.00 \u20AC"}};
    installLanguage(TLanguage::Spanish);
    for (const auto& [stored, shown] : cases) {
        EXPECT_TRUE(historyDescriptionText(QString::fromUtf8(stored)) == QString::fromUtf8(shown))
            << historyDescriptionText(QString::fromUtf8(stored)).toStdString();
    }
    installLanguage(TLanguage::English);
    EXPECT_TRUE(historyDescriptionText(QStringLiteral("Pay Fee 0.001")) == QStringLiteral("Pay Fee 0.001"));
}

TEST(Format, PrecisionHelpersGiveTheNumberOfTheirText) {
    EXPECT_EQ(amountPrecision(0.1234567890123456), 0.123456789012);
    EXPECT_EQ(amountPrecision(1.0 / 3.0), 0.333333333333);
    EXPECT_EQ(amountPrecision(0.1), 0.1);
    EXPECT_EQ(amountPrecision(-2.0000000000005), -2.000000000001);
    EXPECT_EQ(amountPrecision(4e-13), 0.0);
    EXPECT_EQ(roundDecimals(1.23456, 4), 1.2346);
    EXPECT_EQ(roundDecimals(1.00005, 4), 1.0001);
}

// The quick way of rounding and formatting must give what the digits of the shortest form
// give, byte for byte: values on and beside halves, at the edges of its range, and plenty of
// random ones of every size.
namespace {

void expectSameAsDigits(double x) {
    static const TNumberPattern patterns[] = {
        TNumberPattern::parse(QStringLiteral("##0.00##########")),
        TNumberPattern::parse(QStringLiteral("###,##0.00")),
        TNumberPattern::parse(QStringLiteral("###0.000000000000")),
        TNumberPattern::parse(QStringLiteral("0.00")),
        TNumberPattern::parse(QStringLiteral("#,##0.0000")),
    };
    for (const TNumberPattern& p : patterns) {
        ASSERT_EQ(formatNumber(x, p, QLatin1Char('.'), QLatin1Char(',')),
                  formatNumberByDigits(x, p, QLatin1Char('.'), QLatin1Char(',')))
            << std::to_string(x) << " with " << p.maxDecimals << " decimals";
    }
    for (int decimals : {0, 2, 4, 8, 12, 16, 18}) {
        const double quick = roundDecimals(x, decimals);
        const double digits = roundDecimalsByDigits(x, decimals);
        ASSERT_TRUE(quick == digits && std::signbit(quick) == std::signbit(digits))
            << std::to_string(x) << " to " << decimals << " decimals: " << quick << " against " << digits;
    }
}

} // namespace

TEST(Format, QuickRoundingGivesWhatTheDigitsGive) {
    const double tricky[] = {0.0,
                             -0.0,
                             1.005,
                             2.675,
                             0.145,
                             1.0000000000005,
                             -1.0000000000005,
                             0.0000000000005,
                             0.00000000000049999999,
                             0.0000000000015,
                             0.1234567890125,
                             9007.1992547409915,
                             9999.9999999999995,
                             10000.000000000002,
                             4503599627370495.5,
                             4503599627370496.0,
                             9007199254740993.0,
                             18446744073709551615.0,
                             0.1 + 0.2,
                             1e-300,
                             -1e-300,
                             5e-324,
                             std::numeric_limits<double>::min(),
                             std::numeric_limits<double>::max(),
                             -std::numeric_limits<double>::max(),
                             999999999999.995,
                             0.5,
                             -0.5,
                             1.5,
                             2.5,
                             0.05,
                             0.005,
                             123456.785,
                             0.9999999999995,
                             0.9999999999994999};
    for (double x : tricky) {
        expectSameAsDigits(x);
        expectSameAsDigits(std::nextafter(x, 1e300));
        expectSameAsDigits(std::nextafter(x, -1e300));
    }
    EXPECT_EQ(formatAmount(std::numeric_limits<double>::quiet_NaN()), QStringLiteral("NAN"));
    EXPECT_EQ(formatMoney(-std::numeric_limits<double>::infinity()), QStringLiteral("-INF"));

    std::mt19937_64 rng(20261215);
    std::uniform_real_distribution<double> unit(0, 1);
    std::uniform_int_distribution<int> magnitude(-16, 17);
    std::uniform_int_distribution<int> places(0, 14);
    std::uniform_int_distribution<std::int64_t> whole(0, 99'999'999'999'999);
    for (int i = 0; i < 50'000; ++i) {
        const double sign = unit(rng) < 0.5 ? -1 : 1;
        switch (i % 4) {
        case 0: // any value of any size
            expectSameAsDigits(sign * unit(rng) * std::pow(10.0, magnitude(rng)));
            break;
        case 1: { // a short decimal, as typed amounts and money are
            const int d = places(rng);
            expectSameAsDigits(sign * static_cast<double>(whole(rng) % 100'000'000) / std::pow(10.0, d));
            break;
        }
        case 2: { // a half at some place, and its neighbours
            const int d = places(rng);
            const double half = (static_cast<double>(whole(rng) % 1'000'000) + 0.5) / std::pow(10.0, d);
            expectSameAsDigits(sign * half);
            expectSameAsDigits(sign * std::nextafter(half, 0.0));
            expectSameAsDigits(sign * std::nextafter(half, 1e300));
            break;
        }
        default: { // sums and shares as the replay makes them
            const double a = static_cast<double>(whole(rng) % 1'000'000) / 1e8;
            const double b = static_cast<double>(whole(rng) % 100'000'000) / 100;
            expectSameAsDigits(sign * (a + b));
            expectSameAsDigits(sign * (a / (a + 1.7) * b));
            break;
        }
        }
    }
}

TEST(Format, AppendedAmountsAndMoneyAreTheFormattedTexts) {
    for (double x : {0.0, -2.5, 1234.5, 999.999, 1.0 / 3.0, 1234567.891, 1e20, -0.0000000000001}) {
        std::string amount = "x";
        appendAmount(amount, x);
        EXPECT_EQ(amount, "x" + formatAmount(x).toStdString());
        std::string money;
        appendMoney(money, x);
        EXPECT_EQ(money, formatMoney(x).toStdString());
    }
}

TEST(Format, ParseNumberReadsPointAndCommaOnEveryLocale) {
    for (const QLocale& locale : {spanish, english}) {
        LocaleScope scope(locale);
        EXPECT_EQ(parseNumber(QStringLiteral("1.5")), 1.5);
        EXPECT_EQ(parseNumber(QStringLiteral("1,5")), 1.5);
        EXPECT_EQ(parseNumber(QStringLiteral("  15 ")), 15);
        EXPECT_EQ(parseNumber(QStringLiteral("-2.25")), -2.25);
        EXPECT_EQ(parseNumber(QStringLiteral(".5")), 0.5);
        EXPECT_EQ(parseNumber(QStringLiteral("0.123456789012")), 0.123456789012);
        for (const char* bad : {"1.234,5", "1.2.3", "", " ", "abc", "1e5", "--1", "1-", ".", "1 000"}) {
            SCOPED_TRACE(bad);
            EXPECT_THROW(parseNumber(QString::fromLatin1(bad)), TConversionError);
        }
    }
    try {
        parseNumber(QStringLiteral("x"));
        FAIL();
    } catch (const TConversionError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("'x' is not a valid floating point value"));
    }
}

// A number is read whole or not at all: blanks around it are the only other characters allowed.
TEST(Format, NumbersAreWholeOrRefused) {
    const QChar nul(0);
    EXPECT_EQ(parseInteger(QStringLiteral(" 42\t")), 42);
    EXPECT_EQ(parseInteger(QStringLiteral("+7")), 7);
    EXPECT_EQ(parseInteger(QStringLiteral("-2147483648")), std::numeric_limits<int>::min());
    EXPECT_EQ(parseInteger(QStringLiteral("2147483647")), std::numeric_limits<int>::max());
    const QString badIntegers[] = {QStringLiteral("2") + nul + QStringLiteral("3"),
                                   QStringLiteral("7") + nul,
                                   nul + QStringLiteral("7"),
                                   QStringLiteral("12x"),
                                   QStringLiteral("1 2"),
                                   QStringLiteral("2147483648"),
                                   QStringLiteral("-2147483649"),
                                   QStringLiteral("99999999999999999999"),
                                   QStringLiteral("0x10"),
                                   QStringLiteral("1.0"),
                                   QStringLiteral("+"),
                                   QStringLiteral("")};
    for (const QString& bad : badIntegers) {
        SCOPED_TRACE(bad.toStdString());
        EXPECT_THROW(parseInteger(bad), TConversionError);
    }
    const QString badNumbers[] = {QStringLiteral("2") + nul + QStringLiteral("3"),
                                  QStringLiteral("1.5") + nul, nul + QStringLiteral("1.5"),
                                  QStringLiteral("1.5x"), QChar(0x00A0) + QStringLiteral("1")};
    for (const QString& bad : badNumbers) {
        SCOPED_TRACE(bad.toStdString());
        EXPECT_THROW(parseNumber(bad), TConversionError);
    }
    // the message shows the character that does not belong
    try {
        parseInteger(QStringLiteral("2") + nul + QStringLiteral("3"));
        FAIL();
    } catch (const TConversionError& e) {
        EXPECT_EQ(e.message(), QString::fromUtf8("'2\u24003' is not a valid integer value"));
    }
}

TEST(Format, ExportedAmountsReadBackEqual) {
    for (double x : {0.1, 0.3, 1.0 / 3.0, 123456.789012345678, 1e-12, 2.675, 99999999.999999999}) {
        const double stored = amountPrecision(x);
        EXPECT_EQ(parseNumber(formatAmount(x)), stored) << x;
        EXPECT_EQ(amountPrecision(stored), stored) << x;
    }
}

TEST(Format, LowerAsciiChangesOnlyTheCapitalsAToZ) {
    EXPECT_EQ(lowerAscii(QString::fromUtf8("BTC-\u00C9Z az")), QString::fromUtf8("btc-\u00C9z az"));
}

TEST(Format, ValuesInMessagesAreShortAndVisible) {
    EXPECT_EQ(valueForMessage(QStringLiteral("short")), QStringLiteral("short"));
    EXPECT_EQ(valueForMessage(QString(80, QLatin1Char('x'))), QString(80, QLatin1Char('x')));
    EXPECT_EQ(valueForMessage(QString(1 << 20, QLatin1Char('x'))),
              QString(77, QLatin1Char('x')) + QStringLiteral("..."));
    // never half of a character that takes two UTF-16 units
    const QString faces = QString(76, QLatin1Char('x')) + QString::fromUtf8("\U0001F600\U0001F600y");
    EXPECT_EQ(valueForMessage(faces), QString(76, QLatin1Char('x')) + QStringLiteral("..."));
    EXPECT_EQ(valueForMessage(QStringLiteral("a") + QChar(0) + QChar(9) + QChar(0x7F)),
              QString::fromUtf8("a\u2400\u2409\u2421"));
}

TEST(Format, EscapeQuotes) {
    EXPECT_EQ(escapeQuotes(QStringLiteral("plain text")), QStringLiteral("plain text"));
    EXPECT_EQ(escapeQuotes(QStringLiteral("it's \"my\" coin")),
              QString::fromUtf8("it\u00B4s \u00B4my\u00B4 coin"));
}

TEST(Format, TrailingSeparatorAndAppFolder) {
    EXPECT_EQ(withTrailingBackslash(QString()), QString());
    EXPECT_EQ(withTrailingBackslash(QStringLiteral("/tmp/")), QStringLiteral("/tmp/"));
    EXPECT_EQ(withTrailingBackslash(QStringLiteral("/tmp")), QStringLiteral("/tmp/"));
    const QString folder = getAppFolder();
    EXPECT_TRUE(folder.endsWith(QLatin1Char('/')));
    EXPECT_FALSE(folder.endsWith(QStringLiteral("//")));
}

TEST(Format, NumericKeys) {
    for (char c : std::string("0123456789.")) {
        EXPECT_TRUE(isNumericKey(QLatin1Char(c))) << c;
    }
    EXPECT_TRUE(isNumericKey(QChar(13)));
    EXPECT_TRUE(isNumericKey(QChar(8)));
    for (char c : std::string(",- eE+a")) {
        EXPECT_FALSE(isNumericKey(QLatin1Char(c))) << c;
    }
    installLanguage(TLanguage::Spanish);
    EXPECT_TRUE(isNumericKey(QLatin1Char(',')));
    EXPECT_FALSE(isNumericKey(QLatin1Char('-')));
    installLanguage(TLanguage::English);
    EXPECT_FALSE(isNumericKey(QLatin1Char(',')));
}

TEST(Format, SplitFields) {
    EXPECT_EQ(splitFields(QStringLiteral("a^b^c"), QLatin1Char('^')).size(), 3);
    EXPECT_EQ(splitFields(QStringLiteral("7^^ETH"), QLatin1Char('^')).size(), 3);
    EXPECT_EQ(splitFields(QStringLiteral("7^Foo^"), QLatin1Char('^')).size(), 2);
    EXPECT_EQ(splitFields(QString(), QLatin1Char('^')).size(), 0);
    EXPECT_EQ(splitFields(QStringLiteral("^"), QLatin1Char('^')).size(), 1);
    for (const char* line : {"a^b^c", "7^^ETH", "7^Foo^", "", "^", "^^", "abc", "a^b^c^"}) {
        EXPECT_EQ(countFields(QString::fromLatin1(line), QLatin1Char('^')),
                  splitFields(QString::fromLatin1(line), QLatin1Char('^')).size())
            << line;
    }
}

TEST(DateTime, DayCountsAreLocalWallClockTimes) {
    LocaleScope scope(spanish);
    EXPECT_EQ(dateTimeText(0), QStringLiteral("30/12/1899 00:00:00"));
    EXPECT_EQ(dateTimeText(45.5), QStringLiteral("13/02/1900 12:00:00"));
    // 2024-03-31 02:30 does not exist in Madrid; 2024-10-27 02:30 exists twice: the day
    // count is the wall clock, not a duration.
    const QDateTime summer(QDate(2024, 7, 1), QTime(12, 0, 1));
    const double days = dateTimeToDayCount(summer);
    EXPECT_EQ(dayCountToDateTime(days), summer);
    EXPECT_EQ(dateTimeText(sqlNumberPrecision(days)), QStringLiteral("01/07/2024 12:00:01"));
    EXPECT_EQ(dateTimeToDayCount(QDateTime(QDate(2024, 1, 1), QTime(0, 0))), 45292.0);
    // a count just below the next second reads as that second
    EXPECT_EQ(dateTimeText(45292.0 + 0.99999999999 / 86400.0), QStringLiteral("01/01/2024 00:00:01"));
}

TEST(DateTime, InjectedClock) {
    setClock([] { return QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)); });
    EXPECT_EQ(dateTimeText(nowDayCount()), QStringLiteral("02/01/2026 03:04:05"));
    setClock(nullptr);
}
