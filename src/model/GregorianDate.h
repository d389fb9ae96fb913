#pragma once

#include <QtGlobal>

// Closed-form proleptic Gregorian arithmetic on Julian day numbers. It lets
// LocalCalendar answer the common case (the Gregorian calendar after its 1582
// reform) without going through icu::Calendar, whose field arithmetic clones
// the calendar and costs microseconds per call. The formulas are the civil
// date <-> day count conversions of the proleptic Gregorian calendar.
namespace Gregorian {

// Julian day number of 1970-01-01 (ICU's kEpochStartAsJulianDay).
inline constexpr qint64 kEpochJulianDay = 2440588;
inline constexpr qint64 kMSecsPerDay = 86400000;

struct Date
{
    qint64 year = 1970;
    int month = 1; // 1 to 12
    int day = 1;   // 1 to 31
    friend constexpr bool operator==(const Date&, const Date&) = default;
};

[[nodiscard]] constexpr qint64 floorDiv(qint64 a, qint64 b)
{
    const qint64 q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

[[nodiscard]] constexpr bool isLeapYear(qint64 year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

[[nodiscard]] constexpr int daysInMonth(qint64 year, int month)
{
    constexpr int lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : lengths[month - 1];
}

[[nodiscard]] constexpr int daysInYear(qint64 year)
{
    return isLeapYear(year) ? 366 : 365;
}

// Julian day number of a Gregorian date (month and day must be in range).
[[nodiscard]] constexpr qint64 julianDay(const Date& date)
{
    // Count from 1 March so that the leap day is the last day of a year.
    const qint64 y = date.year - (date.month <= 2 ? 1 : 0);
    const qint64 era = floorDiv(y, 400);
    const qint64 yearOfEra = y - era * 400;
    const qint64 monthFromMarch = date.month > 2 ? date.month - 3 : date.month + 9;
    const qint64 dayOfYear = (153 * monthFromMarch + 2) / 5 + date.day - 1;
    const qint64 dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468 + kEpochJulianDay;
}

[[nodiscard]] constexpr Date fromJulianDay(qint64 julianDay)
{
    const qint64 days = julianDay - kEpochJulianDay + 719468;
    const qint64 era = floorDiv(days, 146097);
    const qint64 dayOfEra = days - era * 146097;
    const qint64 yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const qint64 dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const qint64 monthFromMarch = (5 * dayOfYear + 2) / 153;
    const int day = int(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
    const int month = int(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
    return {yearOfEra + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

// 1 for Monday up to 7 for Sunday (Julian day 0 was a Monday).
[[nodiscard]] constexpr int isoWeekday(qint64 julianDay)
{
    return int(julianDay - floorDiv(julianDay, 7) * 7) + 1;
}

// The date `months` calendar months later, its day pinned to the last day of
// a shorter month (31 January + 1 month = 28 or 29 February).
[[nodiscard]] constexpr Date addMonths(const Date& date, qint64 months)
{
    const qint64 index = date.year * 12 + (date.month - 1) + months;
    const qint64 year = floorDiv(index, 12);
    const int month = int(index - year * 12) + 1;
    const int lastDay = daysInMonth(year, month);
    return {year, month, date.day < lastDay ? date.day : lastDay};
}

// Whole months from `from` to `to`, truncated toward zero, where a month
// counts once adding it (with the pinning above) does not pass `to`.
[[nodiscard]] constexpr qint64 monthsBetween(const Date& from, const Date& to)
{
    qint64 months = (to.year - from.year) * 12 + (to.month - from.month);
    if (months == 0) {
        return 0;
    }
    const int landed = addMonths(from, months).day;
    if (months > 0 && landed > to.day) {
        --months;
    } else if (months < 0 && landed < to.day) {
        ++months;
    }
    return months;
}

// Whole years from `from` to `to`, truncated toward zero, where 29 February
// plus one year lands on 28 February.
[[nodiscard]] constexpr qint64 yearsBetween(const Date& from, const Date& to)
{
    qint64 years = to.year - from.year;
    if (years == 0) {
        return 0;
    }
    const Date landed = addMonths(from, years * 12);
    const bool after = landed.month > to.month || (landed.month == to.month && landed.day > to.day);
    const bool before =
        landed.month < to.month || (landed.month == to.month && landed.day < to.day);
    if (years > 0 && after) {
        --years;
    } else if (years < 0 && before) {
        ++years;
    }
    return years;
}

// Julian day numbers where the proleptic formulas agree with ICU's Gregorian
// calendar: from 1 January 1583 (after the Julian-Gregorian switch) through
// 31 December 9999. Outside, LocalCalendar asks ICU.
inline constexpr qint64 kFirstFastDay = julianDay({1583, 1, 1});
inline constexpr qint64 kLastFastDay = julianDay({9999, 12, 31});

static_assert(julianDay({1970, 1, 1}) == kEpochJulianDay);
static_assert(fromJulianDay(julianDay({2024, 2, 29})) == Date{2024, 2, 29});
static_assert(isoWeekday(kEpochJulianDay) == 4); // a Thursday
static_assert(kFirstFastDay == 2299239);

} // namespace Gregorian
