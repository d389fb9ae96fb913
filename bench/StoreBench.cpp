// What the store's hot paths cost, each next to the work it cannot avoid:
// - sortedListItems over 10,000 date events (a third repeating), against
//   working out each event's next occurrence and day count once
//   ("vs_day_counts": the date orders should stay under 1.5);
// - one add() on a 1,000-event store (encode and atomic write), against
//   writing the same bytes with QSaveFile alone ("vs_plain_write").
#include "BenchClocks.h"
#include "Clock.h"
#include "DateCalculator.h"
#include "EventJson.h"
#include "EventStore.h"

#include <array>
#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QSaveFile>
#include <QTemporaryDir>

namespace {

// Dates spread two years either side of today; every third event repeats.
QList<Event> makeEvents(int count)
{
    constexpr std::array rules{EventRepeat::daily, EventRepeat::weekly, EventRepeat::monthly,
                               EventRepeat::yearly};
    const QDateTime today = Clock::now();
    QList<Event> events;
    events.reserve(count);
    for (int i = 0; i < count; ++i) {
        Event event = makeEvent(QStringLiteral("Event %1").arg(i),
                                today.addDays((i * 7919) % 1461 - 730).addSecs(i % 86400));
        event.manualSortOrder = (i * 104729) % count;
        if (i % 3 == 0) {
            event.repeatRule = rules[static_cast<size_t>(i / 3) % rules.size()];
            event.date = event.date.addYears(-3); // make the repeat do some work
        }
        events.append(event);
    }
    return events;
}

qint64 dayCounts(const QList<Event>& events)
{
    qint64 sum = 0;
    for (const Event& event : events) {
        sum += DateCalculator::daysRemaining(event.nextOccurrence());
    }
    return sum;
}

// sortedListItems in one order, timed against one pass of day counts over
// the same events in the same iteration, so both see the same machine.
void BM_SortedListItems(benchmark::State& state)
{
    const auto order = static_cast<SortOrder>(state.range(0));
    QTemporaryDir home;
    EventStore store(nullptr, home.path());
    store.setEvents(makeEvents(10000));
    store.setSortOrder(order);
    store.toggleProgress(TimeProgressPeriod::year);
    store.toggleProgress(TimeProgressPeriod::week);
    state.SetLabel(rawValue(order).toStdString());

    double sortTime = 0;
    double countTime = 0;
    for (auto _ : state) {
        const double start = cpuSeconds();
        benchmark::DoNotOptimize(store.sortedListItems());
        const double sorted = cpuSeconds();
        benchmark::DoNotOptimize(dayCounts(store.events()));
        const double counted = cpuSeconds();
        sortTime += sorted - start;
        countTime += counted - sorted;
        state.SetIterationTime(sorted - start);
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["day_counts_ms"] = countTime / n * 1e3;
    state.counters["vs_day_counts"] = sortTime / countTime;
}

bool plainWrite(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

// One add() on a 1,000-event store, timed against writing the same bytes
// with QSaveFile alone in the same iteration (wall time: the disk counts).
void BM_AddOneOfThousand(benchmark::State& state)
{
    QTemporaryDir home;
    EventStore store(nullptr, home.path());
    const QList<Event> base = makeEvents(1000);
    const Event added = makeEvent(QStringLiteral("Added"), Clock::now().addDays(3));
    store.setEvents(base);
    store.add(added);
    const QByteArray bytes = EventJson::encode(store.events());
    const QString plainPath = home.filePath(QStringLiteral("plain.json"));
    state.counters["file_kB"] = static_cast<double>(bytes.size()) / 1024.0;

    double addTime = 0;
    double plainTime = 0;
    for (auto _ : state) {
        store.setEvents(base);
        QCoreApplication::processEvents();
        const double start = wallSeconds();
        store.add(added);
        const double stored = wallSeconds();
        if (!plainWrite(plainPath, bytes)) {
            state.SkipWithError("write failed");
            break;
        }
        const double written = wallSeconds();
        addTime += stored - start;
        plainTime += written - stored;
        state.SetIterationTime(stored - start);
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["plain_write_ms"] = plainTime / n * 1e3;
    state.counters["vs_plain_write"] = addTime / plainTime;
}

} // namespace

BENCHMARK(BM_SortedListItems)
    ->Arg(static_cast<int>(SortOrder::manual))
    ->Arg(static_cast<int>(SortOrder::earliestFirst))
    ->Arg(static_cast<int>(SortOrder::latestFirst))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddOneOfThousand)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Clock::setTimeZone("Europe/Berlin");
    Clock::setLocale("en_US");
    Clock::setNow(QDateTime(QDate(2026, 6, 15), QTime(10, 0), Qt::UTC));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
