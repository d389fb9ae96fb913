#pragma once

#include <memory>
#include <QByteArray>
#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class TimeZone;
U_NAMESPACE_END

// ICU time zones whose rules come from the system's time-zone database (the
// TZif files under /usr/share/zoneinfo that `date` reads, kept current by
// tzdata) instead of the copy built into ICU, which is frozen at ICU's
// release and misses later changes (Egypt's daylight saving from 2023,
// Mexico's end of it in 2022, ...). QTimeZone's Linux backend reads the
// files; its transitions become a TransitionTimeZone, so that icu::Calendar,
// the date formatters and ZoneOffsets all see the same rules.
namespace SystemTimeZone {

// The zone for an IANA id ("Africa/Cairo"), carrying that id; null when the
// system's database does not know it. Transitions are taken from 1800 up to
// 2100; the offset in force at 2100 stays in force after it.
[[nodiscard]] std::unique_ptr<icu::TimeZone> create(const QByteArray& ianaId);

} // namespace SystemTimeZone
