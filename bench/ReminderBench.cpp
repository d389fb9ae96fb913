// What a reminder check costs against what the list already pays: the due
// reminders of 10,000 events next to their 10,000 next occurrences, in the
// same run. And how often the app wakes for reminders: the checks a timer
// makes over ten minutes of fake time, reported as a counter.
#include "Clock.h"
#include "DateCalculator.h"
#include "Event.h"
#include "ReminderSchedule.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kEvents = 10000;
constexpr int kRemindAt = 9 * 60;

QList<Event> sampleEvents()
{
    // Dates from twelve years back to three years ahead, every rule, every
    // reminder choice.
    QList<Event> events;
    const qint64 now = Clock::nowMSecs();
    const qint64 day = 86400000;
    for (int i = 0; i < kEvents; ++i) {
        const qint64 offset = (qint64(i) * 7919 % 5475 - 4380) * day + (i * 3607 % 86400) * 1000;
        Event event = makeEvent(QStringLiteral("event %1").arg(i),
                                QDateTime::fromMSecsSinceEpoch(now + offset, Qt::UTC));
        event.repeatRule = EnumCases<EventRepeat>::all[std::size_t(i) % 5];
        event.reminder = EnumCases<EventReminder>::all[std::size_t(i / 5) % 4];
        events.append(event);
    }
    return events;
}

void setUp()
{
    Clock::setTimeZone("Europe/Berlin");
    Clock::setLocale("en_US");
    Clock::setNow(QDateTime(QDate(2026, 12, 14), QTime(8, 0), Qt::UTC));
}

void BM_NextOccurrences(benchmark::State& state)
{
    setUp();
    const QList<Event> events = sampleEvents();
    for (auto _ : state) {
        for (const Event& event : events) {
            benchmark::DoNotOptimize(DateCalculator::nextOccurrence(event));
        }
    }
    state.SetItemsProcessed(state.iterations() * kEvents);
}

void BM_DueReminders(benchmark::State& state)
{
    setUp();
    const QList<Event> events = sampleEvents();
    const qint64 now = Clock::nowMSecs();
    // A check a minute after the last one, as the timer makes them.
    const qint64 last = ReminderSchedule::wallStamp(now - 60 * 1000);
    for (auto _ : state) {
        benchmark::DoNotOptimize(ReminderSchedule::due(events, kRemindAt, last, now, {}));
    }
    state.SetItemsProcessed(state.iterations() * kEvents);
}

// Ten minutes of fake time, 08:55 to 09:05, followed as the app's timer
// follows them: each check sets the next wait. "wakeups" is the number of
// checks; at most one a minute plus the due moment itself.
void BM_TimerWakeupsInTenMinutes(benchmark::State& state)
{
    setUp();
    const QList<Event> events = sampleEvents();
    const qint64 start = QDateTime(QDate(2026, 12, 14), QTime(7, 55), Qt::UTC).toMSecsSinceEpoch();
    qint64 wakeups = 0;
    for (auto _ : state) {
        wakeups = 0;
        for (qint64 now = start; now < start + 10 * 60 * 1000;) {
            now += ReminderSchedule::waitAfter(events, kRemindAt, now);
            ++wakeups;
        }
    }
    state.counters["wakeups"] = double(wakeups);
}

} // namespace

BENCHMARK(BM_NextOccurrences)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DueReminders)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TimerWakeupsInTenMinutes)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
