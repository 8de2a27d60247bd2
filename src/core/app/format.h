#pragma once

#include <QChar>
#include <QString>

#include <string>

// A digit pattern such as "##0.00##########" or "###,##0.00": '0' digits always print,
// '#' digits only when significant, ',' in the integer part turns on grouping by thousands.
struct TNumberPattern {
    int minIntDigits = 1;
    int minDecimals = 0;
    int maxDecimals = 0;
    bool grouping = false;

    static TNumberPattern parse(const QString& pattern);
};

// Formats x with the pattern, rounding half away from zero on the value's shortest decimal
// form, grouping by three digits, with the given separators. A value that rounds to zero
// prints without a minus sign.
QString formatNumber(double x, const TNumberPattern& pattern, QChar decimalPoint, QChar groupSeparator);
// Appends the same text with "." as the decimal point and `groupSeparator` between thousands.
void appendNumber(std::string& out, double x, const TNumberPattern& pattern, char groupSeparator);
// The same with the separators of the default QLocale.
QString formatLocal(double x, const QString& pattern);
// Money as the windows and the report show it: "###,##0.00" with the default QLocale's
// separators, 1234.5 -> "1.234,50" in Spanish and "1,234.50" in English. Fields that take
// money typed back keep "##0.00", which parseNumber reads.
QString formatLocalMoney(double x);

// x rounded half away from zero to the given number of decimals, on its shortest decimal form.
double roundDecimals(double x, int decimals);

// The two above worked out from x's shortest decimal text alone, digit by digit. They give
// the same results, slower: the quick way works on x's binary value with integers and leaves
// to the digits only the values that lie too close to a half.
QString formatNumberByDigits(double x, const TNumberPattern& pattern, QChar decimalPoint,
                             QChar groupSeparator);
double roundDecimalsByDigits(double x, int decimals);

// "##0.00##########" with "." in every separator's place: 2 to 12 decimals, no grouping.
QString formatAmount(double x);
// An amount of coins as the interface shows it: formatAmount, with "," as the decimal point in
// Spanish ("0,50" as Spanish writes it); stored and exported texts keep formatAmount.
QString formatShownAmount(double x);
// "###,##0.00" with "." in both the decimal and the grouping place: 1234.5 -> "1.234.50". The
// stored history texts hold money so, whatever the locale; they are shown through
// formatLocalMoney.
QString formatMoney(double x);
// formatAmount and formatMoney appended to UTF-8 text.
void appendAmount(std::string& out, double x);
void appendMoney(std::string& out, double x);
// "###0.000000000000" with "." as decimal point: exactly 12 decimals.
QString formatSqlNumber(double x);
// The number the formatAmount text of x stands for: x rounded to 12 decimals.
double amountPrecision(double x);
// The number the formatSqlNumber text of x stands for.
double sqlNumberPrecision(double x);

// Reads a typed or stored number: "." and "," both read as the decimal point on every locale;
// spaces and tabs around it are ignored; any other character, or more than one separator,
// makes the text no number. Throws TConversionError.
double parseNumber(const QString& s);
// Reads a whole number (32-bit signed): an optional sign and digits, spaces and tabs around
// them ignored. Anything else, or a number out of range, throws TConversionError.
int parseInteger(const QString& s);

// A value from the user or a file as an error message shows it: at most 80 characters (a
// longer one is cut and ends in "..."), control characters as their visible pictures (U+2400
// on), so that a NUL byte neither ends the message nor hides.
QString valueForMessage(const QString& value);

// A text as one field of a tab-separated line: tabs and line breaks become blanks.
QString tsvField(QString text);

// The text of UTF-8 bytes, whole: unlike QString::fromUtf8 it keeps a leading U+FEFF, which
// belongs to the text and is no byte-order mark here.
QString textFromUtf8(const char* bytes, qsizetype size);

// The letters A to Z made small, nothing else.
QString lowerAscii(const QString& s);

// Every double quote, then every apostrophe, becomes the acute accent U+00B4.
QString escapeQuotes(const QString& s);

// The folder of the running executable, ending in exactly one path separator.
QString getAppFolder();
// An empty text stays empty; a text ending in the path separator stays; otherwise one is added.
QString withTrailingBackslash(const QString& s);

// Keys that amount fields accept: digits, ".", Enter (13) and Backspace (8); in the Spanish
// interface "," too, its decimal point.
bool isNumericKey(QChar c);

// Leading and trailing characters of code 32 or below removed.
QString trimControl(const QString& s);
// The lines of a text: CR LF, LF and CR each end a line; a last line without its end counts.
QStringList splitLines(const QString& text);
// Cuts the text at every separator; an empty remainder after a final separator is no field.
QStringList splitFields(const QString& line, QChar separator);
// The number of fields splitFields gives, without making them.
qsizetype countFields(const QString& line, QChar separator);
