#pragma once

#include "ImportResult.h"

#include <QByteArrayView>

// An iCalendar file's events, read by libical: SUMMARY the name, DTSTART the
// date (a DATE at local midnight, a TZID through the system's zone rules),
// a plain RRULE the repeat rule (a richer one becomes a one-time event at
// its next occurrence from today), the nearest VALARM the reminder.
namespace IcsImport {

// More events than this are refused before libical reads the file: far
// above any real calendar, and it bounds the time and memory one import
// takes.
inline constexpr qsizetype kMaxEvents = 50000;
// libical keeps every line of a calendar as an object of its own: twenty
// lines for each of the most events, and no more.
inline constexpr qsizetype kMaxLines = 20 * kMaxEvents;
// Calendars nest three levels (an alarm in an event in the calendar); a
// file nested deeper than this is refused unread.
inline constexpr int kMaxDepth = 16;

[[nodiscard]] ImportResult read(QByteArrayView bytes);

} // namespace IcsImport
