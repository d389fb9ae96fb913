#pragma once

#include "Event.h"

#include <QDateTime>

// Calendar arithmetic in the user's calendar, time zone and locale (ICU's
// defaults, set through Clock), with "now" from Clock. Differences truncate
// toward zero; adding a month or year pins to the last day of a short month.
namespace DateCalculator {

// Signed whole days from the start of today to the start of `until`'s day.
[[nodiscard]] qint64 daysRemaining(const QDateTime& until);

// Signed whole units (days, weeks, months, years) from the start of today to
// the start of `until`'s day, truncated toward zero.
[[nodiscard]] qint64 remaining(const QDateTime& until, EventUnit unit);

// The event's own date, or for a repeating event before today the first
// occurrence whose local date is today or later. Occurrence k is the date plus
// k steps (days, weeks, months, years), a missing day pinned to the month's
// end (31 Jan, 28 Feb, 31 Mar; 29 Feb, 28 Feb, 29 Feb in leap years), at the
// event's wall time resolved afresh in the zone.
[[nodiscard]] QDateTime nextOccurrence(const Event& event);

// The same rule counted from another local date (a Julian day number): the
// event's own date when it falls on `fromDay` or later, or for a repeating
// event the first occurrence on `fromDay` or later. nextOccurrence() is this
// from today. A one-time event before `fromDay` answers its own date.
[[nodiscard]] QDateTime occurrenceOnOrAfter(const Event& event, qint64 fromDay);

// Elapsed fraction of the current period, cached for 1 s (day) or 60 s.
[[nodiscard]] double timeProgress(TimeProgressPeriod period);

// The same fraction, always computed afresh.
[[nodiscard]] double calculateTimeProgress(TimeProgressPeriod period);

struct PeriodInfo
{
    qint64 elapsed = 0;
    qint64 total = 0;
    friend bool operator==(const PeriodInfo&, const PeriodInfo&) = default;
};

// Whole elapsed and total units of the current period: days, or minutes for
// the day period. Never cached.
[[nodiscard]] PeriodInfo periodInfo(TimeProgressPeriod period);

// Forgets every cached fraction (tests only).
void clearProgressCache();

} // namespace DateCalculator
