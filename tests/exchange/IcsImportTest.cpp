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
    void rules_data();
    void rules();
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
                 // The nearer of two alarms counts; the start's own weekday
                 // named again leaves a plain weekly rule.
                 "Team meeting, room 4|2024-01-08 09:30|weekly|onDay",
                 "Rent|2025-01-03 00:00|monthly|noRemind",
                 // Every other week: the next one from today.
                 "Lecture|2026-12-22 10:15|noRepeat|noRemind",
                 // Tuesdays and Thursdays.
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
    QCOMPARE(result.simplified,
             (QSet<QUuid>{result.events[3].id, result.events[4].id, result.events[5].id}));
    QCOMPARE(result.skipped, 2); // the moved occurrence and the cancelled event
    // The same file in another zone keeps its zoned times and moves the
    // local ones.
    pin("America/New_York", "en_US", "2026-12-14 12:00");
    const QStringList inNewYork = describe(IcsImport::read(fixture("desktop-calendar.ics")).events);
    QCOMPARE(inNewYork[1], QStringLiteral("Team meeting, room 4|2024-01-08 03:30|weekly|onDay"));
    QCOMPARE(inNewYork[6], QStringLiteral("Flight to Lisbon|2027-03-10 07:15|noRepeat|dayBefore"));
}

void IcsImportTest::rules_data()
{
    QTest::addColumn<QByteArray>("rule");
    QTest::addColumn<QString>("expected"); // the repeat rule, or "simplified"

    // The series starts on Wednesday 10 June 2026.
    QTest::addRow("daily") << QByteArray("FREQ=DAILY") << "daily";
    QTest::addRow("yearly, interval 1") << QByteArray("FREQ=YEARLY;INTERVAL=1") << "yearly";
    QTest::addRow("the start's weekday") << QByteArray("FREQ=WEEKLY;BYDAY=WE") << "weekly";
    QTest::addRow("another weekday") << QByteArray("FREQ=WEEKLY;BYDAY=TH") << "simplified";
    QTest::addRow("the start's day of the month")
        << QByteArray("FREQ=MONTHLY;BYMONTHDAY=10") << "monthly";
    QTest::addRow("the month's last day")
        << QByteArray("FREQ=MONTHLY;BYMONTHDAY=-1") << "simplified";
    QTest::addRow("the second Wednesday") << QByteArray("FREQ=MONTHLY;BYDAY=2WE") << "simplified";
    QTest::addRow("the start's month and day")
        << QByteArray("FREQ=YEARLY;BYMONTH=6;BYMONTHDAY=10") << "yearly";
    QTest::addRow("another month") << QByteArray("FREQ=YEARLY;BYMONTH=7") << "simplified";
    QTest::addRow("until") << QByteArray("FREQ=MONTHLY;UNTIL=20300101T000000Z") << "simplified";
    QTest::addRow("hourly") << QByteArray("FREQ=HOURLY") << "simplified";
}

void IcsImportTest::rules()
{
    QFETCH(QByteArray, rule);
    QFETCH(QString, expected);
    pin("UTC", "en_US", "2026-06-01 12:00");
    const ImportResult result =
        IcsImport::read("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:a\r\n"
                        "DTSTART;VALUE=DATE:20260610\r\nRRULE:" +
                        rule + "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    QVERIFY2(result.ok(), qPrintable(result.error));
    QCOMPARE(result.events.size(), 1);
    QCOMPARE(result.simplified.isEmpty() ? rawValue(result.events[0].repeatRule)
                                         : QStringLiteral("simplified"),
             expected);
}

void IcsImportTest::addsOnce()
{
    pin("Europe/Berlin", "en_US", "2026-12-14 12:00");
    const ImportResult result = IcsImport::read(fixture("desktop-calendar.ics"));
    Event own = makeEvent(QStringLiteral("Own"), moment("2027-01-01 00:00"));
    own.manualSortOrder = 4;

    const ImportOutcome first = applyImport({own}, result, 5);
    QCOMPARE(first.summary(), QStringLiteral("8 imported, 3 simplified, 2 skipped"));
    QCOMPARE(first.events.size(), 9);
    QCOMPARE(first.events[0], own); // added to, not replaced
    QCOMPARE(first.events[1].manualSortOrder, 5);
    QCOMPARE(first.events[8].manualSortOrder, 12);

    const ImportOutcome second = applyImport(first.events, result, 11);
    QCOMPARE(second.summary(), QStringLiteral("0 imported, 0 simplified, 10 skipped"));
    QCOMPARE(second.events, first.events);
}

QTEST_GUILESS_MAIN(IcsImportTest)
#include "IcsImportTest.moc"
