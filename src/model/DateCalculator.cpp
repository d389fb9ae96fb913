#include "DateCalculator.h"

#include "Clock.h"
#include "GregorianDate.h"
#include "LocalCalendar.h"

#include <array>
#include <optional>

namespace DateCalculator {
namespace {

using Unit = LocalCalendar::Unit;

// Instants beyond this (about 270,000 years from 1970) are outside what the
// calendar can form; they count as missing values.
constexpr qint64 kMaxMSecs = 8640000000000000;
// The first guess lands next to today, so settling it takes a step or two;
// the bound only protects against a calendar that stops moving.
constexpr int kMaxCatchUpSteps = 1000;

std::optional<qint64> instantOf(const QDateTime& moment)
{
    if (!moment.isValid()) {
        return std::nullopt;
    }
    const qint64 msecs = moment.toMSecsSinceEpoch();
    if (msecs < -kMaxMSecs || msecs > kMaxMSecs) {
        return std::nullopt;
    }
    return msecs;
}

Unit unitOf(EventUnit unit)
{
    switch (unit) {
    case EventUnit::day:
        return Unit::day;
    case EventUnit::week:
        return Unit::week;
    case EventUnit::month:
        return Unit::month;
    case EventUnit::year:
        return Unit::year;
    }
    return Unit::day;
}

std::optional<Unit> stepOf(EventRepeat rule)
{
    switch (rule) {
    case EventRepeat::noRepeat:
        return std::nullopt;
    case EventRepeat::daily:
        return Unit::day;
    case EventRepeat::weekly:
        return Unit::week;
    case EventRepeat::monthly:
        return Unit::month;
    case EventRepeat::yearly:
        return Unit::year;
    }
    return std::nullopt;
}

struct ProgressEntry
{
    bool filled = false;
    double value = 0;
    double cacheTime = 0;   // seconds since the epoch
    quint64 generation = 0; // Clock::generation() when computed
};

// One entry per period. The rows ask for every shown period on each redraw;
// the entry spares the calendar work for a second (day) or a minute.
// Calendar work runs on the main thread only, so no lock is needed.
thread_local std::array<ProgressEntry, EnumCases<TimeProgressPeriod>::all.size()> progressCache;

double lifetimeSeconds(TimeProgressPeriod period)
{
    return period == TimeProgressPeriod::day ? 1.0 : 60.0;
}

// Whole days of the quarter that have passed, and its length in days.
std::optional<PeriodInfo> quarterDays(LocalCalendar& calendar, qint64 today)
{
    const auto facts = calendar.facts(today);
    if (!facts) {
        return std::nullopt;
    }
    const int firstMonth = (facts->month - 1) / 3 * 3 + 1;
    const auto start = calendar.firstOfMonth(facts->year, firstMonth);
    const auto next = calendar.firstOfMonth(facts->year, firstMonth + 3);
    if (!start || !next) {
        return std::nullopt;
    }
    const auto elapsed = calendar.difference(*start, today, Unit::day);
    const auto total = calendar.difference(*start, *next, Unit::day);
    return PeriodInfo{elapsed.value_or(0), total.value_or(90)};
}

} // namespace

qint64 daysRemaining(const QDateTime& until)
{
    return remaining(until, EventUnit::day);
}

qint64 remaining(const QDateTime& until, EventUnit unit)
{
    const auto target = instantOf(until);
    if (!target) {
        return 0;
    }
    LocalCalendar& calendar = LocalCalendar::current();
    return calendar.difference(calendar.today(), calendar.dayOf(*target), unitOf(unit)).value_or(0);
}

QDateTime nextOccurrence(const Event& event)
{
    return occurrenceOnOrAfter(event, LocalCalendar::current().today());
}

QDateTime occurrenceOnOrAfter(const Event& event, qint64 today)
{
    const auto step = stepOf(event.repeatRule);
    const auto date = instantOf(event.date);
    if (!step || !date) {
        return event.date;
    }
    LocalCalendar& calendar = LocalCalendar::current();
    const qint64 dateDay = calendar.dayOf(*date);
    if (dateDay >= today) {
        return event.date;
    }
    // Occurrence k is always the event's own date plus k steps, never the
    // previous occurrence plus one: a date on the 31st comes back on the 31st
    // after a short month, and a wall time moved out of a skipped hour moves
    // for that one occurrence only. The difference lands on or just before
    // today; the loops only settle the last step or two.
    qint64 steps = std::max<qint64>(0, calendar.difference(dateDay, today, *step).value_or(0));
    auto occurrence = [&](qint64 k) { return calendar.add(*date, *step, k); };
    std::optional<qint64> candidate = occurrence(steps);
    for (int guard = 0; guard < kMaxCatchUpSteps && candidate && calendar.dayOf(*candidate) < today;
         ++guard) {
        candidate = occurrence(++steps);
    }
    for (int guard = 0; guard < kMaxCatchUpSteps && steps > 0; ++guard) {
        const auto earlier = occurrence(steps - 1);
        if (!earlier || calendar.dayOf(*earlier) < today) {
            break;
        }
        candidate = earlier;
        --steps;
    }
    if (!candidate) {
        return event.date;
    }
    return QDateTime::fromMSecsSinceEpoch(*candidate, Qt::UTC);
}

double timeProgress(TimeProgressPeriod period)
{
    const double now = double(Clock::nowMSecs()) / 1000.0;
    const quint64 generation = Clock::generation();
    ProgressEntry& entry = progressCache[std::size_t(period)];
    // An entry from the future means the clock was set back: it is stale,
    // or the ring would stand still until the clock caught up with it. A
    // new zone or locale moves the local time at once, so it is stale too.
    const double age = now - entry.cacheTime;
    if (entry.filled && entry.generation == generation && age >= 0 &&
        age < lifetimeSeconds(period)) {
        return entry.value;
    }
    entry = {true, calculateTimeProgress(period), now, generation};
    return entry.value;
}

double calculateTimeProgress(TimeProgressPeriod period)
{
    if (period == TimeProgressPeriod::day) {
        // Wall-clock seconds against a fixed day length, also on the days
        // when the clocks change.
        const qint64 seconds = LocalCalendar::current().wallMSecsOfDay(Clock::nowMSecs()) / 1000;
        return double(seconds) / 86400.0;
    }
    const PeriodInfo info = periodInfo(period);
    return info.total > 0 ? double(info.elapsed) / double(info.total) : 0.0;
}

PeriodInfo periodInfo(TimeProgressPeriod period)
{
    LocalCalendar& calendar = LocalCalendar::current();
    const qint64 today = calendar.today();
    switch (period) {
    case TimeProgressPeriod::year: {
        const auto facts = calendar.facts(today);
        return facts ? PeriodInfo{facts->dayOfYear, facts->daysInYear} : PeriodInfo{1, 365};
    }
    case TimeProgressPeriod::quarter:
        return quarterDays(calendar, today).value_or(PeriodInfo{0, 90});
    case TimeProgressPeriod::month: {
        const auto facts = calendar.facts(today);
        return facts ? PeriodInfo{facts->dayOfMonth, facts->daysInMonth} : PeriodInfo{1, 30};
    }
    case TimeProgressPeriod::week:
        // Monday to Sunday, whatever the locale's first day of the week.
        return {Gregorian::isoWeekday(today), 7};
    case TimeProgressPeriod::day:
        return {calendar.wallMSecsOfDay(Clock::nowMSecs()) / 60000, 1440};
    }
    return {};
}

void clearProgressCache()
{
    progressCache = {};
}

} // namespace DateCalculator
