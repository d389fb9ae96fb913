// What an import costs beyond the parse it cannot avoid: a 10,000-event
// calendar read into events, next to libical's own parse of the same bytes
// in the same run (the goal: within three times). And the export of 10,000
// events, which lists the panel's own days where no RRULE fits.
#include "Clock.h"
#include "IcsExport.h"
#include "IcsImport.h"

#include <benchmark/benchmark.h>
#include <libical/ical.h>

namespace {

// Generates one calendar text in memory and times two readers on it, libical's parser and the
// importer, then times the exporter on a separately generated event list. Input is prepared before
// each timed loop, so making it is not measured. Both readers report items and bytes from the same
// totals, which makes their rates directly comparable. The importer and the exporter work under
// the zone, locale and time that setUp() puts into the shared Clock, so both call it first.
constexpr int kEvents = 10000;

// Set by hand so that the workload does not change with the machine's zone or the day of the run.
// 08:00 UTC is 09:00 in Berlin on this date.
void setUp()
{
    Clock::setTimeZone("Europe/Berlin");
    Clock::setLocale("en_US");
    Clock::setNow(QDateTime(QDate(2026, 12, 14), QTime(8, 0), Qt::UTC));
}

// A desktop calendar's mix: all-day birthdays with an alarm, zoned weekly
// meetings, one-time UTC events, and richer rules that are simplified.
QByteArray sampleCalendar()
{
    QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Bench//Bench//EN\r\n"
                      "BEGIN:VTIMEZONE\r\nTZID:Europe/Berlin\r\n"
                      "BEGIN:DAYLIGHT\r\nTZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\n"
                      "DTSTART:19700329T020000\r\nRRULE:FREQ=YEARLY;BYDAY=-1SU;BYMONTH=3\r\n"
                      "END:DAYLIGHT\r\nBEGIN:STANDARD\r\nTZOFFSETFROM:+0200\r\n"
                      "TZOFFSETTO:+0100\r\nDTSTART:19701025T030000\r\n"
                      "RRULE:FREQ=YEARLY;BYDAY=-1SU;BYMONTH=10\r\nEND:STANDARD\r\n"
                      "END:VTIMEZONE\r\n";
    for (int i = 0; i < kEvents; ++i) {
        const QByteArray n = QByteArray::number(i);
        // Days stop at 28 so that every month has them. For i = 4 the parts are day 05, month 05
        // and year 1964, and case 0 writes 19640505.
        const QByteArray day = QByteArray::number(1 + i % 28).rightJustified(2, '0');
        const QByteArray month = QByteArray::number(1 + i % 12).rightJustified(2, '0');
        const QByteArray year = QByteArray::number(1960 + i % 70);
        // Commas are escaped in iCalendar text, so each summary also gives the readers an escape
        // to undo.
        text += "BEGIN:VEVENT\r\nUID:bench-" + n +
                "@example.org\r\nDTSTAMP:20260101T000000Z\r\n"
                "CREATED:20250101T120000Z\r\nSUMMARY:Event number " +
                n + "\\, with a comma\r\n";
        // Gives 2,500 events of each kind. As 4 divides 12, a kind meets just three months: case 0
        // lands in January, May and September.
        switch (i % 4) {
        case 0:
            // The trigger counts back from the midnight that starts the day, so the alarm falls at
            // 09:00 on the day before.
            text += "DTSTART;VALUE=DATE:" + year + month + day +
                    "\r\nRRULE:FREQ=YEARLY\r\n"
                    "BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT15H\r\n"
                    "DESCRIPTION:Reminder\r\nEND:VALARM\r\n";
            break;
        case 1:
            text += "DTSTART;TZID=Europe/Berlin:2024" + month + day +
                    "T093000\r\n"
                    "DTEND;TZID=Europe/Berlin:2024" +
                    month + day +
                    "T100000\r\n"
                    "RRULE:FREQ=WEEKLY\r\n";
            break;
        case 2:
            text += "DTSTART:2027" + month + day + "T170000Z\r\n";
            break;
        default:
            text += "DTSTART;TZID=Europe/Berlin:2025" + month + day +
                    "T183000\r\n"
                    "RRULE:FREQ=WEEKLY;BYDAY=TU,TH\r\n";
            break;
        }
        text += "END:VEVENT\r\n";
    }
    return text + "END:VCALENDAR\r\n";
}

void BM_LibicalParse(benchmark::State& state)
{
    const QByteArray bytes = sampleCalendar();
    for (auto _ : state) {
        icalcomponent* root = icalparser_parse_string(bytes.constData());
        benchmark::DoNotOptimize(root);
        // The caller owns the parsed tree. Freeing it is part of the measured time, as is
        // destroying the result in BM_ImportCalendar.
        icalcomponent_free(root);
    }
    state.SetItemsProcessed(state.iterations() * kEvents);
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void BM_ImportCalendar(benchmark::State& state)
{
    setUp();
    const QByteArray bytes = sampleCalendar();
    for (auto _ : state) {
        const ImportResult result = IcsImport::read(bytes);
        // An import that dropped events would do less work and look faster than it is, so a wrong
        // count marks the benchmark as failed.
        if (result.events.size() != kEvents) {
            state.SkipWithError("the import lost events");
        }
        benchmark::DoNotOptimize(result);
    }
    state.SetItemsProcessed(state.iterations() * kEvents);
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void BM_ExportCalendar(benchmark::State& state)
{
    setUp();
    QList<Event> events;
    const qint64 day = 86400000;
    const qint64 now = Clock::nowMSecs();
    for (int i = 0; i < kEvents; ++i) {
        // Every rule on days up to the 31st, half at midnight, half at 18:30.
        const qint64 offset = (qint64(i) * 7919 % 5475 - 4380) * day;
        // Cuts now to midnight UTC, shifts it by whole days, then goes back an hour to 23:00 UTC,
        // which is midnight in Berlin in winter time. Odd events add 18.5 hours and start at
        // 18:30. For i = 1 the day offset is 2444 - 4380 = -1936.
        const qint64 start = now - now % day + offset - 3600000 + (i % 2) * 66600000;
        Event event = makeEvent(QStringLiteral("event %1").arg(i),
                                QDateTime::fromMSecsSinceEpoch(start, Qt::UTC));
        event.repeatRule = EnumCases<EventRepeat>::all[std::size_t(i) % 5];
        // Dividing by 5 first moves the reminder on once per round of rules, so 20 events in a row
        // cover every pairing of the two cycles.
        event.reminder = EnumCases<EventReminder>::all[std::size_t(i / 5) % 4];
        events.append(event);
    }
    qint64 bytes = 0;
    for (auto _ : state) {
        const QByteArray text = IcsExport::encode(events, Clock::now());
        bytes = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.SetItemsProcessed(state.iterations() * kEvents);
    // The size of the last encoded text, a plain figure rather than a rate.
    state.counters["file_bytes"] = double(bytes);
}

} // namespace

BENCHMARK(BM_LibicalParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportCalendar)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportCalendar)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
