#include "datetime.h"

#include <QLocale>
#include <cmath>

namespace {

constexpr qint64 msPerDay = 86'400'000;

QDate epoch() {
    return QDate(1899, 12, 30);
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

QString twoDigits(int v) {
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}

} // namespace

QDateTime dayCountToDateTime(double days) {
    if (!std::isfinite(days)) {
        return QDateTime(epoch(), QTime(0, 0));
    }
    const auto total = static_cast<qint64>(std::llround(days * static_cast<double>(msPerDay)));
    qint64 day = total / msPerDay;
    qint64 ms = total % msPerDay;
    if (ms < 0) {
        ms += msPerDay;
        --day;
    }
    return QDateTime(epoch().addDays(day), QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)));
}

double dateTimeToDayCount(const QDateTime& dt) {
    const QDateTime local = dt.toLocalTime();
    return static_cast<double>(epoch().daysTo(local.date())) +
           static_cast<double>(local.time().msecsSinceStartOfDay()) / static_cast<double>(msPerDay);
}

QString dateTimeText(double days) {
    const QDateTime dt = dayCountToDateTime(days);
    const QLocale locale;
    const QChar dateSep = separatorOf(locale.dateFormat(QLocale::ShortFormat), QLatin1Char('/'));
    const QChar timeSep = separatorOf(locale.timeFormat(QLocale::ShortFormat), QLatin1Char(':'));
    const QDate d = dt.date();
    const QTime t = dt.time();
    return twoDigits(d.day()) + dateSep + twoDigits(d.month()) + dateSep +
           QStringLiteral("%1").arg(d.year(), 4, 10, QLatin1Char('0')) + QLatin1Char(' ') +
           twoDigits(t.hour()) + timeSep + twoDigits(t.minute()) + timeSep + twoDigits(t.second());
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
