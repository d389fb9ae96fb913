#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

// Helpers shared by the calendar tests: they pin the zone, the locale and
// "now", and turn Gregorian wall-clock texts in the pinned zone into instants
// and back, through ICU directly (not through the code under test).
namespace CalendarTestSupport {

// The zones every zone-independent row runs in: no offset change, a
// daylight-saving zone, and an offset that is not a whole hour.
[[nodiscard]] QList<QByteArray> everydayZones();

// Pins zone, locale and now ("2025-03-05 12:00[:ss[.zzz]]" in that zone).
// Fails the current test when ICU does not know the zone.
void pin(const QByteArray& zone, const QByteArray& locale, const QString& now);
// Back to UTC, en_US, the real clock, an empty progress cache and the fast path.
void reset();

// "2025-03-05 12:00[:ss[.zzz]]" in the pinned zone (a skipped wall time is
// read as ICU reads it), or an ISO text ending in "Z" for a UTC instant.
[[nodiscard]] QDateTime moment(const QString& text);
// The instant as "yyyy-MM-dd HH:mm" in the pinned zone.
[[nodiscard]] QString localText(const QDateTime& moment);

} // namespace CalendarTestSupport
