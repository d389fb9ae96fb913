/*
 * Checks which reminders ReminderSchedule reports as due between a last check and now, when the
 * next one falls, and how long a timer may wait. The table from due_data is run row by row by due,
 * which pins zone and clock, builds events with eventsFrom and compares the text from describe
 * with the expected lines. The zone has to be pinned before a local time is parsed, because the
 * helpers read and print times in it. The last check travels as a wall stamp, the current time as
 * milliseconds since the epoch, and past deliveries as a set of keys.
 */
#include "ReminderSchedule.h"

#include "CalendarTestSupport.h"
#include "Clock.h"

#include <QRandomGenerator>
#include <QTest>

using namespace CalendarTestSupport;

// The schedule as one table: offsets, month ends, clock changes, catch-up
// after the computer was off, and what must never remind.
class ReminderScheduleTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after every test function and every data row, so no case starts from the
    // zone or clock pinned by the one before.
    void cleanup() { reset(); }

    void due_data();
    void due();
    void zoneChangeBetweenChecks();
    void nextMoment();
    void keysKeepTheirSpelling();
};

namespace {

// "name|yyyy-MM-dd HH:mm|repeat|reminder" in the pinned zone.
QList<Event> eventsFrom(const QStringList& rows)
{
    QList<Event> events;
    for (const QString& row : rows) {
        const QStringList parts = row.split(u'|');
        Event event = makeEvent(parts[0], moment(parts[1]));
        // The results are dereferenced unchecked, so a row has to spell a repeat and a reminder
        // that exist, such as yearly and dayBefore.
        event.repeatRule = *fromRawValue<EventRepeat>(parts[2]);
        event.reminder = *fromRawValue<EventReminder>(parts[3]);
        events.append(event);
    }
    return events;
}

// "name occurrence-date at local moment" for each due instance.
QStringList describe(const QList<ReminderInstance>& due, const QList<Event>& events)
{
    // The lines keep the order of the due list, so comparing them also checks the order in which
    // reminders are reported.
    QStringList lines;
    for (const ReminderInstance& instance : due) {
        // An id that matches no event leaves the name empty, which makes the comparison fail
        // instead of hiding the instance.
        QString name;
        for (const Event& event : events) {
            if (event.id == instance.eventId) {
                name = event.name;
            }
        }
        lines << QStringLiteral("%1 %2 at %3")
                     .arg(name, QDate::fromJulianDay(instance.occurrenceDay).toString(Qt::ISODate),
                          localText(QDateTime::fromMSecsSinceEpoch(instance.moment, Qt::UTC)));
    }
    return lines;
}

} // namespace

void ReminderScheduleTest::due_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<int>("remindAt"); // minutes after midnight
    // Both times are local readings in the row's zone, except where a trailing Z marks UTC, as in
    // the repeated-hour rows.
    QTest::addColumn<QString>("lastChecked");
    QTest::addColumn<QString>("now");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<QStringList>("delivered"); // names whose first due instance was delivered
    QTest::addColumn<QStringList>("expected");

    const int nine = 9 * 60;
    const QByteArray utc = "UTC";
    // A moment equal to now already counts as due: the check at 09:00 reports the 09:00 reminder.
    QTest::addRow("on the day") << utc << nine << "2026-12-14 08:59"
                                << "2026-12-14 09:00"
                                << QStringList{"A|2026-12-14 18:00|noRepeat|onDay"} << QStringList{}
                                << QStringList{"A 2026-12-14 at 2026-12-14 09:00"};
    // The offset counts from the date and not from the event's time: midnight on the 15th, a day
    // before, at 435 minutes gives 07:15 on the 14th.
    QTest::addRow("a day before, at a chosen time")
        << utc << 7 * 60 + 15 << "2026-12-14 07:00"
        << "2026-12-14 07:30" << QStringList{"A|2026-12-15 00:00|noRepeat|dayBefore"}
        << QStringList{} << QStringList{"A 2026-12-15 at 2026-12-14 07:15"};
    QTest::addRow("a week before, across a month and a year")
        << utc << nine << "2026-12-27 08:59"
        << "2026-12-27 09:00" << QStringList{"A|2027-01-03 12:00|noRepeat|weekBefore"}
        << QStringList{} << QStringList{"A 2027-01-03 at 2026-12-27 09:00"};
    // A is due at 09:00, one minute after this check. B has no reminder, so it stays silent even
    // though its date is today.
    QTest::addRow("not yet, and no reminder chosen")
        << utc << nine << "2026-12-14 08:58"
        << "2026-12-14 08:59"
        << QStringList{"A|2026-12-15 00:00|noRepeat|dayBefore",
                       "B|2026-12-14 00:00|noRepeat|noRemind"}
        << QStringList{} << QStringList{};
    // In 2027 the occurrence moves to 28 February, and the day before is counted from there,
    // giving the 27th. In 2028 the 29th exists, so the next row expects the 28th.
    QTest::addRow("yearly on 29 Feb, common year")
        << utc << nine << "2027-02-27 08:00"
        << "2027-02-27 09:00" << QStringList{"Leap|2024-02-29 10:00|yearly|dayBefore"}
        << QStringList{} << QStringList{"Leap 2027-02-28 at 2027-02-27 09:00"};
    QTest::addRow("yearly on 29 Feb, leap year")
        << utc << nine << "2028-02-28 08:00"
        << "2028-02-28 09:00" << QStringList{"Leap|2024-02-29 10:00|yearly|dayBefore"}
        << QStringList{} << QStringList{"Leap 2028-02-29 at 2028-02-28 09:00"};
    QTest::addRow("monthly on the 31st, in April")
        << utc << nine << "2026-04-30 08:00"
        << "2026-04-30 09:00" << QStringList{"End|2026-01-31 10:00|monthly|onDay"} << QStringList{}
        << QStringList{"End 2026-04-30 at 2026-04-30 09:00"};
    // The day of the month comes from the event's own date, not from the shortened April
    // occurrence. Stepping on from 30 April would give 30 May and a reminder on the 29th.
    QTest::addRow("monthly on the 31st, back on the 31st")
        << utc << nine << "2026-05-30 08:00"
        << "2026-05-30 09:00" << QStringList{"End|2026-01-31 10:00|monthly|dayBefore"}
        << QStringList{} << QStringList{"End 2026-05-31 at 2026-05-30 09:00"};
    // Occurrences are a day apart while the offset is seven days, so many reminders lie ahead at
    // once. Between 08:00 and 09:00 on the 14th only the one for the 21st falls due.
    QTest::addRow("daily, a week before: one per occurrence")
        << utc << nine << "2026-12-14 08:00"
        << "2026-12-14 09:00" << QStringList{"D|2026-12-01 10:00|daily|weekBefore"} << QStringList{}
        << QStringList{"D 2026-12-21 at 2026-12-14 09:00"};
    // Spring forward: 02:00 becomes 03:00 in Berlin on 29 March, in New
    // York on 8 March. A reminder at 02:30 falls due at 03:00.
    for (const auto& [zone, day] :
         {std::pair<QByteArray, QString>{"Europe/Berlin", "2026-03-29"},
          std::pair<QByteArray, QString>{"America/New_York", "2026-03-08"}}) {
        // 150 minutes is 02:30, which does not exist on this day. The check at 03:00, the first
        // minute after the gap, has to report it, and with 03:00 as its moment.
        QTest::addRow("in the spring-forward gap, %s", zone.constData())
            << zone << 2 * 60 + 30 << day + " 01:59" << day + " 03:00"
            << QStringList{"Gap|" + day + " 12:00|noRepeat|onDay"} << QStringList{}
            << QStringList{"Gap " + day + " at " + day + " 03:00"};
        // 01:59 is the last minute before the jump, so a moment moved backwards out of the gap, to
        // 01:30 for example, would wrongly show up here.
        QTest::addRow("before the end of the gap, %s", zone.constData())
            << zone << 2 * 60 + 30 << day + " 01:58" << day + " 01:59"
            << QStringList{"Gap|" + day + " 12:00|noRepeat|onDay"} << QStringList{}
            << QStringList{};
    }
    // Fall back: 01:30 comes twice; the first reading counts (Berlin 02:30
    // CEST is 00:30 UTC, New York 01:30 EDT is 05:30 UTC).
    for (const auto& [zone, day, wall, first] :
         {std::tuple<QByteArray, QString, int, QString>{"Europe/Berlin", "2026-10-25", 150,
                                                        "2026-10-25T00:30:00Z"},
          std::tuple<QByteArray, QString, int, QString>{"America/New_York", "2026-11-01", 90,
                                                        "2026-11-01T05:30:00Z"}}) {
        // The moment is given in UTC because the local reading alone would not say which of the
        // two passes is meant.
        const QDateTime firstReading = moment(first);
        // Counting the second reading would put Berlin's moment at 01:30 UTC, an hour after this
        // check, and the list would be empty.
        QTest::addRow("repeated hour, first reading, %s", zone.constData())
            << zone << wall << day + " 00:00" << first
            << QStringList{"Twice|" + day + " 12:00|noRepeat|onDay"} << QStringList{}
            << QStringList{"Twice " + day + " at " + day + " " +
                           QTime(wall / 60, wall % 60).toString("HH:mm")};
        // At 00:29:59 UTC in Berlin, or 05:29:59 UTC for New York, nothing may be due yet.
        // Together with the row above this fixes the moment to the second.
        QTest::addRow("repeated hour, a second before, %s", zone.constData())
            << zone << wall << day + " 00:00" << firstReading.addSecs(-1).toString(Qt::ISODate)
            << QStringList{"Twice|" + day + " 12:00|noRepeat|onDay"} << QStringList{}
            << QStringList{};
    }
    // Results are sorted by moment, from the 12th to the 14th. Passed would have reminded on the
    // 13th, but its event is over by now, so it is left out. Weekly falls on the 7th, 14th and
    // 21st; the reminder for the 14th was due on the 7th, before the last check, so only the 21st
    // counts. Later is not due until the 18th.
    QTest::addRow("three days off, five due, one passed")
        << utc << nine << "2026-12-11 10:00"
        << "2026-12-14 10:00" << QStringList{"Passed|2026-12-13 12:00|noRepeat|onDay",
                                             "Today|2026-12-14 12:00|noRepeat|onDay",
                                             "Tomorrow|2026-12-15 12:00|noRepeat|dayBefore",
                                             "Week|2026-12-19 12:00|noRepeat|weekBefore",
                                             "Yearly|2020-12-20 12:00|yearly|weekBefore",
                                             "Weekly|2026-11-30 12:00|weekly|weekBefore",
                                             "Later|2026-12-25 12:00|noRepeat|weekBefore"}
        << QStringList{}
        << QStringList{
               "Week 2026-12-19 at 2026-12-12 09:00", "Yearly 2026-12-20 at 2026-12-13 09:00",
               "Today 2026-12-14 at 2026-12-14 09:00", "Tomorrow 2026-12-15 at 2026-12-14 09:00",
               "Weekly 2026-12-21 at 2026-12-14 09:00"};
    // A's moment is the 14th at 09:00, inside the time off. B's is the 15th at 09:00, still ahead
    // of the check.
    QTest::addRow("one day off, one due")
        << utc << nine << "2026-12-13 20:00"
        << "2026-12-14 20:00"
        << QStringList{"A|2026-12-15 12:00|noRepeat|dayBefore",
                       "B|2026-12-16 12:00|noRepeat|dayBefore"}
        << QStringList{} << QStringList{"A 2026-12-15 at 2026-12-14 09:00"};
    QTest::addRow("edited after it fired")
        << utc << nine << "2026-12-14 10:00"
        << "2026-12-14 10:01" << QStringList{"A|2026-12-15 18:30|noRepeat|dayBefore"}
        << QStringList{"A"} << QStringList{};
    // Both moments were at 09:00 and the last check was at 10:00, so neither reminder is caught
    // up, although no key marks them as delivered.
    QTest::addRow("set after its moment passed today")
        << utc << nine << "2026-12-14 10:00"
        << "2026-12-14 10:01"
        << QStringList{"A|2026-12-14 18:00|noRepeat|onDay", "B|2026-12-15 18:00|noRepeat|dayBefore"}
        << QStringList{} << QStringList{};
}

void ReminderScheduleTest::due()
{
    QFETCH(QByteArray, zone);
    QFETCH(int, remindAt);
    QFETCH(QString, lastChecked);
    QFETCH(QString, now);
    QFETCH(QStringList, events);
    QFETCH(QStringList, delivered);
    QFETCH(QStringList, expected);

    // This comes before eventsFrom and moment, which read their text in the pinned zone.
    pin(zone, "en_US", now);
    const QList<Event> list = eventsFrom(events);
    const qint64 nowMSecs = Clock::nowMSecs();
    const qint64 last = ReminderSchedule::wallStamp(moment(lastChecked).toMSecsSinceEpoch());
    QSet<QString> keys;
    // A delivered reminder is the one due when it was delivered; the event
    // has been edited since (name and time), its occurrence date kept.
    for (const QString& name : delivered) {
        // Moving the event back an hour, from 18:30 to 17:30, keeps its date, and the key holds
        // only id, date and offset. The key made from this copy therefore still matches the event
        // in list.
        QList<Event> edited = list;
        for (Event& event : edited) {
            if (event.name == name) {
                event.date = event.date.addSecs(-3600);
            }
        }
        // A last check of 0 opens the window back to the start, so the 09:00 reminder is found
        // although the row's own last check was at 10:00.
        for (const auto& instance : ReminderSchedule::due(edited, remindAt, 0, nowMSecs, {})) {
            keys.insert(instance.key());
        }
    }
    QCOMPARE(describe(ReminderSchedule::due(list, remindAt, last, nowMSecs, keys), list), expected);
}

void ReminderScheduleTest::zoneChangeBetweenChecks()
{
    // Checked at 08:30 in London; the next check is in Kolkata at 13:01, whose
    // 09:00 (03:30 UTC) lies before the previous check's instant (08:30 UTC).
    pin("Europe/London", "en_GB", "2026-12-14 08:30");
    const QList<Event> events = eventsFrom({"Trip|2026-12-15 12:00|noRepeat|dayBefore"});
    // The stamp follows the local reading, 08:30, so Kolkata's 09:00 comes after it even though
    // that instant is earlier.
    const qint64 last = ReminderSchedule::wallStamp(Clock::nowMSecs());
    Clock::setTimeZone("Asia/Kolkata");
    Clock::setNow(moment("2026-12-14 13:01"));
    const auto due = ReminderSchedule::due(events, 9 * 60, last, Clock::nowMSecs(), {});
    QCOMPARE(describe(due, events), QStringList{"Trip 2026-12-15 at 2026-12-14 09:00"});

    // Back west the same day: delivered once, never again.
    const QSet<QString> delivered{due.first().key()};
    const qint64 later = ReminderSchedule::wallStamp(Clock::nowMSecs());
    Clock::setTimeZone("Europe/London");
    Clock::setNow(moment("2026-12-14 09:05"));
    // Stamps can run backwards: 13:01 in Kolkata is greater than 09:05 in London, although the
    // London check happens later.
    QVERIFY(later > ReminderSchedule::wallStamp(Clock::nowMSecs()));
    // With 0 as the last check only the delivered key can hold the reminder back. The key has no
    // zone or moment in it, so it matches in London as well.
    QCOMPARE(ReminderSchedule::due(events, 9 * 60, 0, Clock::nowMSecs(), delivered).size(), 0);
}

void ReminderScheduleTest::nextMoment()
{
    pin("Europe/Berlin", "de_DE", "2026-12-14 09:30");
    const QList<Event> events = eventsFrom({"A|2026-12-16 12:00|noRepeat|dayBefore",
                                            "B|2026-12-21 12:00|noRepeat|weekBefore",
                                            "C|2026-12-24 12:00|noRepeat|noRemind"});
    // B's moment was today at 09:00, half an hour ago, and C has none, which leaves A on the 15th.
    const auto next = ReminderSchedule::nextMoment(events, 9 * 60, Clock::nowMSecs());
    QVERIFY(next);
    QCOMPARE(localText(QDateTime::fromMSecsSinceEpoch(*next, Qt::UTC)), "2026-12-15 09:00");
    Clock::setNow(moment("2026-12-15 09:00"));
    // The next moment lies strictly after now: at 09:00 sharp A belongs to due and no longer to
    // nextMoment.
    QCOMPARE(ReminderSchedule::nextMoment(events, 9 * 60, Clock::nowMSecs()), std::nullopt);

    // The timer: a minute at most, less before a due moment or midnight.
    const qint64 minute = 60 * 1000;
    Clock::setNow(moment("2026-12-15 08:59:30"));
    QCOMPARE(ReminderSchedule::waitAfter(events, 9 * 60, Clock::nowMSecs()), 30 * 1000);
    // With the reminder at 09:01 the moment is 90 seconds away, so the limit of a minute applies.
    QCOMPARE(ReminderSchedule::waitAfter(events, 9 * 60 + 1, Clock::nowMSecs()), minute);
    QCOMPARE(ReminderSchedule::waitAfter({}, 9 * 60, Clock::nowMSecs()), minute);
    Clock::setNow(moment("2026-12-14 08:59:45"));
    // Today's moment is B's, a week before the 21st, and it is 15 seconds away.
    QCOMPARE(ReminderSchedule::waitAfter(events, 9 * 60, Clock::nowMSecs()), 15 * 1000);
    Clock::setNow(moment("2026-12-14 23:59:50"));
    // Midnight ends the wait even without events, here after 10 seconds.
    QCOMPARE(ReminderSchedule::waitAfter({}, 9 * 60, Clock::nowMSecs()), 10 * 1000);
}

// The state file holds these keys: their spelling must not change, whatever
// builds them. Random ids and every era of dates against the plain spelling.
void ReminderScheduleTest::keysKeepTheirSpelling()
{
    // The fixed seed gives the same ids and dates on every run, so a failure can be repeated.
    QRandomGenerator random(7);
    for (int i = 0; i < 2000; ++i) {
        ReminderInstance instance;
        quint32 words[4];
        random.fillRange(words);
        // An id needs exactly 16 bytes, which the four 32-bit words supply; any other length would
        // give a null id.
        instance.eventId =
            QUuid::fromRfc4122(QByteArrayView(reinterpret_cast<const char*>(words), sizeof(words)));
        // The years 1 to 9999 have 3652059 days and the upper bound is exclusive, so the last
        // possible date is 9999-12-31 and the year keeps four digits.
        instance.occurrenceDay = QDate(1, 1, 1).toJulianDay() + random.bounded(3652059);
        instance.offset = EnumCases<EventReminder>::all[std::size_t(i) % 4];
        // Built from its parts and not through key(), so a change in how key() joins them is
        // noticed.
        const QString plain = uuidText(instance.eventId) + u'/' +
                              QDate::fromJulianDay(instance.occurrenceDay).toString(Qt::ISODate) +
                              u'/' + rawValue(instance.offset);
        QCOMPARE(instance.key(), plain);
    }
}

QTEST_GUILESS_MAIN(ReminderScheduleTest)
#include "ReminderScheduleTest.moc"
