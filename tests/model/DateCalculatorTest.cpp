/*
 * Drives Event::nextOccurrence and the counts of DateCalculator from tables of wall-clock texts.
 * The test function pins the row's zone and clock first and only then turns the other texts into
 * instants, because they are read in the pinned zone. The table tests calculate twice, first as
 * set up and then with the fast path off, and both runs have to give the row's answer. That switch
 * outlives a test, so cleanup puts it back together with the clock. Two short tests without tables
 * cover a change of zone and invalid dates.
 */
#include "DateCalculator.h"

#include "CalendarTestSupport.h"
#include "Clock.h"
#include "Event.h"
#include "LocalCalendar.h"

#include <QTest>

using namespace CalendarTestSupport;

// Next occurrence and whole-unit counts, in the zones where local dates
// misbehave: daylight saving, midnight swallowed by a clock change, a day
// skipped at the date line, and a non-Gregorian user calendar.
class DateCalculatorTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs after each row, even one that failed halfway, so a fast path that was switched off does
    // not stay off for the next row.
    void cleanup() { reset(); }

    void nextOccurrence_data();
    void nextOccurrence();
    void remaining_data();
    void remaining();
    void zoneChangeMovesToday();
    void invalidDatesCountAsMissing();
};

namespace {

// The order of the columns has to match the order in which occurrence() streams its values.
void addOccurrenceColumns()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QByteArray>("locale");
    QTest::addColumn<QString>("now");
    QTest::addColumn<QString>("date");
    QTest::addColumn<EventRepeat>("rule");
    QTest::addColumn<QString>("next");
    QTest::addColumn<qint64>("days");
}

// Zone and locale are part of the row's name, which keeps rows apart that share a description,
// such as the month-end row that runs in UTC for both en_US and th_TH.
void occurrence(const char* name, const QByteArray& zone, const QString& now, const QString& date,
                EventRepeat rule, const QString& next, qint64 days,
                const QByteArray& locale = "en_US")
{
    QTest::addRow("%s @ %s %s", name, zone.constData(), locale.constData())
        << zone << locale << now << date << rule << next << days;
}

} // namespace

void DateCalculatorTest::nextOccurrence_data()
{
    addOccurrenceColumns();
    using R = EventRepeat;
    // These rows use wall times that exist exactly once in each of the three zones, so the
    // expected values are the same everywhere.
    for (const QByteArray& zone : everydayZones()) {
        // Month ends: occurrence k is the date plus k steps, pinned to a short
        // month's end, so the 31st comes back after February.
        occurrence("monthly from 31 Jan, today 5 Mar", zone, "2025-03-05 12:00", "2025-01-31 09:00",
                   R::monthly, "2025-03-31 09:00", 26);
        // Step 2 is 31 March, already past; step 3 is pinned to 30 April, 15 days ahead.
        occurrence("monthly from 31 Jan, today 15 Apr", zone, "2025-04-15 12:00",
                   "2025-01-31 09:00", R::monthly, "2025-04-30 09:00", 15);
        // Today is the 28th, the day February's occurrence was pinned to. Stepping on from that
        // occurrence would give 28 March and 0 days; stepping from the start gives the 31st.
        occurrence("monthly from 31 Jan 2027, today 28 Mar", zone, "2027-03-28 12:00",
                   "2027-01-31 09:00", R::monthly, "2027-03-31 09:00", 3);
        occurrence("monthly from 31 Jan 2027, today 29 Mar", zone, "2027-03-29 12:00",
                   "2027-01-31 09:00", R::monthly, "2027-03-31 09:00", 2);
        occurrence("monthly from 31 Jan 2027, today 31 Mar", zone, "2027-03-31 12:00",
                   "2027-01-31 09:00", R::monthly, "2027-03-31 09:00", 0);
        occurrence("monthly from 31 Jan 2027, today 1 Apr", zone, "2027-04-01 12:00",
                   "2027-01-31 09:00", R::monthly, "2027-04-30 09:00", 29);
        // Step 1 falls into a February of 28 days, so it is pinned to the 28th, 27 days ahead.
        occurrence("monthly from 31 Jan 2027, today 1 Feb", zone, "2027-02-01 12:00",
                   "2027-01-31 09:00", R::monthly, "2027-02-28 09:00", 27);
        // Step 4 reaches a leap year again and returns to the 29th, although steps 1 to 3 were
        // pinned to the 28th.
        occurrence("yearly from 29 Feb 2024, today 1 Feb 2028", zone, "2028-02-01 12:00",
                   "2024-02-29 08:00", R::yearly, "2028-02-29 08:00", 28);
        occurrence("yearly from 29 Feb 2024, today 28 Feb 2028", zone, "2028-02-28 12:00",
                   "2024-02-29 08:00", R::yearly, "2028-02-29 08:00", 1);
        occurrence("yearly from 29 Feb 2024, today 29 Feb 2028", zone, "2028-02-29 12:00",
                   "2024-02-29 08:00", R::yearly, "2028-02-29 08:00", 0);
        // The occurrence of 2028 was yesterday. Step 5 is pinned to 28 February 2029, one day
        // short of a full year from 1 March, hence 364.
        occurrence("yearly from 29 Feb 2024, today 1 Mar 2028", zone, "2028-03-01 12:00",
                   "2024-02-29 08:00", R::yearly, "2029-02-28 08:00", 364);
        occurrence("yearly from 29 Feb 2024, today 1 Feb 2027", zone, "2027-02-01 12:00",
                   "2024-02-29 08:00", R::yearly, "2027-02-28 08:00", 27);
        // Step 2 was pinned to 28 February 2025; step 3 has the 30th again.
        occurrence("monthly from 30 Dec, after February", zone, "2025-03-29 12:00",
                   "2024-12-30 10:00", R::monthly, "2025-03-30 10:00", 1);
        // Compared by day, with the event's own time of day.
        occurrence("daily 18:00 from last week, now 20:00", zone, "2025-03-10 20:00",
                   "2025-03-03 18:00", R::daily, "2025-03-10 18:00", 0);
        // One step from 27 February gives 6 March, already past; two steps give 13 March, 4 days
        // ahead.
        occurrence("weekly from 10 days ago", zone, "2025-03-09 12:00", "2025-02-27 18:00",
                   R::weekly, "2025-03-13 18:00", 4);
        occurrence("weekly exactly two weeks ago", zone, "2025-03-05 12:00", "2025-02-19 08:00",
                   R::weekly, "2025-03-05 08:00", 0);
        occurrence("yearly on today's date", zone, "2025-06-15 22:00", "2019-06-15 07:30",
                   R::yearly, "2025-06-15 07:30", 0);
        // The reverse of the rows above: the time is still to come, and the day count is 0 all the
        // same.
        occurrence("monthly lands later today", zone, "2025-03-05 01:00", "2025-01-05 23:00",
                   R::monthly, "2025-03-05 23:00", 0);
        // Without a rule a past date stays the next occurrence, and its count is negative.
        occurrence("not repeating, last year", zone, "2025-03-05 12:00", "2024-05-01 10:00",
                   R::noRepeat, "2024-05-01 10:00", -308);
        occurrence("repeating, later today", zone, "2025-03-05 12:00", "2025-03-05 23:00", R::daily,
                   "2025-03-05 23:00", 0);
        // A date still ahead is its own next occurrence; the rule does not step back from it to an
        // earlier month.
        occurrence("repeating, in the future", zone, "2025-03-05 12:00", "2025-12-31 09:00",
                   R::monthly, "2025-12-31 09:00", 301);
    }

    // A wall time the spring-forward night skips reads as ICU reads it.
    occurrence("daily 02:30 onto the spring-forward night", "America/New_York", "2025-03-09 12:00",
               "2025-03-01 02:30", R::daily, "2025-03-09 03:30", 0);
    // The clocks go back on 2 November. Two weeks are 14 calendar days, so 18:00 stays 18:00;
    // adding 14 times 24 hours would give 17:00.
    occurrence("weekly across the autumn change", "America/New_York", "2025-11-03 09:00",
               "2025-10-26 18:00", R::weekly, "2025-11-09 18:00", 6);

    // Dublin skips 01:00-02:00 on 28 March 2027: an occurrence on that night
    // moves past the gap, the ones after it keep 01:10.
    occurrence("monthly 01:10 onto the skipped hour", "Europe/Dublin", "2027-03-28 12:00",
               "2027-02-28 01:10", R::monthly, "2027-03-28 02:10", 0);
    // Step 1 was moved to 02:10 on 28 March and is past. Step 2 is counted from the original
    // 01:10, so the shift is not carried on to 28 April.
    occurrence("monthly 01:10 after the skipped hour", "Europe/Dublin", "2027-03-29 12:00",
               "2027-02-28 01:10", R::monthly, "2027-04-28 01:10", 30);
    // The shifted occurrence of 2027 lies between the start and the answer and must not change the
    // time in 2028.
    occurrence("yearly 01:10 after the skipped hour", "Europe/Dublin", "2028-03-01 12:00",
               "2026-03-28 01:10", R::yearly, "2028-03-28 01:10", 27);
    occurrence("daily 01:10 the day after the skipped hour", "Europe/Dublin", "2027-03-29 12:00",
               "2027-03-20 01:10", R::daily, "2027-03-29 01:10", 0);
    // At 00:30 the gap is still ahead, and the occurrence later that day already has to read
    // 02:10.
    occurrence("weekly 01:10 onto the skipped hour", "Europe/Dublin", "2027-03-28 00:30",
               "2027-03-21 01:10", R::weekly, "2027-03-28 02:10", 0);
    occurrence("weekly 01:10 after the skipped hour", "Europe/Dublin", "2027-04-01 12:00",
               "2027-03-21 01:10", R::weekly, "2027-04-04 01:10", 3);

    // Santiago skipped midnight on 3 September 2023 (00:00 became 01:00).
    occurrence("daily 00:30 onto a day without midnight", "America/Santiago", "2023-09-03 12:00",
               "2023-08-30 00:30", R::daily, "2023-09-03 01:30", 0);
    // Midnight itself is in the gap, so the occurrence moves to 01:00 but stays on 3 September.
    occurrence("monthly at midnight onto a day without midnight", "America/Santiago",
               "2023-09-03 12:00", "2023-08-03 00:00", R::monthly, "2023-09-03 01:00", 0);
    // Here today is the odd day: it begins at 01:00 and has 23 hours, and tomorrow still has to be
    // 1 day away.
    occurrence("yearly tomorrow, seen from a day without midnight", "America/Santiago",
               "2023-09-03 12:00", "2022-09-04 00:00", R::yearly, "2023-09-04 00:00", 1);

    // Havana: midnight skipped on 10 March 2024, repeated on 3 November 2024.
    occurrence("daily 00:15 onto a day without midnight", "America/Havana", "2024-03-10 09:00",
               "2024-03-01 00:15", R::daily, "2024-03-10 01:15", 0);
    // Now is given in UTC because 00:30 happens twice that night. 05:30Z is the second time, after
    // the clocks went back, and the occurrence still counts as today.
    occurrence("weekly in the repeated midnight hour", "America/Havana", "2024-11-03T05:30:00Z",
               "2024-10-27 00:30", R::weekly, "2024-11-03 00:30", 0);

    // Samoa went from 29 December 2011 straight to 31 December.
    occurrence("daily across the skipped day", "Pacific/Apia", "2011-12-31 12:00",
               "2011-12-20 10:00", R::daily, "2011-12-31 10:00", 0);
    occurrence("daily from the day before the skip", "Pacific/Apia", "2011-12-31 12:00",
               "2011-12-29 10:00", R::daily, "2011-12-31 10:00", 0);
    // 22 December plus two weeks is 5 January, again a Thursday. Adding 14 times 24 hours would
    // give the 6th, because 30 December never took place there.
    occurrence("weekly keeps its weekday across the skipped day", "Pacific/Apia",
               "2011-12-31 12:00", "2011-12-22 10:00", R::weekly, "2012-01-05 10:00", 5);
    // One month after 30 November is the missing 30 December, which reads as the 31st.
    occurrence("monthly onto the skipped day", "Pacific/Apia", "2011-12-31 12:00",
               "2011-11-30 10:00", R::monthly, "2011-12-31 10:00", 0);
    // From before the jump across the date line onto a day when the clocks
    // changed (Samoa's daylight saving began on 30 September 2018; Alaska
    // moved back a day in 1867 and keeps daylight saving today).
    occurrence("daily from before the skip onto a spring-forward day", "Pacific/Apia",
               "2018-09-30 13:40:05", "2011-05-31 01:36:42", R::daily, "2018-09-30 01:36", 0);
    occurrence("daily from before 1867 onto a spring-forward day", "America/Sitka",
               "2025-03-09 13:00", "1860-01-01 12:00", R::daily, "2025-03-09 12:00", 0);

    // Other user calendars: Buddhist months are the Gregorian ones, Persian
    // months are not (31 January 2025 is 12 Bahman 1403; 12 Farvardin 1404
    // is 1 April 2025).
    occurrence("monthly from 31 Jan, today 5 Mar", "UTC", "2025-03-05 12:00", "2025-01-31 09:00",
               R::monthly, "2025-03-31 09:00", 26, "th_TH");
    occurrence("yearly from 29 Feb 2024, today 1 Feb 2028", "UTC", "2028-02-01 12:00",
               "2024-02-29 08:00", R::yearly, "2028-02-29 08:00", 28, "th_TH");
    // 12 Esfand, which is 2 March, is already past, so the next one is 12 Farvardin. Gregorian
    // months would give 31 March and 26 days instead.
    occurrence("monthly follows the Persian months", "Asia/Tehran", "2025-03-05 12:00",
               "2025-01-31 09:00", R::monthly, "2025-04-01 09:00", 27, "fa_IR");
}

void DateCalculatorTest::nextOccurrence()
{
    QFETCH(QByteArray, zone);
    QFETCH(QByteArray, locale);
    QFETCH(QString, now);
    QFETCH(QString, date);
    QFETCH(EventRepeat, rule);
    QFETCH(QString, next);
    QFETCH(qint64, days);

    // Has to come before moment(date), which reads its text in the zone pinned here.
    pin(zone, locale, now);
    Event event = makeEvent(QStringLiteral("event"), moment(date));
    event.repeatRule = rule;

    const QDateTime fast = event.nextOccurrence();
    QCOMPARE(localText(fast), next);
    QCOMPARE(DateCalculator::daysRemaining(fast), days);

    // The answer is worked out again on the slower path, so a row fails if either path is wrong,
    // not just when the two differ.
    LocalCalendar::setFastPathEnabled(false); // the same through icu::Calendar
    const QDateTime viaIcu = event.nextOccurrence();
    QCOMPARE(localText(viaIcu), next);
    // Compares the instants as well, since localText drops the seconds and shows both passes of a
    // repeated hour alike.
    QCOMPARE(viaIcu, fast);
    QCOMPARE(DateCalculator::daysRemaining(viaIcu), days);
}

void DateCalculatorTest::remaining_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QString>("now");
    QTest::addColumn<QString>("target");
    QTest::addColumn<EventUnit>("unit");
    QTest::addColumn<qint64>("expected");

    // Streams the values in the order of the columns above; the zone in the name keeps the rows of
    // the loop apart.
    const auto row = [](const char* name, const QByteArray& zone, const QString& now,
                        const QString& target, EventUnit unit, qint64 expected) {
        QTest::addRow("%s @ %s", name, zone.constData())
            << zone << now << target << unit << expected;
    };
    using U = EventUnit;
    for (const QByteArray& zone : everydayZones()) {
        const QString now = QStringLiteral("2025-03-05 12:00");
        // Whole units are cut off towards zero: 13 days are 1 week, and 6 days are 0 weeks in
        // either direction.
        row("13 days ahead is 1 week", zone, now, "2025-03-18 00:00", U::week, 1);
        row("6 days ahead is 0 weeks", zone, now, "2025-03-11 23:59", U::week, 0);
        row("6 days back is 0 weeks", zone, now, "2025-02-27 08:00", U::week, 0);
        // Rounding down would give -2 here; cutting off towards zero gives -1.
        row("8 days back is -1 week", zone, now, "2025-02-25 08:00", U::week, -1);
        row("last year in days", zone, now, "2024-05-01 10:00", U::day, -308);
        row("later today is 0 days", zone, "2025-03-05 00:01", "2025-03-05 23:59", U::day, 0);
        // The two moments are two minutes apart but on different dates, so the count is 1.
        row("time of day never counts", zone, "2025-03-05 23:59", "2025-03-06 00:01", U::day, 1);
        // One month after 31 January is pinned to 28 February, so the month is complete, even
        // though the target's time is an hour earlier in the day.
        row("31 Jan to 28 Feb is a month", zone, "2025-01-31 10:00", "2025-02-28 09:00", U::month,
            1);
        // One month after 30 January is also 28 February, and the 27th falls a day short of it.
        row("30 Jan to 27 Feb is no month", zone, "2025-01-30 10:00", "2025-02-27 09:00", U::month,
            0);
        // One month back from 15 March is 15 February. The 14th lies beyond it and counts -1; the
        // 16th in the next row does not reach it and counts 0.
        row("15 Mar back to 14 Feb is -1 month", zone, "2025-03-15 12:00", "2025-02-14 12:00",
            U::month, -1);
        row("15 Mar back to 16 Feb is 0 months", zone, "2025-03-15 12:00", "2025-02-16 12:00",
            U::month, 0);
        // 21 months lead to 5 December 2026; the 22nd would end on 5 January 2027, one day after
        // the target.
        row("months across years", zone, now, "2027-01-04 00:00", U::month, 21);
        // A year after 29 February is pinned to 28 February, so it is complete. From 1 March, in
        // the next row, the same target is a day short.
        row("29 Feb 2024 to 28 Feb 2025 is a year", zone, "2024-02-29 12:00", "2025-02-28 12:00",
            U::year, 1);
        row("1 Mar 2024 to 28 Feb 2025 is no year", zone, "2024-03-01 12:00", "2025-02-28 12:00",
            U::year, 0);
        // Two years back is 5 March 2023, and the target is one day beyond it.
        row("back two years and a day", zone, now, "2023-03-04 12:00", U::year, -2);
    }
    const QByteArray newYork = "America/New_York";
    // This day has 23 hours, so dividing the time between the two midnights by 24 hours would give
    // 0 days.
    row("spring-forward day to tomorrow", newYork, "2025-03-09 12:00", "2025-03-10 00:00", U::day,
        1);
    row("spring-forward day to yesterday", newYork, "2025-03-09 12:00", "2025-03-08 23:00", U::day,
        -1);
    row("fall-back day to a month ahead", newYork, "2025-11-02 12:00", "2025-12-02 00:00", U::month,
        1);
    const QByteArray santiago = "America/Santiago";
    // The day begins at 01:00, so its start and the next midnight are 23 hours apart.
    row("day without midnight to tomorrow", santiago, "2023-09-03 12:00", "2023-09-04 00:00",
        U::day, 1);
    row("day without midnight to yesterday", santiago, "2023-09-03 12:00", "2023-09-02 23:30",
        U::day, -1);
    // A month counted from the day's start at 01:00 would end at 01:00 on 3 October, after the
    // target's midnight, and give 0. The count has to go by dates.
    row("day without midnight to a month ahead", santiago, "2023-09-03 12:00", "2023-10-03 00:00",
        U::month, 1);
    row("day without midnight to a week ahead", santiago, "2023-09-03 12:00", "2023-09-10 00:00",
        U::week, 1);
    // 03:30Z is 23:30 on 6 April for the second time, after the clocks went back at midnight.
    // Today is therefore still the 6th, and the 7th is 1 day ahead.
    row("repeated hour before midnight to tomorrow", santiago, "2024-04-07T03:30:00Z",
        "2024-04-07 00:00", U::day, 1);
    const QByteArray havana = "America/Havana";
    // 05:30Z is 00:30 on 3 November, in the second pass of that hour; both passes belong to the
    // 3rd.
    row("repeated midnight hour to yesterday", havana, "2024-11-03T05:30:00Z", "2024-11-02 23:00",
        U::day, -1);
    row("repeated midnight hour to tomorrow", havana, "2024-11-03T05:30:00Z", "2024-11-04 00:00",
        U::day, 1);
    const QByteArray apia = "Pacific/Apia";
    // Calendar days: 29 and 31 December are two dates apart, and a weekly
    // event keeps its weekday.
    row("back across the skipped day", apia, "2011-12-31 12:00", "2011-12-29 12:00", U::day, -2);
    row("ahead across the skipped day", apia, "2011-12-29 12:00", "2011-12-31 00:00", U::day, 2);
    // A month back from the 31st is pinned to 30 November, the target's date, so the month is
    // complete.
    row("a month back across the skipped day", apia, "2011-12-31 12:00", "2011-11-30 12:00",
        U::month, -1);
}

void DateCalculatorTest::remaining()
{
    QFETCH(QByteArray, zone);
    QFETCH(QString, now);
    QFETCH(QString, target);
    QFETCH(EventUnit, unit);
    QFETCH(qint64, expected);

    pin(zone, "en_US", now);
    QCOMPARE(DateCalculator::remaining(moment(target), unit), expected);
    // daysRemaining has to agree with remaining() in days, so the day rows check both.
    if (unit == EventUnit::day) {
        QCOMPARE(DateCalculator::daysRemaining(moment(target)), expected);
    }
    LocalCalendar::setFastPathEnabled(false);
    QCOMPARE(DateCalculator::remaining(moment(target), unit), expected);
}

void DateCalculatorTest::zoneChangeMovesToday()
{
    // 23:30 in London is already 05:00 the next morning in Kolkata.
    pin("Europe/London", "en_US", "2025-03-05T23:30:00Z");
    // This instant is on 6 March in both zones, at 12:00 in London and 17:30 in Kolkata, so a
    // change in the count can come only from today's date.
    const QDateTime noonTomorrow = moment("2025-03-06T12:00:00Z");
    QCOMPARE(DateCalculator::daysRemaining(noonTomorrow), 1);
    // Only the zone changes and now stays as it was. Today has to be worked out anew, from the 5th
    // to the 6th, which turns 1 day into 0.
    Clock::setTimeZone("Asia/Kolkata");
    QCOMPARE(DateCalculator::daysRemaining(noonTomorrow), 0);
}

void DateCalculatorTest::invalidDatesCountAsMissing()
{
    // An invalid date counts as 0 in days and in months, and a repeat rule must not make up an
    // occurrence from it.
    pin("UTC", "en_US", "2025-03-05 12:00");
    QCOMPARE(DateCalculator::daysRemaining(QDateTime()), 0);
    QCOMPARE(DateCalculator::remaining(QDateTime(), EventUnit::month), 0);
    Event event = makeEvent(QStringLiteral("no date"), QDateTime());
    event.repeatRule = EventRepeat::daily;
    QVERIFY(!event.nextOccurrence().isValid());
}

QTEST_GUILESS_MAIN(DateCalculatorTest)
#include "DateCalculatorTest.moc"
