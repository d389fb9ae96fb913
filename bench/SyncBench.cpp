// What keeping two computers' lists in step costs, each next to the work it
// cannot avoid:
// - merging two 10,000-event lists against a 10,000-event base, against
//   decoding the three files it takes in ("vs_decode": the goal is 2 or
//   less);
// - the stamp check the app makes every 30 s and at each opening of the
//   panel, against one bare stat() of the event file ("vs_stat").
#include "BenchClocks.h"
#include "Clock.h"
#include "EventJson.h"
#include "EventMerge.h"
#include "EventStore.h"

#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <sys/stat.h>

namespace {

QList<Event> makeEvents(int count, int from = 0)
{
    const QDateTime today = Clock::now();
    QList<Event> events;
    events.reserve(count);
    for (int i = from; i < from + count; ++i) {
        Event event = makeEvent(QStringLiteral("Event %1").arg(i),
                                today.addDays((i * 7919) % 1461 - 730).addSecs(i % 86400));
        event.manualSortOrder = i;
        events.append(event);
    }
    return events;
}

// One side's work since the base: every 20th event renamed, every 50th
// deleted, 200 added, the first 100 moved to the end (`offset` makes the
// two sides touch different events, with some overlap).
QList<Event> edited(const QList<Event>& base, int offset, const QString& tag)
{
    QList<Event> events;
    events.reserve(base.size() + 200);
    for (qsizetype i = 0; i < base.size(); ++i) {
        Event event = base.at(i);
        if ((i + offset) % 50 == 0) {
            continue;
        }
        if ((i + offset) % 20 == 0) {
            event.name += tag;
        }
        if (i < 100) {
            event.manualSortOrder += base.size();
        }
        events.append(event);
    }
    events.append(makeEvents(200, int(base.size()) + offset * 1000));
    return events;
}

void BM_MergeTenThousand(benchmark::State& state)
{
    const QList<Event> base = makeEvents(10000);
    const QByteArray baseBytes = EventJson::encode(base);
    const QByteArray oursBytes = EventJson::encode(edited(base, 0, QStringLiteral(" here")));
    const QByteArray theirsBytes = EventJson::encode(edited(base, 7, QStringLiteral(" there")));
    const QDateTime now = Clock::now();
    state.counters["files_kB"] =
        static_cast<double>(baseBytes.size() + oursBytes.size() + theirsBytes.size()) / 1024.0;

    double mergeTime = 0;
    double decodeTime = 0;
    for (auto _ : state) {
        const double start = cpuSeconds();
        const auto b = EventJson::decode(baseBytes, now);
        const auto o = EventJson::decode(oursBytes, now);
        const auto t = EventJson::decode(theirsBytes, now);
        const double decoded = cpuSeconds();
        const EventMerge::Result result =
            EventMerge::merge(b.events, {o.events, now.addSecs(-60)}, {t.events, now});
        const double merged = cpuSeconds();
        benchmark::DoNotOptimize(result.events.size());
        decodeTime += decoded - start;
        mergeTime += merged - decoded;
        state.SetIterationTime(merged - decoded);
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["decode_ms"] = decodeTime / n * 1e3;
    state.counters["vs_decode"] = mergeTime / decodeTime;
}

// The check the app makes on its own: the store in the sync folder with a
// 1,000-event file, nothing changed (the usual case: one stat, no reload).
void BM_StampCheck(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString home = QDir(dir.path()).filePath(QStringLiteral("home"));
    const QString sync = QDir(dir.path()).filePath(QStringLiteral("Sync"));
    QDir().mkpath(home);
    QDir().mkpath(sync);
    const QString file = QDir(sync).filePath(QStringLiteral("events.json"));
    if (QFile out(file);
        !out.open(QIODevice::WriteOnly) || out.write(EventJson::encode(makeEvents(1000))) <= 0) {
        state.SkipWithError("cannot write the event file");
        return;
    }
    QSettings settings(QDir(dir.path()).filePath(QStringLiteral("settings.ini")),
                       QSettings::IniFormat);
    settings.setValue("storageMethod", "iCloud");
    settings.setValue("syncFolder", sync);
    EventStore store(&settings, home);
    const QByteArray path = QFile::encodeName(file);

    double checkTime = 0;
    double statTime = 0;
    for (auto _ : state) {
        const double start = wallSeconds();
        store.checkFile();
        const double checked = wallSeconds();
        struct stat info
        {
        };
        benchmark::DoNotOptimize(::stat(path.constData(), &info));
        const double statted = wallSeconds();
        checkTime += checked - start;
        statTime += statted - checked;
        state.SetIterationTime(checked - start);
    }
    if (store.isReloadPending()) {
        state.SkipWithError("a check of an unchanged file asked for a reload");
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["stat_us"] = statTime / n * 1e6;
    state.counters["vs_stat"] = checkTime / statTime;
}

} // namespace

BENCHMARK(BM_MergeTenThousand)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StampCheck)->UseManualTime()->Unit(benchmark::kMicrosecond);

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
