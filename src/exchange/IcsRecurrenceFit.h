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

} // namespace IcsRecurrenceFit
