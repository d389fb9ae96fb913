// What the list pays per row: the next occurrence of an event and its count
// in the event's unit, for a mix of repeating and one-off events. One
// iteration handles one event, so the reported time is per call pair. Then
// what the zone rules from the system's files cost against ICU's own.
#include "AbbreviatedDate.h"
#include "Clock.h"
#include "DateCalculator.h"
#include "Event.h"
#include "LocalCalendar.h"
#include "SystemTimeZone.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <unicode/calendar.h>
#include <unicode/timezone.h>
#include <vector>

namespace {

std::vector<Event> sampleEvents()
{
    // Dates from twelve years back to three years ahead, at varied times of
    // day, cycling through every rule and unit.
    std::vector<Event> events;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const qint64 day = 86400000;
    for (int i = 0; i < 512; ++i) {
        const qint64 offset = (qint64(i) * 7919 % 5475 - 4380) * day + (i * 3607 % 86400) * 1000;
        Event event = makeEvent(QStringLiteral("event %1").arg(i),
                                QDateTime::fromMSecsSinceEpoch(now + offset, Qt::UTC));
        event.repeatRule = EnumCases<EventRepeat>::all[std::size_t(i) % 5];
        event.unit = EnumCases<EventUnit>::all[std::size_t(i / 5) % 4];
        events.push_back(event);
    }
    return events;
}

void setUp(bool fastPath)
{
    Clock::resetNow();
    Clock::setTimeZone("Europe/Berlin");
    Clock::setLocale("en_US");
    LocalCalendar::setFastPathEnabled(fastPath);
}

void rowsWith(benchmark::State& state, bool fastPath)
{
    setUp(fastPath);
    const std::vector<Event> events = sampleEvents();
    std::size_t i = 0;
    for (auto _ : state) {
        const Event& event = events[i++ % events.size()];
        const QDateTime next = event.nextOccurrence();
        benchmark::DoNotOptimize(DateCalculator::remaining(next, event.unit));
    }
    LocalCalendar::setFastPathEnabled(true);
}

void BM_NextOccurrenceAndRemaining(benchmark::State& state)
{
    rowsWith(state, true);
}
BENCHMARK(BM_NextOccurrenceAndRemaining);

// The same with month and year arithmetic through icu::Calendar, as for a
// non-Gregorian user calendar.
void BM_NextOccurrenceAndRemaining_IcuMonths(benchmark::State& state)
{
    rowsWith(state, false);
}
BENCHMARK(BM_NextOccurrenceAndRemaining_IcuMonths);

// For comparison: the straightforward use of icu::Calendar (start of day by
// setting fields, fieldDifference, add) with one cached calendar.
void BM_NextOccurrenceAndRemaining_PlainIcu(benchmark::State& state)
{
    setUp(true);
    const std::vector<Event> events = sampleEvents();
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Calendar> calendar(icu::Calendar::createInstance(
        icu::TimeZone::createDefault(), icu::Locale::getDefault(), status));
    const auto startOfDay = [&](double when) {
        calendar->setTime(when, status);
        calendar->set(UCAL_HOUR_OF_DAY, 0);
        calendar->set(UCAL_MINUTE, 0);
        calendar->set(UCAL_SECOND, 0);
        calendar->set(UCAL_MILLISECOND, 0);
        return calendar->getTime(status);
    };
    const UCalendarDateFields steps[] = {UCAL_DATE, UCAL_DATE, UCAL_WEEK_OF_YEAR, UCAL_MONTH,
                                         UCAL_YEAR};
    const UCalendarDateFields units[] = {UCAL_DATE, UCAL_WEEK_OF_YEAR, UCAL_MONTH, UCAL_YEAR};
    std::size_t i = 0;
    for (auto _ : state) {
        const Event& event = events[i++ % events.size()];
        const double today = startOfDay(double(Clock::nowMSecs()));
        double next = double(event.date.toMSecsSinceEpoch());
        if (event.repeatRule != EventRepeat::noRepeat && startOfDay(next) < today) {
            const UCalendarDateFields step = steps[int(event.repeatRule)];
            calendar->setTime(startOfDay(next), status);
            const int32_t n = calendar->fieldDifference(today, step, status);
            calendar->setTime(next, status);
            calendar->add(step, n, status);
            while (startOfDay(calendar->getTime(status)) < today) {
                calendar->add(step, 1, status);
            }
            next = calendar->getTime(status);
        }
        const double target = startOfDay(next);
        calendar->setTime(today, status);
        benchmark::DoNotOptimize(calendar->fieldDifference(target, units[int(event.unit)], status));
    }
}
BENCHMARK(BM_NextOccurrenceAndRemaining_PlainIcu);

void BM_DaysRemaining(benchmark::State& state)
{
    setUp(true);
    const std::vector<Event> events = sampleEvents();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(DateCalculator::daysRemaining(events[i++ % events.size()].date));
    }
}
BENCHMARK(BM_DaysRemaining);

void BM_TimeProgressCached(benchmark::State& state)
{
    setUp(true);
    std::size_t i = 0;
    for (auto _ : state) {
        const auto period = EnumCases<TimeProgressPeriod>::all[i++ % 5];
        benchmark::DoNotOptimize(DateCalculator::timeProgress(period));
    }
}
BENCHMARK(BM_TimeProgressCached);

void BM_CalculateTimeProgress(benchmark::State& state)
{
    setUp(true);
    std::size_t i = 0;
    for (auto _ : state) {
        const auto period = EnumCases<TimeProgressPeriod>::all[i++ % 5];
        benchmark::DoNotOptimize(DateCalculator::calculateTimeProgress(period));
    }
}
BENCHMARK(BM_CalculateTimeProgress);

// A zone or locale change rebuilds the cached calendar on the next call.
void BM_ZoneChangeThenCount(benchmark::State& state)
{
    setUp(true);
    const QDateTime target = QDateTime::currentDateTimeUtc().addDays(40);
    bool flip = false;
    for (auto _ : state) {
        Clock::setTimeZone((flip = !flip) ? "Europe/Berlin" : "America/New_York");
        benchmark::DoNotOptimize(DateCalculator::daysRemaining(target));
    }
}
BENCHMARK(BM_ZoneChangeThenCount);

// Building a zone from the system's files (what a zone switch pays on top of
// the calendar rebuild); repeated switches reuse the built zone.
void BM_SystemZoneBuild(benchmark::State& state)
{
    for (auto _ : state) {
        std::unique_ptr<icu::TimeZone> zone = SystemTimeZone::create("Europe/Berlin");
        benchmark::DoNotOptimize(zone.get());
    }
}
BENCHMARK(BM_SystemZoneBuild);

// The places where ICU itself reads the zone: the date text of a row, and
// local fields from icu::Calendar (non-Gregorian calendars, fallbacks). The
// argument picks the zone's rules: 0 ICU's built-in copy, 1 the system's.
std::unique_ptr<icu::TimeZone> benchZone(const benchmark::State& state)
{
    if (state.range(0) == 1) {
        return SystemTimeZone::create("Europe/Berlin");
    }
    return std::unique_ptr<icu::TimeZone>(
        icu::TimeZone::createTimeZone(icu::UnicodeString(u"Europe/Berlin")));
}

void BM_FormatDate(benchmark::State& state)
{
    setUp(true);
    icu::TimeZone::adoptDefault(benchZone(state).release());
    const std::vector<Event> events = sampleEvents();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(AbbreviatedDate::format(events[i++ % events.size()].date));
    }
}
BENCHMARK(BM_FormatDate)->Arg(0)->Arg(1);

void BM_IcuCalendarFields(benchmark::State& state)
{
    setUp(true);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Calendar> calendar(
        icu::Calendar::createInstance(benchZone(state).release(), icu::Locale::getUS(), status));
    const std::vector<Event> events = sampleEvents();
    std::size_t i = 0;
    for (auto _ : state) {
        calendar->setTime(UDate(events[i++ % events.size()].date.toMSecsSinceEpoch()), status);
        benchmark::DoNotOptimize(calendar->get(UCAL_DATE, status));
    }
}
BENCHMARK(BM_IcuCalendarFields)->Arg(0)->Arg(1);

// A calendar in the zone is created once per zone or locale change; ICU
// clones the zone for it.
void BM_ZoneClone(benchmark::State& state)
{
    const std::unique_ptr<icu::TimeZone> zone = benchZone(state);
    for (auto _ : state) {
        std::unique_ptr<icu::TimeZone> copy(zone->clone());
        benchmark::DoNotOptimize(copy.get());
    }
}
BENCHMARK(BM_ZoneClone)->Arg(0)->Arg(1);

} // namespace

BENCHMARK_MAIN();
