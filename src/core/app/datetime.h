#pragma once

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

// "dd/mm/yyyy hh:nn:ss" with the date and time separators of the default locale.
QString dateTimeText(double days);

// The current local time as a day count; tests replace the clock.
using TClock = std::function<QDateTime()>;
void setClock(TClock clock);
QDateTime currentDateTime();
double nowDayCount();
