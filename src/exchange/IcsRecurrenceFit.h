#pragma once

#include "Event.h"

#include <QList>
#include <QtGlobal>

// Whether a plain RRULE (FREQ alone) shows the same days as the panel for a
// repeating event, and if not, the panel's own occurrences to list instead.
// The panel repeats on the wall time in the user's zone and pins a missing
// day to the month's end; an RRULE on a UTC time keeps the instant, and one
// on the 31st or on 29 February skips the months or years without that day.
namespace IcsRecurrenceFit {

// How an event's DTSTART is written: a local date (an event at local
// midnight) or a UTC date and time.
[[nodiscard]] bool isAllDay(const Event& event);

// The event's occurrences (instants in ms since the epoch) whose local day
// lies in [fromDay, toDay) (Julian day numbers), as DateCalculator counts
// them. A one-time event has at most its own date.
[[nodiscard]] QList<qint64> occurrences(const Event& event, qint64 fromDay, qint64 toDay);

// The local days in [fromDay, toDay) that `RRULE:FREQ=...` on the event's
// DTSTART (as isAllDay() writes it) gives, expanded by RFC 5545's rules.
[[nodiscard]] QList<qint64> ruleDays(const Event& event, qint64 fromDay, qint64 toDay);

// True when the RRULE gives exactly the panel's days over [fromDay, toDay).
[[nodiscard]] bool ruleFits(const Event& event, qint64 fromDay, qint64 toDay);

// Whether the RRULE gives the panel's days from `fromDay` on. An all-day
// rule steps local dates as the panel does, so only the days a month or
// year may lack (the 29th to 31st, 29 February) tell them apart. A timed
// rule keeps the UTC time, so the clock changes decide: the zone's rules
// repeat every year, and four years hold every kind of year and month.
[[nodiscard]] bool fits(const Event& event, qint64 fromDay);

} // namespace IcsRecurrenceFit
