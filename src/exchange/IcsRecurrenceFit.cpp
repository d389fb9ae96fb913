/*
 * Compares two expansions of one repeating event over a half-open range of local Julian days: the
 * days DateCalculator yields and the days a bare RRULE yields. occurrences() walks the first,
 * ruleDays() steps through the second, and ruleFits() accepts only when both lists agree day for
 * day. fits() runs that comparison for timed events alone and decides all-day ones from the month
 * and day of their date. Local days come from LocalCalendar::current(), so an answer holds for the
 * zone in force at the call.
 */
#include "IcsRecurrenceFit.h"

#include "DateCalculator.h"
#include "GregorianDate.h"
#include "LocalCalendar.h"

#include <algorithm>
#include <optional>

namespace IcsRecurrenceFit {
namespace {

using Gregorian::kEpochJulianDay;
using Gregorian::kMSecsPerDay;

// The date `k` steps of `rule` after `base` by RFC 5545: a month or year
// without that day is skipped (no date), never pinned.
std::optional<qint64> ruleStep(const Gregorian::Date& base, EventRepeat rule, qint64 k)
{
    const qint64 baseDay = Gregorian::julianDay(base);
    switch (rule) {
    case EventRepeat::daily:
        return baseDay + k;
    case EventRepeat::weekly:
        return baseDay + 7 * k;
    case EventRepeat::monthly: {
        // Months are counted from zero here so that floorDiv carries into the year: a base in
        // November with k = 3 gives 13, which is one year on and month 13 - 12 + 1 = 2, February.
        const qint64 months = base.month - 1 + k;
        const qint64 year = base.year + Gregorian::floorDiv(months, 12);
        const int month = int(months - Gregorian::floorDiv(months, 12) * 12) + 1;
        if (base.day > Gregorian::daysInMonth(year, month)) {
            return std::nullopt;
        }
        return Gregorian::julianDay({year, month, base.day});
    }
    case EventRepeat::yearly:
        if (base.day > Gregorian::daysInMonth(base.year + k, base.month)) {
            return std::nullopt;
        }
        return Gregorian::julianDay({base.year + k, base.month, base.day});
    case EventRepeat::noRepeat:
        break;
    }
    // A one-time event has its own date at step 0 and no date at any other step.
    return k == 0 ? std::optional<qint64>(baseDay) : std::nullopt;
}

// A step count at or a little before the one that reaches `day`.
qint64 stepsBefore(const Gregorian::Date& base, EventRepeat rule, qint64 day)
{
    const Gregorian::Date target = Gregorian::fromJulianDay(day);
    qint64 steps = 0;
    switch (rule) {
    case EventRepeat::daily:
        steps = day - Gregorian::julianDay(base);
        break;
    case EventRepeat::weekly:
        steps = (day - Gregorian::julianDay(base)) / 7;
        break;
    case EventRepeat::monthly:
        // The day of the month is left out, which cannot overshoot: from 31 January to 1 March
        // this gives 2, and step 2 is 31 March, the first date on or after the target. Targets
        // before the base give a negative count, which the final max() raises to 0, so no step
        // lies before DTSTART.
        steps = (target.year - base.year) * 12 + (target.month - base.month);
        break;
    case EventRepeat::yearly:
        steps = target.year - base.year;
        break;
    case EventRepeat::noRepeat:
        break;
    }
    // A UTC time can fall on the local day before or after: one step back.
    return std::max<qint64>(0, steps - 2);
}

} // namespace

bool isAllDay(const Event& event)
{
    if (!event.date.isValid()) {
        return false;
    }
    // The test reads the wall clock of the current zone, so the same instant can be all-day in one
    // zone and timed in another.
    return LocalCalendar::current().wallMSecsOfDay(event.date.toMSecsSinceEpoch()) == 0;
}

// Asks for the first occurrence on or after a day, then asks again from the day after the answer.
// The result is therefore ascending with at most one instant per local day, and each pass moves
// forward, so the walk ends at toDay at the latest.
QList<qint64> occurrences(const Event& event, qint64 fromDay, qint64 toDay)
{
    QList<qint64> found;
    LocalCalendar& calendar = LocalCalendar::current();
    qint64 day = fromDay;
    while (day < toDay) {
        const QDateTime next = DateCalculator::occurrenceOnOrAfter(event, day);
        if (!next.isValid()) {
            break;
        }
        const qint64 msecs = next.toMSecsSinceEpoch();
        const qint64 nextDay = calendar.dayOf(msecs);
        // A one-time event before `day` answers its own date: the end.
        if (nextDay < day || nextDay >= toDay) {
            break;
        }
        found.append(msecs);
        day = nextDay + 1;
    }
    return found;
}

QList<qint64> ruleDays(const Event& event, qint64 fromDay, qint64 toDay)
{
    QList<qint64> days;
    if (!event.date.isValid()) {
        return days;
    }
    LocalCalendar& calendar = LocalCalendar::current();
    const qint64 start = event.date.toMSecsSinceEpoch();
    const bool allDay = isAllDay(event);
    // An all-day rule steps local dates; a timed one steps UTC dates and
    // keeps the UTC time, whatever the local day that becomes.
    const qint64 utcDay = Gregorian::floorDiv(start, kMSecsPerDay) + kEpochJulianDay;
    // floorDiv rounds down, so this is never negative, even before 1970: a start of -1 ms gives
    // the day before the epoch and a time of kMSecsPerDay - 1.
    const qint64 timeOfDay = start - (utcDay - kEpochJulianDay) * kMSecsPerDay;
    const Gregorian::Date base = Gregorian::fromJulianDay(allDay ? calendar.dayOf(start) : utcDay);
    const auto localDay = [&](qint64 stepDay) {
        return allDay ? stepDay
                      : calendar.dayOf((stepDay - kEpochJulianDay) * kMSecsPerDay + timeOfDay);
    };
    // One-time events must leave before the loop below: ruleStep() gives them no date after step
    // 0, so the loop would continue without ever reaching its break.
    if (event.repeatRule == EventRepeat::noRepeat) {
        const qint64 day = localDay(Gregorian::julianDay(base));
        if (day >= fromDay && day < toDay) {
            days.append(day);
        }
        return days;
    }
    // The loop has no bound on k. It ends because step days rise and a skipped date comes round
    // again, a 31st within two months and a 29 February within eight years, until one reaches
    // toDay.
    for (qint64 k = stepsBefore(base, event.repeatRule, fromDay);; ++k) {
        const auto stepDay = ruleStep(base, event.repeatRule, k);
        if (!stepDay) {
            continue; // a skipped month or year; the next one exists
        }
        const qint64 day = localDay(*stepDay);
        if (day >= toDay) {
            break;
        }
        // stepsBefore() starts early on purpose, so the first steps may still lie before the range
        // and are dropped here.
        if (day >= fromDay) {
            days.append(day);
        }
    }
    return days;
}

// Compares local days, not times. With a winter offset of one hour and a summer offset of two, an
// event at 09:00 shows at 10:00 in summer by the rule and still fits, while one at 23:30 moves to
// 00:30 on the next day and does not.
bool ruleFits(const Event& event, qint64 fromDay, qint64 toDay)
{
    LocalCalendar& calendar = LocalCalendar::current();
    const QList<qint64> kestrum = occurrences(event, fromDay, toDay);
    const QList<qint64> rule = ruleDays(event, fromDay, toDay);
    // Equal sizes make the shared index below valid; both lists ascend, so comparing by position
    // is enough.
    if (kestrum.size() != rule.size()) {
        return false;
    }
    for (qsizetype i = 0; i < rule.size(); ++i) {
        if (calendar.dayOf(kestrum[i]) != rule[i]) {
            return false;
        }
    }
    return true;
}

bool fits(const Event& event, qint64 fromDay)
{
    if (!isAllDay(event)) {
        const Gregorian::Date from = Gregorian::fromJulianDay(fromDay);
        // Day 1 exists in every month, so the end is a real date even when fromDay is 29 February
        // 2096 and four years on is 2100, which has no such day.
        return ruleFits(event, fromDay, Gregorian::julianDay({from.year + 4, from.month, 1}));
    }
    const Gregorian::Date date =
        Gregorian::fromJulianDay(LocalCalendar::current().dayOf(event.date.toMSecsSinceEpoch()));
    switch (event.repeatRule) {
    case EventRepeat::monthly:
        // Every month has a 28th, so up to there skipping and pinning cannot differ.
        return date.day <= 28;
    case EventRepeat::yearly:
        return !(date.month == 2 && date.day == 29);
    case EventRepeat::daily:
    case EventRepeat::weekly:
    case EventRepeat::noRepeat:
        break;
    }
    return true;
}

} // namespace IcsRecurrenceFit
