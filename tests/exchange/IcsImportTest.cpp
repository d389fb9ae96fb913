#include "IcsImport.h"

#include "CalendarTestSupport.h"
#include "Clock.h"

#include <QFile>
#include <QTest>

using namespace CalendarTestSupport;

// A calendar as a desktop calendar program exports it: zones, an all-day
// birthday series, plain and richer rules, alarms, a moved occurrence.
class IcsImportTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { reset(); }

    void desktopCalendar();
    void addsOnce();
};

namespace {

QByteArray fixture(const char* name)
{
    QFile file(QStringLiteral(KESTRUM_EXCHANGE_FIXTURES "/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly)) {
        qFatal("missing fixture %s", name);
    }
    return file.readAll();
}

// "name|local date and time|repeat|reminder" of each event.
QStringList describe(const QList<Event>& events)
{
    QStringList lines;
    for (const Event& event : events) {
        lines << QStringLiteral("%1|%2|%3|%4")
                     .arg(event.name, localText(event.date), rawValue(event.repeatRule),
                          rawValue(event.reminder));
    }
    return lines;
}

} // namespace

void IcsImportTest::desktopCalendar()
{
    pin("Europe/Berlin", "en_US", "2026-12-14 12:00");
    const ImportResult result = IcsImport::read(fixture("desktop-calendar.ics"));
    QVERIFY2(result.ok(), qPrintable(result.error));
    QCOMPARE(describe(result.events),
             (QStringList{
                 // -PT15H before an all-day event: the evening before.
                 "Anna's birthday|1990-06-12 00:00|yearly|dayBefore",
                 // The nearer of two alarms counts.
                 "Team meeting, room 4|2024-01-08 09:30|weekly|onDay",
                 // Tuesdays and Thursdays: the next one from today.
                 "Yoga|2026-12-15 18:30|noRepeat|noRemind",
                 // Ten weeks that ended: the last of them.
                 "Evening course|2025-05-05 19:00|noRepeat|noRemind",
                 // A floating time is local.
                 "Flight to Lisbon|2027-03-10 07:15|noRepeat|dayBefore",
                 // A zone the system does not know, by the file's VTIMEZONE.
                 "Concert|2027-04-05 16:30|noRepeat|noRemind",
             }));
    QCOMPARE(result.events[0].idText(), QStringLiteral("3F2B8C1E-5D4A-4E6B-9C7D-1A2B3C4D5E6F"));
    QCOMPARE(result.events[0].createdAt, moment("2024-01-05T10:15:00Z"));
    QCOMPARE(result.simplified, (QSet<QUuid>{result.events[2].id, result.events[3].id}));
    QCOMPARE(result.skipped, 2); // the moved occurrence and the cancelled event
    // The same file in another zone keeps its zoned times and moves the
    // local ones.
    pin("America/New_York", "en_US", "2026-12-14 12:00");
    const QStringList inNewYork = describe(IcsImport::read(fixture("desktop-calendar.ics")).events);
    QCOMPARE(inNewYork[1], QStringLiteral("Team meeting, room 4|2024-01-08 03:30|weekly|onDay"));
    QCOMPARE(inNewYork[4], QStringLiteral("Flight to Lisbon|2027-03-10 07:15|noRepeat|dayBefore"));
}

void IcsImportTest::addsOnce()
{
    pin("Europe/Berlin", "en_US", "2026-12-14 12:00");
    const ImportResult result = IcsImport::read(fixture("desktop-calendar.ics"));
    Event own = makeEvent(QStringLiteral("Own"), moment("2027-01-01 00:00"));
    own.manualSortOrder = 4;

    const ImportOutcome first = applyImport({own}, result, 5);
    QCOMPARE(first.summary(), QStringLiteral("6 imported, 2 simplified, 2 skipped"));
    QCOMPARE(first.events.size(), 7);
    QCOMPARE(first.events[0], own); // added to, not replaced
    QCOMPARE(first.events[1].manualSortOrder, 5);
    QCOMPARE(first.events[6].manualSortOrder, 10);

    const ImportOutcome second = applyImport(first.events, result, 11);
    QCOMPARE(second.summary(), QStringLiteral("0 imported, 0 simplified, 8 skipped"));
    QCOMPARE(second.events, first.events);
}

QTEST_GUILESS_MAIN(IcsImportTest)
#include "IcsImportTest.moc"
