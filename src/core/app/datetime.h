#pragma once

#include <QChar>
#include <QDateTime>
#include <QString>
#include <functional>

// Date-times are day counts since 1899-12-30 00:00 local time: the whole part is the day,
// the fraction the wall-clock time of that day.

// The local wall-clock date-time of a day count, rounded to the nearest millisecond first
// (so a time entered as 12:00:01 never reads back as 12:00:00).
QDateTime dayCountToDateTime(double days);
// The day count of a local date-time.
double dateTimeToDayCount(const QDateTime& dt);
// The day count of the midnight that starts a date, from the calendar alone: a day whose
// midnight a clock change skips still starts at its whole day count.
double dayCountOfDate(const QDate& date);

// "dd/mm/yyyy hh:nn:ss" with the date and time separators of the default locale.
QString dateTimeText(double days);

// Writes dateTimeText's texts with the separators read once, for the report and the grids
// that write one date per line.
class TDateTimeFormatter {
public:
    TDateTimeFormatter(); // the default locale's separators
    QString operator()(double days) const;

private:
    QChar dateSeparator_;
    QChar timeSeparator_;
};

// The current local time as a day count; tests replace the clock.
using TClock = std::function<QDateTime()>;
void setClock(TClock clock);
QDateTime currentDateTime();
double nowDayCount();
