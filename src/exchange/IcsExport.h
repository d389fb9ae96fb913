#pragma once

#include "Event.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>

// The event list as an iCalendar file (RFC 5545) that other calendars show
// on the same days as the panel. A pure function of the list, the zone (an
// event at local midnight is an all-day event) and the stamp.
namespace IcsExport {

// How far ahead the panel's own occurrences are listed where no plain
// RRULE gives the same days (a monthly event on the 31st, 29 February).
inline constexpr int kListedYears = 20;

// One VEVENT per dated event (progress and life records are not events of
// a calendar), with CRLF line ends and lines folded at 75 octets. `stamp`
// is the DTSTAMP of every event; the listed occurrences start at the day
// of `stamp` or the event's own day, whichever is later.
[[nodiscard]] QByteArray encode(const QList<Event>& events, const QDateTime& stamp);

// Text escaped as a TEXT value: backslash, semicolon, comma and line breaks.
[[nodiscard]] QByteArray escapeText(const QString& text);

// One content line, folded at 75 octets (never inside a UTF-8 character),
// with its CRLF.
[[nodiscard]] QByteArray foldLine(const QByteArray& line);

} // namespace IcsExport
