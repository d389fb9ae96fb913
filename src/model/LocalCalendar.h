#pragma once

#include "ZoneOffsets.h"

#include <memory>
#include <optional>
#include <QtGlobal>
#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class Calendar;
U_NAMESPACE_END

// The user's calendar (ICU's default time zone and locale) reduced to what the
// date counting needs: the local date of an instant as a Julian day number,
// the first moment of a local date, whole-unit differences between local
// dates and calendar addition that keeps the wall-clock time.
//
// One instance per thread is kept and rebuilt when Clock::generation()
// changes, so that no call allocates a calendar. Day arithmetic runs on the
// zone's UTC offsets directly; month and year arithmetic uses closed-form
// Gregorian formulas when the calendar is Gregorian and the dates lie in
// 1583..9999, and icu::Calendar otherwise. Both give the same results (the
// tests compare them).
class LocalCalendar
{
public:
    enum class Unit { day, week, month, year };

    // The calendar for the current time zone and locale.
    [[nodiscard]] static LocalCalendar& current();

    // Tests switch the closed-form Gregorian path off to compare it with ICU.
    static void setFastPathEnabled(bool enabled);
    [[nodiscard]] static bool fastPathEnabled();

    ~LocalCalendar();
    LocalCalendar(const LocalCalendar&) = delete;
    LocalCalendar& operator=(const LocalCalendar&) = delete;

    // Julian day number of the local date at an instant (ms since the epoch).
    [[nodiscard]] qint64 dayOf(qint64 msecs) const;
    // The local date of Clock's "now".
    [[nodiscard]] qint64 today();
    // The first instant whose local date is `julianDay` or later: local
    // midnight, or the end of a gap that swallowed midnight (or the whole day).
    [[nodiscard]] qint64 startOfDay(qint64 julianDay) const;
    // The instant at a wall-clock time (ms since local midnight) of a local
    // date: in a repeated hour its first reading, inside a gap the first
    // instant after the gap (02:30 on a spring-forward night is 03:00).
    [[nodiscard]] qint64 atWallTime(qint64 julianDay, qint64 wallMSecs) const;

    // Whole units from one local date to another, truncated toward zero.
    // Days are calendar days (the difference of the Julian day numbers, so
    // the length of a day in hours never matters, nor whether it began at
    // midnight), weeks are seven of them. Months and years count as
    // icu::Calendar::fieldDifference counts between the two dates' midnights
    // in UTC. Empty when the calendar cannot tell.
    [[nodiscard]] std::optional<qint64> difference(qint64 fromDay, qint64 toDay, Unit unit);

    // The instant `count` units after `msecs` at the same wall-clock time; a
    // day missing from the target month becomes that month's last day. A wall
    // time that the zone skips on the target day resolves as ICU does
    // (02:30 on a spring-forward night becomes 03:30). Empty when the
    // calendar cannot form the date.
    [[nodiscard]] std::optional<qint64> add(qint64 msecs, Unit unit, qint64 count);

    // Date facts for the time-progress periods.
    struct DayFacts
    {
        qint64 year = 0;
        int month = 1; // 1-based month of the year
        int dayOfMonth = 1;
        int daysInMonth = 30;
        int dayOfYear = 1;
        int daysInYear = 365;
        int isoWeekday = 1; // Monday 1 ... Sunday 7
    };
    [[nodiscard]] std::optional<DayFacts> facts(qint64 julianDay);
    // The local date of the first day of month `month` (1-based; 13 carries
    // into January of the next year) of `year`.
    [[nodiscard]] std::optional<qint64> firstOfMonth(qint64 year, int month);
    // Milliseconds of wall-clock time since local midnight at an instant.
    [[nodiscard]] qint64 wallMSecsOfDay(qint64 msecs) const;

    [[nodiscard]] bool isGregorian() const { return m_gregorian; }

private:
    LocalCalendar();

    [[nodiscard]] int offsetAt(qint64 msecs) const;
    [[nodiscard]] int offsetFromLocal(qint64 localMSecs, bool firstOfRepeated) const;
    [[nodiscard]] qint64 resolveKeepingWallTime(qint64 localMSecs, int sourceOffset) const;
    [[nodiscard]] bool fastDays(qint64 a, qint64 b) const;

    quint64 m_generation = 0;
    std::unique_ptr<icu::Calendar> m_calendar;     // in the user's zone
    std::unique_ptr<icu::Calendar> m_dateCalendar; // same calendar in UTC: pure dates
    std::unique_ptr<ZoneOffsets> m_offsets;        // of m_calendar's zone
    bool m_gregorian = false;
    qint64 m_todayStart = 0; // [m_todayStart, m_tomorrowStart) is m_today
    qint64 m_tomorrowStart = 0;
    qint64 m_today = 0;
};
