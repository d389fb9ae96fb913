/*
 * Exports events with IcsExport and checks the bytes by letting libical parse them; two of the
 * tests also read them back with IcsImport. For the day test, one helper expands the VEVENT with
 * libical and another asks DateCalculator for the days of the same span. Both return ascending
 * "yyyy-MM-dd" texts, for which text order is date order, so plain string comparisons do. Each
 * test pins zone, locale and time before it makes an event, because the wall times are meant in
 * that zone.
 */
#include "IcsExport.h"

#include "CalendarTestSupport.h"
#include "Clock.h"
#include "DateCalculator.h"
#include "IcsImport.h"

#include <libical/ical.h>
#include <memory>
#include <QTest>

using namespace CalendarTestSupport;

// The export read back by libical: every calendar program that reads the
// file must show an event on the same days as the panel.
class IcsExportTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after each data row, also when a failed check left the test early.
    void cleanup() { reset(); }

    void sameDaysAsThePanel_data();
    void sameDaysAsThePanel();
    void textAndLines();
    void reminders_data();
    void reminders();
};

namespace {

// Owns the parsed tree. The components that the tests take from it are borrowed: they must not be
// freed and are valid only while this object lives.
struct Calendar
{
    std::unique_ptr<icalcomponent, decltype(&icalcomponent_free)> root{nullptr,
                                                                       &icalcomponent_free};
};

Calendar parsed(const QByteArray& bytes)
{
    Calendar calendar;
    // libical returns null when it finds no component at all, so callers have to check the root.
    calendar.root.reset(icalparser_parse_string(bytes.constData()));
    return calendar;
}

// "yyyy-MM-dd" of a libical time in the pinned zone: a DATE is its own day,
// a UTC time the local day of that instant.
QString dayText(const icaltimetype& time)
{
    // A DATE has no zone; converting it as an instant could move it to a neighbouring day.
    if (time.is_date) {
        return QString::asprintf("%04d-%02d-%02d", time.year, time.month, time.day);
    }
    // Any other time is taken as UTC. 2026-10-02 03:30 UTC is 23:30 on 2026-10-01 in New York, so
    // the result is the first of October. Seconds are left out, as they cannot change the day.
    const QDateTime instant =
        QDateTime(QDate(time.year, time.month, time.day), QTime(time.hour, time.minute), Qt::UTC);
    return localText(instant).left(10);
}

// libical's own expansion of the VEVENT (DTSTART, RRULE, RDATE): the local
// days in [from, to).
QStringList libicalDays(icalcomponent* event, const QString& from, const QString& to)
{
    QStringList days;
    const auto take = [&](const icaltimetype& time) {
        const QString day = dayText(time);
        // The rule usually yields DTSTART again as its first occurrence, and an RDATE may repeat a
        // day, so known days are skipped.
        if (day >= from && day < to && !days.contains(day)) {
            days.append(day);
        }
    };
    const icaltimetype start = icalcomponent_get_dtstart(event);
    // Taken on its own because an event without a rule has no iterator to yield it.
    take(start);
    if (icalproperty* rule = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY)) {
        icalrecur_iterator* iterator = icalrecur_iterator_new(icalproperty_get_rrule(rule), start);
        for (icaltimetype time = icalrecur_iterator_next(iterator); !icaltime_is_null_time(time);
             time = icalrecur_iterator_next(iterator)) {
            // A rule without an end never yields the null time, so this check is what stops the
            // loop. It relies on the iterator going forward in time.
            if (dayText(time) >= to) {
                break;
            }
            take(time);
        }
        // The break above leads here too, so the iterator is freed either way.
        icalrecur_iterator_free(iterator);
    }
    for (icalproperty* rdate = icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY); rdate;
         rdate = icalcomponent_get_next_property(event, ICAL_RDATE_PROPERTY)) {
        take(icalproperty_get_rdate(rdate).time);
    }
    // RDATE days were added after those of the rule, but the comparison with the panel's list is
    // by position.
    days.sort();
    return days;
}

// The panel's days in [from, to), from DateCalculator.
QStringList panelDays(const Event& event, const QString& from, const QString& to)
{
    QStringList days;
    QDateTime cursor = moment(from + QStringLiteral(" 00:00"));
    // Each round adds one day at most. Even a daily event needs only 3653 rounds for ten years, so
    // the limit matters only if the cursor stops moving on.
    for (int guard = 0; guard < 20000; ++guard) {
        const qint64 julianDay =
            QDate::fromString(localText(cursor).left(10), Qt::ISODate).toJulianDay();
        const QDateTime next = DateCalculator::occurrenceOnOrAfter(event, julianDay);
        const QString day = localText(next).left(10);
        // An answer before the cursor's day means that nothing lies ahead, and `to` itself is
        // outside the span.
        if (day < localText(cursor).left(10) || day >= to) {
            break;
        }
        days.append(day);
        // Goes on by calendar day, not by 24 hours: a day on which the clocks change has 23 or 25.
        cursor = moment(QDate::fromString(day, Qt::ISODate).addDays(1).toString(Qt::ISODate) +
                        QStringLiteral(" 00:00"));
        if (event.repeatRule == EventRepeat::noRepeat) {
            break;
        }
    }
    return days;
}

} // namespace

void IcsExportTest::sameDaysAsThePanel_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QString>("date"); // local wall time in the zone
    QTest::addColumn<EventRepeat>("rule");

    // The late October days and 29 February do not exist in every month or year, which is where
    // two ways of repeating can part. All dates lie before the pinned today, so both expansions
    // must also skip what is past.
    const QStringList dates = {"2026-10-01", "2026-10-28", "2026-10-29",
                               "2026-10-30", "2026-10-31", "2024-02-29"};
    for (const QByteArray zone : {"UTC", "America/New_York", "Pacific/Auckland"}) {
        for (const QString& date : dates) {
            // Midnight is an all-day event; 23:30 is a UTC time that lies on
            // another UTC day, or moves across midnight with the clocks.
            for (const QString time : {"00:00", "23:30"}) {
                for (EventRepeat rule : EnumCases<EventRepeat>::all) {
                    QTest::addRow("%s %s %s %s", zone.constData(), qPrintable(date),
                                  qPrintable(time), qPrintable(rawValue(rule)))
                        << zone << date + u' ' + time << rule;
                }
            }
        }
    }
}

void IcsExportTest::sameDaysAsThePanel()
{
    QFETCH(QByteArray, zone);
    QFETCH(QString, date);
    QFETCH(EventRepeat, rule);
    // Must come before moment(), which reads the row's wall time in the pinned zone.
    pin(zone, "en_US", "2026-12-14 12:00");
    Event event = makeEvent(QStringLiteral("Check"), moment(date));
    event.repeatRule = rule;

    const QByteArray bytes = IcsExport::encode({event}, Clock::now());
    const Calendar calendar = parsed(bytes);
    QVERIFY(calendar.root);
    // libical goes on after a bad line and records the error in the tree, so a root alone does not
    // prove that the file is well formed.
    QCOMPARE(icalcomponent_count_errors(calendar.root.get()), 0);
    icalcomponent* vevent =
        icalcomponent_get_first_component(calendar.root.get(), ICAL_VEVENT_COMPONENT);
    QVERIFY(vevent);
    QCOMPARE(QString::fromUtf8(icalcomponent_get_uid(vevent)), event.idText());

    // Ten years from today, day by day.
    const QString from = QStringLiteral("2026-12-14");
    const QString to = QStringLiteral("2036-12-14");
    const QStringList panel = panelDays(event, from, to);
    QCOMPARE(libicalDays(vevent, from, to), panel);
    // Keeps two empty lists from passing as equal. It also settles 29 February: a yearly event
    // shown in leap years only would give three days here (2028, 2032, 2036), not ten.
    QVERIFY(rule == EventRepeat::noRepeat || panel.size() >= 10);

    // Read back by this app, the event is the one that was written.
    const ImportResult back = IcsImport::read(bytes);
    QVERIFY2(back.ok(), qPrintable(back.error));
    QCOMPARE(back.events.size(), 1);
    QCOMPARE(back.events[0].id, event.id);
    // Compared in whole seconds, the finest step an iCalendar time has.
    QCOMPARE(back.events[0].date.toSecsSinceEpoch(), event.date.toSecsSinceEpoch());
    QCOMPARE(back.events[0].repeatRule, rule);
    QVERIFY(back.simplified.isEmpty());
}

void IcsExportTest::textAndLines()
{
    pin("Europe/Berlin", "en_US", "2026-12-14 12:00");
    // Backslash, semicolon, comma and line break are the characters that iCalendar text has to
    // escape. The tail is 30 times 6 bytes of UTF-8, so 180 bytes that cannot fit on one line and
    // must be folded between characters.
    const QString name = QStringLiteral("Backslash \\, semicolon ;, comma , and\nnew line: ") +
                         QStringLiteral("🎂é").repeated(30);
    Event event = makeEvent(name, moment("2027-03-01 09:15"));
    event.createdAt = moment("2025-01-02 03:04");
    Event progress = makeEvent(QStringLiteral("Year"), moment("2027-01-01 00:00"));
    progress.type = EventType::timeProgress;
    // No name, and a name of control characters alone: no empty value.
    Event unnamed = makeEvent(QString(), moment("2027-01-02 00:00"));
    unnamed.reminder = EventReminder::onDay;
    const Event controls = makeEvent(QStringLiteral("\x01\x02"), moment("2027-01-03 00:00"));

    const QByteArray bytes =
        IcsExport::encode({event, progress, unnamed, controls}, moment("2026-12-14 12:00"));
    QVERIFY(bytes.endsWith("END:VCALENDAR\r\n"));
    for (const QByteArray& line : bytes.split('\n')) {
        // The file ends in a line break, so the last piece of the split is empty.
        if (line.isEmpty()) {
            continue;
        }
        QVERIFY2(line.endsWith('\r'), line.constData());
        // The limit of 75 counts bytes, not characters, and leaves out the line break; the 1 is
        // the '\r' that the split left on.
        QVERIFY2(line.size() - 1 <= 75, line.constData());
        // No line is cut inside a UTF-8 character.
        QCOMPARE(QString::fromUtf8(line).toUtf8(), line);
    }
    const Calendar calendar = parsed(bytes);
    QCOMPARE(icalcomponent_count_errors(calendar.root.get()), 0);
    // Four events went in: the timeProgress one is left out, the two without a usable name are
    // kept.
    QCOMPARE(icalcomponent_count_components(calendar.root.get(), ICAL_VEVENT_COMPONENT), 3);
    icalcomponent* vevent =
        icalcomponent_get_first_component(calendar.root.get(), ICAL_VEVENT_COMPONENT);
    QCOMPARE(QString::fromUtf8(icalcomponent_get_summary(vevent)), name);
    // Berlin is one hour ahead of UTC in winter, so 09:15 becomes 08:15, and likewise for the two
    // times below. The line breaks in the pattern make sure that the whole line matches.
    QVERIFY(bytes.contains("\r\nDTSTART:20270301T081500Z\r\n"));
    QVERIFY(bytes.contains("\r\nCREATED:20250102T020400Z\r\n"));
    QVERIFY(bytes.contains("\r\nDTSTAMP:20261214T110000Z\r\n"));
}

void IcsExportTest::reminders_data()
{
    QTest::addColumn<EventReminder>("reminder");
    QTest::addColumn<int>("seconds"); // the trigger; 1 for none
    // 1 is free to mean "no alarm" because the real triggers here are zero or negative, at or
    // before the start.
    QTest::addRow("none") << EventReminder::noRemind << 1;
    QTest::addRow("on the day") << EventReminder::onDay << 0;
    QTest::addRow("a day before") << EventReminder::dayBefore << -86400;
    QTest::addRow("a week before") << EventReminder::weekBefore << -7 * 86400;
}

void IcsExportTest::reminders()
{
    QFETCH(EventReminder, reminder);
    QFETCH(int, seconds);
    pin("America/New_York", "en_US", "2026-12-14 12:00");
    Event event = makeEvent(QStringLiteral("Dentist"), moment("2027-02-03 00:00"));
    event.reminder = reminder;
    const QByteArray bytes = IcsExport::encode({event}, Clock::now());
    const Calendar calendar = parsed(bytes);
    icalcomponent* vevent =
        icalcomponent_get_first_component(calendar.root.get(), ICAL_VEVENT_COMPONENT);
    icalcomponent* alarm = icalcomponent_get_first_component(vevent, ICAL_VALARM_COMPONENT);
    // Holds in both directions: no alarm where none was asked for, and one in every other row.
    QCOMPARE(alarm != nullptr, seconds != 1);
    if (alarm) {
        QCOMPARE(
            icalproperty_get_action(icalcomponent_get_first_property(alarm, ICAL_ACTION_PROPERTY)),
            ICAL_ACTION_DISPLAY);
        const icaltriggertype trigger = icalproperty_get_trigger(
            icalcomponent_get_first_property(alarm, ICAL_TRIGGER_PROPERTY));
        // Seconds relative to the start: the week row expects -604800.
        QCOMPARE(icaldurationtype_as_int(trigger.duration), seconds);
    }
    // And back: the nearest alarm is the reminder.
    QCOMPARE(IcsImport::read(bytes).events.value(0).reminder, reminder);
}

// Makes a main() with a QCoreApplication, so the test runs without a display. The include after it
// is needed because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(IcsExportTest)
#include "IcsExportTest.moc"
