#include "LocalCalendar.h"

#include "Clock.h"
#include "GregorianDate.h"
#include "ProlepticGregorian.h"

#include <atomic>
#include <cstring>
#include <limits>
#include <unicode/calendar.h>

namespace {

using Gregorian::floorDiv;
using Gregorian::kEpochJulianDay;
using Gregorian::kMSecsPerDay;

// ICU accepts instants within about +-2.7e5 years of 1970; stay inside that.
constexpr qint64 kMaxMSecs = 8640000000000000;
// Counts larger than this cannot come from dates inside that range.
constexpr qint64 kMaxCount = 400000000;

std::atomic<bool> fastPath{true};

qint64 msecsOfDay(qint64 julianDay)
{
    return (julianDay - kEpochJulianDay) * kMSecsPerDay;
}

bool inFastRange(qint64 julianDay)
{
    return julianDay >= Gregorian::kFirstFastDay && julianDay <= Gregorian::kLastFastDay;
}

UCalendarDateFields icuField(LocalCalendar::Unit unit)
{
    switch (unit) {
    case LocalCalendar::Unit::day:
        return UCAL_DATE;
    case LocalCalendar::Unit::week:
        return UCAL_WEEK_OF_YEAR;
    case LocalCalendar::Unit::month:
        return UCAL_MONTH;
    case LocalCalendar::Unit::year:
        return UCAL_YEAR;
    }
    return UCAL_DATE;
}

} // namespace

LocalCalendar& LocalCalendar::current()
{
    // Per thread, because icu::Calendar is not thread-safe; the app itself
    // only computes dates on the main thread.
    thread_local std::unique_ptr<LocalCalendar> calendar;
    const quint64 generation = Clock::generation();
    if (!calendar || calendar->m_generation != generation) {
        calendar.reset(new LocalCalendar());
        calendar->m_generation = generation;
    }
    return *calendar;
}

void LocalCalendar::setFastPathEnabled(bool enabled)
{
    fastPath.store(enabled, std::memory_order_relaxed);
}

bool LocalCalendar::fastPathEnabled()
{
    return fastPath.load(std::memory_order_relaxed);
}

LocalCalendar::LocalCalendar()
{
    UErrorCode status = U_ZERO_ERROR;
    m_calendar.reset(icu::Calendar::createInstance(icu::TimeZone::createDefault(),
                                                   icu::Locale::getDefault(), status));
    if (U_FAILURE(status) || !m_calendar) {
        status = U_ZERO_ERROR;
        m_calendar.reset(icu::Calendar::createInstance(icu::TimeZone::getGMT()->clone(),
                                                       icu::Locale::getRoot(), status));
    }
    ProlepticGregorian::apply(*m_calendar);
    m_dateCalendar.reset(m_calendar->clone());
    m_dateCalendar->setTimeZone(*icu::TimeZone::getGMT());
    m_offsets = std::make_unique<ZoneOffsets>(m_calendar->getTimeZone());
    const char* type = m_calendar->getType();
    m_gregorian = std::strcmp(type, "gregorian") == 0 || std::strcmp(type, "iso8601") == 0;
}

LocalCalendar::~LocalCalendar() = default;

int LocalCalendar::offsetAt(qint64 msecs) const
{
    return m_offsets->at(msecs);
}

int LocalCalendar::offsetFromLocal(qint64 localMSecs, bool firstOfRepeated) const
{
    // A skipped wall time takes the offset in force before the gap, as
    // icu::Calendar does when it turns fields into an instant.
    return m_offsets->fromLocal(localMSecs, firstOfRepeated);
}

qint64 LocalCalendar::dayOf(qint64 msecs) const
{
    return floorDiv(msecs + offsetAt(msecs), kMSecsPerDay) + kEpochJulianDay;
}

qint64 LocalCalendar::wallMSecsOfDay(qint64 msecs) const
{
    const qint64 local = msecs + offsetAt(msecs);
    return local - floorDiv(local, kMSecsPerDay) * kMSecsPerDay;
}

qint64 LocalCalendar::today()
{
    const qint64 now = Clock::nowMSecs();
    if (now >= m_todayStart && now < m_tomorrowStart) {
        return m_today;
    }
    m_today = dayOf(now);
    m_todayStart = startOfDay(m_today);
    m_tomorrowStart = startOfDay(m_today + 1);
    if (now < m_todayStart || now >= m_tomorrowStart) {
        // The local date runs backwards here (clocks set back across
        // midnight); answer afresh every time rather than cache an interval.
        m_todayStart = m_tomorrowStart = 0;
    }
    return m_today;
}

qint64 LocalCalendar::startOfDay(qint64 julianDay) const
{
    // Where midnight lies in a gap (clocks jumped from 23:59:59 to 01:00, or
    // over a whole day), the day begins where the gap ends.
    return atWallTime(julianDay, 0);
}

qint64 LocalCalendar::atWallTime(qint64 julianDay, qint64 wallMSecs) const
{
    const qint64 local = msecsOfDay(julianDay) + wallMSecs;
    const int offset = offsetFromLocal(local, true);
    const qint64 candidate = local - offset;
    if (offsetAt(candidate) == offset) {
        return candidate;
    }
    // Read with the offset from before the gap, the wall time lands past it;
    // the gap's end is the first instant whose wall clock has reached it.
    qint64 before = candidate - kMSecsPerDay;
    qint64 after = candidate;
    while (after - before > 1) {
        const qint64 middle = before + (after - before) / 2;
        if (middle + offsetAt(middle) >= local) {
            after = middle;
        } else {
            before = middle;
        }
    }
    return after;
}

qint64 LocalCalendar::resolveKeepingWallTime(qint64 localMSecs, int sourceOffset) const
{
    // As icu::Calendar::add for days and weeks: the source's UTC offset wins
    // where it still applies, which settles a repeated wall time on the
    // source's side of the change.
    const qint64 first = localMSecs - sourceOffset;
    if (offsetAt(first) == sourceOffset) {
        return first;
    }
    // Otherwise the target's own offsets read the wall time: inside a gap
    // the offset from before it (02:30 on a spring-forward night becomes
    // 03:30), in a repeated hour the first reading. Guessing from the
    // source's offset instead goes wrong where that offset is a whole day
    // away (a zone that crossed the date line since) and a clock change
    // falls between the guess and the target.
    return localMSecs - offsetFromLocal(localMSecs, true);
}

bool LocalCalendar::fastDays(qint64 a, qint64 b) const
{
    return m_gregorian && fastPathEnabled() && inFastRange(a) && inFastRange(b);
}

std::optional<qint64> LocalCalendar::difference(qint64 fromDay, qint64 toDay, Unit unit)
{
    switch (unit) {
    case Unit::day:
        return toDay - fromDay;
    case Unit::week:
        return (toDay - fromDay) / 7; // truncated toward zero
    case Unit::month:
    case Unit::year:
        break;
    }
    if (fastDays(fromDay, toDay)) {
        const Gregorian::Date from = Gregorian::fromJulianDay(fromDay);
        const Gregorian::Date to = Gregorian::fromJulianDay(toDay);
        return unit == Unit::month ? Gregorian::monthsBetween(from, to)
                                   : Gregorian::yearsBetween(from, to);
    }
    // Counted between UTC midnights of a UTC calendar of the same kind, so
    // the zone's gaps cannot shift either end.
    UErrorCode status = U_ZERO_ERROR;
    m_dateCalendar->setTime(double(msecsOfDay(fromDay)), status);
    const int32_t count =
        m_dateCalendar->fieldDifference(double(msecsOfDay(toDay)), icuField(unit), status);
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    return count;
}

std::optional<qint64> LocalCalendar::add(qint64 msecs, Unit unit, qint64 count)
{
    if (msecs < -kMaxMSecs || msecs > kMaxMSecs || count < -kMaxCount || count > kMaxCount) {
        return std::nullopt;
    }
    if (count == 0) {
        return msecs; // as icu::Calendar::add, which leaves the instant alone
    }
    const int offset = offsetAt(msecs);
    const qint64 local = msecs + offset;
    const qint64 dayIndex = floorDiv(local, kMSecsPerDay);
    const qint64 wallTime = local - dayIndex * kMSecsPerDay;
    const qint64 day = dayIndex + kEpochJulianDay;

    if (unit == Unit::day || unit == Unit::week) {
        const qint64 target = day + (unit == Unit::week ? count * 7 : count);
        const qint64 targetLocal = msecsOfDay(target) + wallTime;
        if (targetLocal < -kMaxMSecs || targetLocal > kMaxMSecs) {
            return std::nullopt;
        }
        return resolveKeepingWallTime(targetLocal, offset);
    }

    if (m_gregorian && fastPathEnabled() && inFastRange(day)) {
        const qint64 months = unit == Unit::year ? count * 12 : count;
        const Gregorian::Date date = Gregorian::addMonths(Gregorian::fromJulianDay(day), months);
        const qint64 target = Gregorian::julianDay(date);
        if (inFastRange(target)) {
            const qint64 targetLocal = msecsOfDay(target) + wallTime;
            return targetLocal - offsetFromLocal(targetLocal, false);
        }
    }
    UErrorCode status = U_ZERO_ERROR;
    m_calendar->setTime(double(msecs), status);
    m_calendar->add(icuField(unit), int32_t(count), status);
    const double result = m_calendar->getTime(status);
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    return qint64(result);
}

std::optional<LocalCalendar::DayFacts> LocalCalendar::facts(qint64 julianDay)
{
    DayFacts facts;
    facts.isoWeekday = Gregorian::isoWeekday(julianDay);
    if (fastDays(julianDay, julianDay)) {
        const Gregorian::Date date = Gregorian::fromJulianDay(julianDay);
        facts.year = date.year;
        facts.month = date.month;
        facts.dayOfMonth = date.day;
        facts.daysInMonth = Gregorian::daysInMonth(date.year, date.month);
        facts.dayOfYear = int(julianDay - Gregorian::julianDay({date.year, 1, 1})) + 1;
        facts.daysInYear = Gregorian::daysInYear(date.year);
        return facts;
    }
    UErrorCode status = U_ZERO_ERROR;
    m_dateCalendar->setTime(double(msecsOfDay(julianDay)), status);
    facts.year = m_dateCalendar->get(UCAL_EXTENDED_YEAR, status);
    facts.month = m_dateCalendar->get(UCAL_MONTH, status) + 1;
    facts.dayOfMonth = m_dateCalendar->get(UCAL_DAY_OF_MONTH, status);
    facts.daysInMonth = m_dateCalendar->getActualMaximum(UCAL_DAY_OF_MONTH, status);
    facts.dayOfYear = m_dateCalendar->get(UCAL_DAY_OF_YEAR, status);
    facts.daysInYear = m_dateCalendar->getActualMaximum(UCAL_DAY_OF_YEAR, status);
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    return facts;
}

std::optional<qint64> LocalCalendar::firstOfMonth(qint64 year, int month)
{
    if (m_gregorian && fastPathEnabled()) {
        const qint64 index = year * 12 + (month - 1);
        const qint64 carriedYear = floorDiv(index, 12);
        const qint64 day =
            Gregorian::julianDay({carriedYear, int(index - carriedYear * 12) + 1, 1});
        if (inFastRange(day)) {
            return day;
        }
    }
    if (year < std::numeric_limits<int32_t>::min() || year > std::numeric_limits<int32_t>::max()) {
        return std::nullopt;
    }
    UErrorCode status = U_ZERO_ERROR;
    m_dateCalendar->clear();
    m_dateCalendar->set(UCAL_EXTENDED_YEAR, int32_t(year));
    m_dateCalendar->set(UCAL_MONTH, month - 1);
    m_dateCalendar->set(UCAL_DATE, 1);
    const int32_t day = m_dateCalendar->get(UCAL_JULIAN_DAY, status);
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    return day;
}
