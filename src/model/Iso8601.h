#pragma once

#include <optional>
#include <QByteArray>
#include <QByteArrayView>

// The date-time text of the event file: RFC 3339 "internet date-time".
// Hand-written because the reader meets two of these per event and
// QDateTime::fromString is both slow and more lenient than we want.
namespace Iso8601 {

// 0001-01-01T00:00:00Z and 9999-12-31T23:59:59.999Z: the moments that have a
// four-digit year, the only ones the text form can carry.
inline constexpr qint64 kMinMSecs = -62135596800000;
inline constexpr qint64 kMaxMSecs = 253402300799999;

// Milliseconds since the epoch of a text such as "2025-03-14T09:30:00Z".
// Also takes a fraction of a second (digits past the millisecond are dropped),
// a lower-case "t"/"z" and a numeric offset ("+02:00", "-0530"), converting to
// UTC. Anything else, or a moment outside the four-digit years, gives nothing.
[[nodiscard]] std::optional<qint64> parse(QByteArrayView utf8);
// The same, for a caller in a loop: an optional returned through memory
// costs more than the parse. Leaves `msecs` alone when it returns false.
[[nodiscard]] bool parse(QByteArrayView utf8, qint64& msecs);

// Appends the canonical UTC text with whole seconds ("2025-03-14T09:30:00Z"):
// the fraction is dropped, so 09:30:00.999 is written as 09:30:00. Returns
// false (appending nothing) for a moment outside kMinMSecs..kMaxMSecs.
bool appendUtc(QByteArray& out, qint64 msecsSinceEpoch);

} // namespace Iso8601
