#include "datetime.h"

#include <QLocale>
#include <cmath>

namespace {

constexpr qint64 msPerDay = 86'400'000;

QDate epoch() {
    return QDate(1899, 12, 30);
}

// A day count as its day and the millisecond of that day, rounded to the millisecond; a count
// that is no number, or beyond any calendar, stands for the epoch.
struct TDayAndTime {
    qint64 day = 0;
    int ms = 0;
};

TDayAndTime split(double days) {
    const double ms = std::round(days * static_cast<double>(msPerDay));
    if (!std::isfinite(ms) || std::fabs(ms) > 9e18) {
        return {};
    }
    const auto total = static_cast<qint64>(ms);
    qint64 day = total / msPerDay;
    qint64 rest = total % msPerDay;
    if (rest < 0) {
        rest += msPerDay;
        --day;
    }
    return {day, static_cast<int>(rest)};
}

TClock& clockRef() {
    static TClock clock;
    return clock;
}

// The first character of a locale format that is not a letter or a quote: its separator.
QChar separatorOf(const QString& format, QChar fallback) {
    for (const QChar c : format) {
        if (!c.isLetterOrNumber() && c != QLatin1Char('\'') && !c.isSpace()) {
            return c;
        }
    }
    return fallback;
}

} // namespace

QDateTime dayCountToDateTime(double days) {
    const TDayAndTime t = split(days);
    return QDateTime(epoch().addDays(t.day), QTime::fromMSecsSinceStartOfDay(t.ms));
}

double dateTimeToDayCount(const QDateTime& dt) {
    const QDateTime local = dt.toLocalTime();
    return static_cast<double>(epoch().daysTo(local.date())) +
           static_cast<double>(local.time().msecsSinceStartOfDay()) / static_cast<double>(msPerDay);
}

double dayCountOfDate(const QDate& date) {
    return static_cast<double>(epoch().daysTo(date));
}

QString dateTimeText(double days) {
    return TDateTimeFormatter()(days);
}

TDateTimeFormatter::TDateTimeFormatter() {
    const QLocale locale;
    dateSeparator_ = separatorOf(locale.dateFormat(QLocale::ShortFormat), QLatin1Char('/'));
    timeSeparator_ = separatorOf(locale.timeFormat(QLocale::ShortFormat), QLatin1Char(':'));
}

QString TDateTimeFormatter::operator()(double days) const {
    const TDayAndTime t = split(days);
    const QDate d = epoch().addDays(t.day);
    const int seconds = t.ms / 1000;
    QChar text[19];
    const auto put = [&text](int at, int v) {
        text[at] = QLatin1Char(static_cast<char>('0' + v / 10));
        text[at + 1] = QLatin1Char(static_cast<char>('0' + v % 10));
    };
    put(0, d.day());
    text[2] = dateSeparator_;
    put(3, d.month());
    text[5] = dateSeparator_;
    text[10] = QLatin1Char(' ');
    put(11, seconds / 3600);
    text[13] = timeSeparator_;
    put(14, seconds / 60 % 60);
    text[16] = timeSeparator_;
    put(17, seconds % 60);
    if (d.year() >= 1000 && d.year() <= 9999) {
        put(6, d.year() / 100);
        put(8, d.year() % 100);
        return QString(text, 19);
    }
    // a year of other than four digits keeps its own width
    return QString(text, 6) + QStringLiteral("%1").arg(d.year(), 4, 10, QLatin1Char('0')) +
           QString(text + 10, 9);
}

void setClock(TClock clock) {
    clockRef() = std::move(clock);
}

QDateTime currentDateTime() {
    return clockRef() ? clockRef()() : QDateTime::currentDateTime();
}

double nowDayCount() {
    return dateTimeToDayCount(currentDateTime());
}
