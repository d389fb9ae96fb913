/*
 * Checks local-date arithmetic against ICU, which serves as the reference. Tests that use
 * LocalCalendar first pin zone, locale and clock, then take LocalCalendar::current(); where ICU is
 * the yardstick, a helper calendar built from ICU's defaults does the same work. ZoneOffsets is
 * tested apart, directly on a time zone object. Days travel as Julian day numbers and instants as
 * milliseconds since 1970 UTC. Fixed rows cover odd midnights and old dates, while seeded random
 * samples and sweeps over clock changes cover the rest.
 */
#include "LocalCalendar.h"

#include "CalendarTestSupport.h"
#include "Clock.h"
#include "GregorianDate.h"
#include "SystemTimeZone.h"
#include "ZoneOffsets.h"

#include <memory>
#include <QRandomGenerator>
#include <QTest>
#include <unicode/basictz.h>
#include <unicode/calendar.h>
#include <unicode/tztrans.h>

using namespace CalendarTestSupport;
using Unit = LocalCalendar::Unit;

// The first moment of a local date, and the agreement of the offset-based and
// closed-form arithmetic with icu::Calendar doing the same work field by field.
class LocalCalendarTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after each data row, even a failed one, so one row's pinned settings are
    // not left for the next.
    void cleanup() { reset(); }

    void startOfDay_data();
    void startOfDay();
    void agreesWithIcu_data();
    void agreesWithIcu();
    void wallTimeAcrossClockChanges_data();
    void wallTimeAcrossClockChanges();
    void offsetTableAgreesWithIcu_data();
    void offsetTableAgreesWithIcu();
    void gregorianBeforeTheReform_data();
    void gregorianBeforeTheReform();
};

namespace {

// Zone and locale are read from ICU's defaults at the moment of the call, so the tests call pin()
// first. The calendar adopts the zone passed to it; the caller owns the calendar.
std::unique_ptr<icu::Calendar> icuCalendar()
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Calendar> calendar(icu::Calendar::createInstance(
        icu::TimeZone::createDefault(), icu::Locale::getDefault(), status));
    Q_ASSERT(U_SUCCESS(status));
    return calendar;
}

// Turns a local date and wall time into an instant. Should that wall time be skipped or repeated,
// the calendar's current wall-time options decide which instant comes out.
qint64 icuLocalTime(icu::Calendar& calendar, qint64 julianDay, int hour, int minute)
{
    const Gregorian::Date date = Gregorian::fromJulianDay(julianDay);
    // set() below leaves the milliseconds alone, so without clear() those of an earlier setTime()
    // would end up in the result.
    calendar.clear();
    // ICU counts months from 0, Gregorian::Date from 1.
    calendar.set(int32_t(date.year), date.month - 1, date.day, hour, minute, 0);
    UErrorCode status = U_ZERO_ERROR;
    return qint64(calendar.getTime(status));
}

// Asks ICU for midnight with the rules that make it the first moment of the day: a skipped
// midnight moves to the next valid time, and a repeated one counts the first time. In Havana on
// 2024-11-03 that is 04:00Z, where the later reading would give 05:00Z.
qint64 icuStartOfDay(icu::Calendar& calendar, qint64 julianDay)
{
    calendar.setSkippedWallTimeOption(UCAL_WALLTIME_NEXT_VALID);
    calendar.setRepeatedWallTimeOption(UCAL_WALLTIME_FIRST);
    const qint64 start = icuLocalTime(calendar, julianDay, 0, 0);
    // These are ICU's default options. They go back in place because the same calendar is used for
    // add() afterwards, which would otherwise settle repeated times differently.
    calendar.setSkippedWallTimeOption(UCAL_WALLTIME_LAST);
    calendar.setRepeatedWallTimeOption(UCAL_WALLTIME_LAST);
    return start;
}

// Counts whole units, negative when to lies before from. fieldDifference() moves the calendar
// forward as it counts, so the start has to be set anew on each call.
qint64 icuDifference(icu::Calendar& calendar, qint64 from, qint64 to, UCalendarDateFields field)
{
    UErrorCode status = U_ZERO_ERROR;
    calendar.setTime(double(from), status);
    const qint64 count = calendar.fieldDifference(double(to), field, status);
    Q_ASSERT(U_SUCCESS(status));
    return count;
}

// The reference for LocalCalendar::add(): ICU changes the field, keeps the wall time where it
// exists, and pins a day the target month lacks to that month's end.
qint64 icuAdd(icu::Calendar& calendar, qint64 from, UCalendarDateFields field, qint64 count)
{
    UErrorCode status = U_ZERO_ERROR;
    calendar.setTime(double(from), status);
    calendar.add(field, int32_t(count), status);
    return qint64(calendar.getTime(status));
}

qint64 icuDay(icu::Calendar& calendar, qint64 msecs)
{
    UErrorCode status = U_ZERO_ERROR;
    calendar.setTime(double(msecs), status);
    // ICU's Julian day field changes at local midnight in the calendar's zone, not at noon UTC,
    // which makes it comparable with dayOf().
    return calendar.get(UCAL_JULIAN_DAY, status);
}

} // namespace

void LocalCalendarTest::startOfDay_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("start");

    QTest::newRow("UTC") << QByteArray("UTC") << "2025-03-05"
                         << "2025-03-05T00:00:00Z";
    // The change comes two hours after midnight, so the day still begins under the old offset:
    // 05:00Z at UTC-5 here, and 04:00Z at UTC-4 in the autumn row.
    QTest::newRow("spring forward at 02:00") << QByteArray("America/New_York") << "2025-03-09"
                                             << "2025-03-09T05:00:00Z";
    QTest::newRow("fall back at 02:00") << QByteArray("America/New_York") << "2025-11-02"
                                        << "2025-11-02T04:00:00Z";
    QTest::newRow("quarter-hour offset") << QByteArray("Asia/Kathmandu") << "2025-03-05"
                                         << "2025-03-04T18:15:00Z";
    QTest::newRow("midnight skipped, day starts at 01:00")
        << QByteArray("America/Santiago") << "2023-09-03"
        << "2023-09-03T04:00:00Z";
    // When the clock first reaches midnight, at 03:00Z, it goes back to 23:00 of the 6th. The 7th
    // begins only an hour later, at 04:00Z.
    QTest::newRow("23:00-24:00 repeated the evening before")
        << QByteArray("America/Santiago") << "2024-04-07"
        << "2024-04-07T04:00:00Z";
    QTest::newRow("midnight skipped in Havana") << QByteArray("America/Havana") << "2024-03-10"
                                                << "2024-03-10T05:00:00Z";
    QTest::newRow("midnight hour repeated, first midnight counts")
        << QByteArray("America/Havana") << "2024-11-03"
        << "2024-11-03T04:00:00Z";
    // Samoa went from UTC-10 to UTC+14 at the end of the 29th. Midnight after the 29th and
    // midnight before the 31st are thus one instant, 2011-12-30T10:00Z.
    QTest::newRow("the day after the skipped day") << QByteArray("Pacific/Apia") << "2011-12-31"
                                                   << "2011-12-30T10:00:00Z";
    QTest::newRow("the skipped day itself begins with the next one")
        << QByteArray("Pacific/Apia") << "2011-12-30"
        << "2011-12-30T10:00:00Z";
    QTest::newRow("the day before the skipped day") << QByteArray("Pacific/Apia") << "2011-12-29"
                                                    << "2011-12-29T10:00:00Z";
}

void LocalCalendarTest::startOfDay()
{
    QFETCH(QByteArray, zone);
    QFETCH(QString, date);
    QFETCH(QString, start);

    pin(zone, "en_US", "2025-01-01T00:00:00Z");
    const QDate day = QDate::fromString(date, Qt::ISODate);
    const qint64 julianDay = Gregorian::julianDay({day.year(), day.month(), day.day()});
    LocalCalendar& calendar = LocalCalendar::current();
    const qint64 expected = moment(start).toMSecsSinceEpoch();
    QCOMPARE(calendar.startOfDay(julianDay), expected);
    // Not equality, because a skipped day has no moment of its own: the start given for 2011-12-30
    // in Apia already belongs to the 31st. With the next check, one millisecond earlier, this pins
    // the exact boundary.
    QVERIFY(calendar.dayOf(expected) >= julianDay);
    QVERIFY(calendar.dayOf(expected - 1) < julianDay);
}

void LocalCalendarTest::agreesWithIcu_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QByteArray>("locale");
    // Lets the test compare counts between starts of days for months and years too, which needs
    // each day to start at 00:00.
    QTest::addColumn<bool>("midnightAlwaysExists");
    QTest::addColumn<bool>("noWholeDayJump");

    const auto row = [](const char* name, const char* zone, const char* locale, bool midnight,
                        bool noJump) {
        QTest::newRow(name) << QByteArray(zone) << QByteArray(locale) << midnight << noJump;
    };
    row("UTC", "UTC", "en_US", true, true);
    row("New York", "America/New_York", "en_US", true, true);
    row("Kathmandu", "Asia/Kathmandu", "en_US", true, true);
    row("Adelaide", "Australia/Adelaide", "de_DE", true, true);
    row("Santiago", "America/Santiago", "es_CL", false, true);
    row("Havana", "America/Havana", "es_CU", false, true);
    // ICU adds days as 24-hour steps with a correction modulo a day, which
    // loses a date when the offset jumps by exactly 24 hours; dates are
    // compared by Julian day number there instead.
    row("Apia", "Pacific/Apia", "en_US", false, false);
}

void LocalCalendarTest::agreesWithIcu()
{
    QFETCH(QByteArray, zone);
    QFETCH(QByteArray, locale);
    QFETCH(bool, midnightAlwaysExists);
    QFETCH(bool, noWholeDayJump);

    pin(zone, locale, "2025-01-01T00:00:00Z");
    LocalCalendar& calendar = LocalCalendar::current();
    QVERIFY(calendar.isGregorian());
    auto icu = icuCalendar();
    // A fixed seed repeats the same dates on each run, so a failure can be reproduced.
    QRandomGenerator random(20250305);
    const qint64 firstDay = Gregorian::julianDay({1990, 1, 1});
    const qint64 lastDay = Gregorian::julianDay({2060, 12, 31});

    for (int sample = 0; sample < 1500; ++sample) {
        // The upper bound is exclusive. b is drawn independently or near a, so it often lies
        // before a and negative differences are covered as well.
        const qint64 a = random.bounded(firstDay, lastDay);
        // Half the pairs lie close together, where truncation matters most.
        const qint64 b =
            sample % 2 ? random.bounded(firstDay, lastDay) : a + random.bounded(-70, 70);
        const QByteArray where = QString::asprintf("days %lld -> %lld", a, b).toLatin1();

        // Local dates and their first moments.
        const qint64 startA = calendar.startOfDay(a);
        QVERIFY2(startA == icuStartOfDay(*icu, a), where);
        QVERIFY2(calendar.dayOf(startA) == icuDay(*icu, startA), where);

        // Days and weeks count like ICU counts them between equal wall
        // times; noon is never inside a clock change in these zones.
        const qint64 noonA = icuLocalTime(*icu, a, 12, 0);
        const qint64 noonB = icuLocalTime(*icu, b, 12, 0);
        QVERIFY2(calendar.dayOf(noonB) == b, where);
        if (noWholeDayJump) {
            QVERIFY2(calendar.difference(a, b, Unit::day) ==
                         icuDifference(*icu, noonA, noonB, UCAL_DATE),
                     where);
            QVERIFY2(calendar.difference(a, b, Unit::week) ==
                         icuDifference(*icu, noonA, noonB, UCAL_WEEK_OF_YEAR),
                     where);
        }
        if (midnightAlwaysExists) {
            // Where every day begins at 00:00 the counts between starts of
            // days are ICU's own.
            const qint64 startB = calendar.startOfDay(b);
            for (const auto& [unit, field] :
                 {std::pair{Unit::day, UCAL_DATE}, std::pair{Unit::week, UCAL_WEEK_OF_YEAR},
                  std::pair{Unit::month, UCAL_MONTH}, std::pair{Unit::year, UCAL_YEAR}}) {
                QVERIFY2(calendar.difference(a, b, unit) ==
                             icuDifference(*icu, startA, startB, field),
                         where);
            }
        }

        // Closed-form months and years against the ICU path.
        LocalCalendar::setFastPathEnabled(true);
        // Taken while the fast path is on and kept, so that the same calls can be repeated below
        // with it off.
        const auto months = calendar.difference(a, b, Unit::month);
        const auto years = calendar.difference(a, b, Unit::year);
        const auto facts = calendar.facts(a);
        // Gives the first month of the next quarter: month 5 leads to 7, and month 11 leads to 13.
        // firstOfMonth() therefore has to accept 13 as January of the following year.
        const auto quarter = calendar.firstOfMonth(facts->year, (facts->month - 1) / 3 * 3 + 4);
        LocalCalendar::setFastPathEnabled(false);
        QVERIFY2(months == calendar.difference(a, b, Unit::month), where);
        QVERIFY2(years == calendar.difference(a, b, Unit::year), where);
        const auto icuFacts = calendar.facts(a);
        QVERIFY2(facts->year == icuFacts->year && facts->month == icuFacts->month &&
                     facts->dayOfMonth == icuFacts->dayOfMonth &&
                     facts->daysInMonth == icuFacts->daysInMonth &&
                     facts->dayOfYear == icuFacts->dayOfYear &&
                     facts->daysInYear == icuFacts->daysInYear,
                 where);
        QVERIFY2(quarter == calendar.firstOfMonth(facts->year, (facts->month - 1) / 3 * 3 + 4),
                 where);
        // The switch is static and outlasts this block; left off, the add() checks below and the
        // next samples would start on the ICU path.
        LocalCalendar::setFastPathEnabled(true);

        // Adding keeps the wall time and pins the day, as icu::Calendar::add.
        const qint64 instant =
            icuLocalTime(*icu, a, int(random.bounded(24)), int(random.bounded(60)));
        // From 0 to 39, so adding nothing is covered too. The day and week checks below multiply
        // it by 5, up to 195, which takes weeks across several clock changes.
        const qint64 count = random.bounded(0, 40);
        for (const auto& [unit, field] :
             {std::pair{Unit::month, UCAL_MONTH}, std::pair{Unit::year, UCAL_YEAR}}) {
            QVERIFY2(calendar.add(instant, unit, count) == icuAdd(*icu, instant, field, count),
                     where);
        }
        if (noWholeDayJump) {
            for (const auto& [unit, field] :
                 {std::pair{Unit::day, UCAL_DATE}, std::pair{Unit::week, UCAL_WEEK_OF_YEAR}}) {
                QVERIFY2(calendar.add(instant, unit, count * 5) ==
                             icuAdd(*icu, instant, field, count * 5),
                         where);
            }
        }
    }
}

void LocalCalendarTest::wallTimeAcrossClockChanges_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::newRow("New York") << QByteArray("America/New_York");
    QTest::newRow("Adelaide") << QByteArray("Australia/Adelaide");
    QTest::newRow("Santiago") << QByteArray("America/Santiago");
    QTest::newRow("Havana") << QByteArray("America/Havana");
}

void LocalCalendarTest::wallTimeAcrossClockChanges()
{
    // Land day and week steps on and next to every clock change of 2000-2030
    // at wall times inside, at the edges of and around the skipped or
    // repeated hour: the result must be icu::Calendar::add's.
    QFETCH(QByteArray, zone);
    pin(zone, "en_US", "2025-01-01T00:00:00Z");
    LocalCalendar& calendar = LocalCalendar::current();
    auto icu = icuCalendar();
    // Only BasicTimeZone can list its transitions. The pointer refers to the zone inside icu, so
    // that calendar must outlive it.
    const auto* basic = dynamic_cast<const icu::BasicTimeZone*>(&icu->getTimeZone());
    QVERIFY(basic);

    icu::TimeZoneTransition transition;
    double from = 946684800000.0; // 2000-01-01
    int checked = 0;
    // The false makes the search exclusive: with from set to the transition just found, an
    // inclusive search would return the same one forever.
    while (basic->getNextTransition(from, false, transition) &&
           transition.getTime() < 1893456000000.0) { // 2030-01-01
        from = transition.getTime();
        const qint64 at = qint64(from);
        const qint64 day = calendar.dayOf(at);
        // The wall time just after the change, in minutes. In New York this is 180 in spring, so
        // shifts of -60 to -1 fall in the skipped hour; in autumn it is 60, and shifts 0 to 59
        // fall in the repeated one.
        const qint64 wall = calendar.wallMSecsOfDay(at) / 60000;
        for (const qint64 daysBack : {1, 3, 7, 14}) {
            for (const qint64 shift : {-90, -60, -30, -1, 0, 1, 30, 59, 60, 90}) {
                // Wraps within the day without changing the date: 60 - 90 gives -30, and adding
                // 1440 makes it 1410, which is 23:30 of the same day number.
                const qint64 minute = (wall + shift + 1440) % 1440;
                // Starts the given number of days earlier, so that adding them back lands on the
                // day of the change.
                const qint64 source =
                    icuLocalTime(*icu, day - daysBack, int(minute / 60), int(minute % 60));
                QVERIFY2(calendar.add(source, Unit::day, daysBack) ==
                             icuAdd(*icu, source, UCAL_DATE, daysBack),
                         qPrintable(QString::asprintf("%lld days to %lld at %lld min", daysBack,
                                                      day, minute)));
                if (daysBack % 7 == 0) {
                    QVERIFY(calendar.add(source, Unit::week, daysBack / 7) ==
                            icuAdd(*icu, source, UCAL_WEEK_OF_YEAR, daysBack / 7));
                }
                ++checked;
            }
        }
    }
    // A loop that found no transition would pass without having compared anything.
    QVERIFY(checked > 0);
}

void LocalCalendarTest::offsetTableAgreesWithIcu_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<bool>("systemRules"); // else ICU's built-in rules
    // The zones differ in kind: Lord Howe shifts by half an hour, Troll by two hours, Kathmandu
    // has a quarter-hour offset, and UTC never changes.
    for (const char* zone :
         {"UTC", "America/New_York", "Europe/London", "Australia/Lord_Howe", "Asia/Kathmandu",
          "America/Santiago", "America/Havana", "Pacific/Apia", "America/Sitka", "Asia/Manila",
          "Africa/Casablanca", "Antarctica/Troll"}) {
        QTest::addRow("%s", zone) << QByteArray(zone) << false;
        QTest::addRow("%s, system rules", zone) << QByteArray(zone) << true;
    }
}

void LocalCalendarTest::offsetTableAgreesWithIcu()
{
    // Every transition of 1900-2100 and its surroundings, read as instants
    // and as wall-clock times both ways, plus random instants including some
    // outside the table.
    QFETCH(QByteArray, zone);
    QFETCH(bool, systemRules);
    // Both branches yield a raw pointer that the unique_ptr takes over at once; release() is
    // needed to give the two the same type.
    std::unique_ptr<icu::TimeZone> icuZone(
        systemRules
            ? SystemTimeZone::create(zone).release()
            : icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zone.toStdString())));
    QVERIFY(icuZone);
    const auto* basic = dynamic_cast<const icu::BasicTimeZone*>(icuZone.get());
    QVERIFY(basic);
    const ZoneOffsets offsets(*icuZone);

    // The total offset from UTC at an instant. The false tells ICU that the time is UTC, not
    // local.
    const auto icuAt = [&](qint64 msecs) {
        UErrorCode status = U_ZERO_ERROR;
        int32_t raw = 0;
        int32_t dst = 0;
        icuZone->getOffset(double(msecs), false, raw, dst, status);
        return raw + dst;
    };
    // For a repeated wall time, first picks the offset before or after the change. A skipped one
    // is read with the offset before the change either way, so fromLocal() has to ignore first
    // there.
    const auto icuFromLocal = [&](qint64 local, bool first) {
        UErrorCode status = U_ZERO_ERROR;
        int32_t raw = 0;
        int32_t dst = 0;
        basic->getOffsetFromLocal(double(local), UCAL_TZ_LOCAL_FORMER,
                                  first ? UCAL_TZ_LOCAL_FORMER : UCAL_TZ_LOCAL_LATTER, raw, dst,
                                  status);
        return raw + dst;
    };
    // Reads one number both as an instant and as a local time. A failed QVERIFY2 leaves only this
    // lambda, so the sweep goes on and one row can report several mismatches.
    const auto check = [&](qint64 msecs) {
        QVERIFY2(offsets.at(msecs) == icuAt(msecs), qPrintable(QString::number(msecs)));
        for (const bool first : {true, false}) {
            QVERIFY2(offsets.fromLocal(msecs, first) == icuFromLocal(msecs, first),
                     qPrintable(QString::number(msecs)));
        }
    };

    icu::TimeZoneTransition transition;
    double from = -2208988800000.0;
    while (basic->getNextTransition(from, false, transition) && transition.getTime() < 4.1e12) {
        from = transition.getTime();
        const qint64 at = qint64(from);
        // Adding the old or the new offset turns the instant into the wall time on either side of
        // the change. New York's spring change at 07:00Z gives 02:00 and 03:00, the two ends of
        // the gap; 0 keeps the instant itself.
        for (const int offset :
             {transition.getFrom()->getRawOffset() + transition.getFrom()->getDSTSavings(),
              transition.getTo()->getRawOffset() + transition.getTo()->getDSTSavings(), 0}) {
            // One millisecond either way tests the exact edge, half an hour lands inside a usual
            // one-hour gap or overlap, and a day lies clear of it.
            for (const qint64 shift :
                 {-86400000LL, -3600000LL, -1LL, 0LL, 1LL, 1800000LL, 3600000LL, 86400000LL}) {
                check(at + offset + shift);
            }
        }
    }
    QRandomGenerator random(7);
    for (int sample = 0; sample < 3000; ++sample) {
        check(random.bounded(-3786825600000LL, 5680281600000LL)); // 1850-2150
    }
}

void LocalCalendarTest::gregorianBeforeTheReform_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::addColumn<int>("daysInYear");
    QTest::addRow("year 1") << 1 << 1 << 1 << 365;
    // 1500 divides by 100 but not by 400, so Gregorian rules give it 365 days where the Julian
    // calendar has 366.
    QTest::addRow("1500, leap only in the Julian calendar") << 1500 << 2 << 28 << 365;
    // The historical calendar went from 4 to 15 October, so the 10th did not exist and the year
    // had 355 days. Counted proleptically, it has that date and 365 days.
    QTest::addRow("1582, the year of the reform") << 1582 << 10 << 10 << 365;
}

void LocalCalendarTest::gregorianBeforeTheReform()
{
    // Dates before 1583 take the ICU path, which must count them as the
    // event file and the closed-form path do: proleptic Gregorian.
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, day);
    QFETCH(int, daysInYear);
    pin("Europe/Berlin", "de_DE", "2025-01-01T00:00:00Z");
    LocalCalendar& calendar = LocalCalendar::current();
    const qint64 julianDay = Gregorian::julianDay({year, month, day});
    const auto facts = calendar.facts(julianDay);
    // The result may hold nothing, so this has to pass before the fields are read.
    QVERIFY(facts);
    QCOMPARE(facts->year, year);
    QCOMPARE(facts->month, month);
    QCOMPARE(facts->dayOfMonth, day);
    QCOMPARE(facts->daysInYear, daysInYear);
    // The first of the month lies day - 1 days earlier: 27 for 28 February. An empty result
    // becomes 0 and fails the comparison instead of being dereferenced.
    QCOMPARE(calendar.firstOfMonth(year, month).value_or(0), julianDay - day + 1);
}

QTEST_GUILESS_MAIN(LocalCalendarTest)
#include "LocalCalendarTest.moc"
