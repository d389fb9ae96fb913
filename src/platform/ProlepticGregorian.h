#pragma once

#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class Calendar;
class DateFormat;
U_NAMESPACE_END

// ICU's Gregorian calendar switches to the Julian calendar before October
// 1582, while the event file, the counting and Qt's dates are proleptic
// Gregorian throughout: 0001-01-01 would read as "Jan 3, 1". Every ICU
// calendar and date format the app builds goes through here so that all of
// them tell dates the same way. Calendars of another kind are left alone.
namespace ProlepticGregorian {

void apply(icu::Calendar& calendar);
void apply(icu::DateFormat& format);

} // namespace ProlepticGregorian
