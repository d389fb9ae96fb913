/*
 * Holds DateCalculator to hand-worked values for the progress of the day, week, month, quarter and
 * year, and checks when timeProgress may answer from its cache instead of computing again. The
 * functions take only a period and read the current time, zone and locale from global state, so
 * every test pins these before it asks. The tests then compare units and fractions, or move the
 * clock or the zone and look for an old or a new answer. That state outlives a test, hence the
 * reset() after each row.
 */
#include "CalendarTestSupport.h"
#include "Clock.h"
#include "DateCalculator.h"
#include "LocalCalendar.h"

#include <QTest>

using namespace CalendarTestSupport;
using DateCalculator::PeriodInfo;

// The elapsed fraction and the whole units of each period, and the
// short-lived cache in front of the fraction.
class TimeProgressTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { reset(); }

    void periods_data();
    void periods();
    void cache_data();
    void cache();
    void cacheEntriesArePerPeriod();
    void newZoneMakesEntriesStale();
};

// The info column carries this struct through Qt's meta-type system; the macro has to stand at
// global scope, outside any namespace.
Q_DECLARE_METATYPE(DateCalculator::PeriodInfo)

namespace {

// Returns double so that the callers' division by 86400 keeps its fraction: 12:34:56 gives 45296 /
// 86400, about 0.524, where integers would give 0.
constexpr double secondsOf(int hours, int minutes, int seconds)
{
    return hours * 3600 + minutes * 60 + seconds;
}

} // namespace

// The periods count differently. Year, month and week include today, so they run from 1 to the
// total and are full throughout their last day. A quarter counts only the days before today, from
// 0 to total - 1. A day counts whole minutes, but its fraction uses seconds.
void TimeProgressTest::periods_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QByteArray>("locale");
    QTest::addColumn<QString>("now");
    QTest::addColumn<TimeProgressPeriod>("period");
    QTest::addColumn<PeriodInfo>("info");
    QTest::addColumn<double>("fraction");

    const auto row = [](const char* name, const QByteArray& zone, const QByteArray& locale,
                        const QString& now, TimeProgressPeriod period, PeriodInfo info,
                        double fraction) {
        // Zone and locale go into the tag because the loops below repeat each name for every
        // combination.
        QTest::addRow("%s @ %s %s", name, zone.constData(), locale.constData())
            << zone << locale << now << period << info << fraction;
    };
    using P = TimeProgressPeriod;
    for (const QByteArray& zone : everydayZones()) {
        // de_DE starts its weeks on Monday, en_US on Sunday: the week rule
        // must not care.
        for (const QByteArray& locale : QList<QByteArray>{"en_US", "de_DE"}) {
            row("1 Jan counts as elapsed", zone, locale, "2025-01-01 00:00", P::year, {1, 365},
                1.0 / 365);
            row("31 Dec of a leap year", zone, locale, "2024-12-31 23:59", P::year, {366, 366}, 1);
            row("31 Dec", zone, locale, "2025-12-31 08:00", P::year, {365, 365}, 1);
            row("first day of a quarter", zone, locale, "2025-04-01 08:00", P::quarter, {0, 91}, 0);
            // April, May and June have 30 + 31 + 30 = 91 days, and 90 of them lie before 30 June.
            row("last day of a quarter", zone, locale, "2025-06-30 23:00", P::quarter, {90, 91},
                90.0 / 91);
            row("31 Dec: next quarter is next year", zone, locale, "2025-12-31 12:00", P::quarter,
                {91, 92}, 91.0 / 92);
            // 29 February has 31 + 28 = 59 days before it; the quarter has 31 + 29 + 31 = 91.
            row("leap first quarter", zone, locale, "2024-02-29 12:00", P::quarter, {59, 91},
                59.0 / 91);
            row("first quarter", zone, locale, "2025-01-01 00:00", P::quarter, {0, 90}, 0);
            row("last day of February", zone, locale, "2025-02-28 18:00", P::month, {28, 28}, 1);
            row("1 Jan in the month", zone, locale, "2025-01-01 00:00", P::month, {1, 31},
                1.0 / 31);
            row("Sunday ends the week", zone, locale, "2025-03-09 10:00", P::week, {7, 7}, 1);
            row("Monday starts the week", zone, locale, "2025-03-10 10:00", P::week, {1, 7},
                1.0 / 7);
            row("Saturday", zone, locale, "2025-03-08 10:00", P::week, {6, 7}, 6.0 / 7);
            // 12 * 60 + 34 = 754 minutes; the 56 seconds show only in the fraction.
            row("12:34:56", zone, locale, "2025-03-05 12:34:56", P::day, {754, 1440},
                secondsOf(12, 34, 56) / 86400);
            row("midnight", zone, locale, "2025-03-05 00:00:00", P::day, {0, 1440}, 0);
            // Milliseconds are dropped, so the fraction stops at 86399 / 86400 and stays below 1.
            row("one second before midnight", zone, locale, "2025-03-05 23:59:59.999", P::day,
                {1439, 1440}, secondsOf(23, 59, 59) / 86400);
        }
    }
    // Wall-clock time against a fixed 86400 seconds, whatever the day's length.
    row("noon on the spring-forward day", "America/New_York", "en_US", "2025-03-09 12:00", P::day,
        {720, 1440}, 0.5);
    row("late on the fall-back day", "America/New_York", "en_US", "2025-11-02 23:59:59", P::day,
        {1439, 1440}, secondsOf(23, 59, 59) / 86400);
    // Clocks jumped from 00:00 to 01:00 here, so the day begins with 60 minutes already counted.
    row("first moment of a day without midnight", "America/Santiago", "en_US", "2023-09-03 01:00",
        P::day, {60, 1440}, secondsOf(1, 0, 0) / 86400);
    row("Sunday without midnight", "America/Santiago", "de_DE", "2023-09-03 01:00", P::week, {7, 7},
        1);
    // Given in UTC because local 00:30 happens twice that night; this is the second one, after the
    // clocks went back from 01:00 to 00:00.
    row("repeated midnight hour", "America/Havana", "en_US", "2024-11-03T05:30:00Z", P::day,
        {30, 1440}, secondsOf(0, 30, 0) / 86400);
    // Calendar days, also in Samoa's fourth quarter of 2011 that lost a date.
    row("quarter with a skipped day", "Pacific/Apia", "en_US", "2011-12-31 12:00", P::quarter,
        {91, 92}, 91.0 / 92);
    row("year with a skipped day", "Pacific/Apia", "en_US", "2011-12-31 12:00", P::year, {365, 365},
        1);
    // The user's calendar decides: Nowruz (21 March 2025) opens the Persian year.
    row("Persian new year", "Asia/Tehran", "fa_IR", "2025-03-21 12:00", P::year, {1, 365},
        1.0 / 365);
    row("Persian first month", "Asia/Tehran", "fa_IR", "2025-03-21 12:00", P::month, {1, 31},
        1.0 / 31);
    // The first three Persian months have 31 days each, 93 in all; on the second day one has
    // passed.
    row("Persian first quarter", "Asia/Tehran", "fa_IR", "2025-03-22 12:00", P::quarter, {1, 93},
        1.0 / 93);
}

// Runs each row with the calendar's fast path on and then off; both must give the same numbers.
void TimeProgressTest::periods()
{
    QFETCH(QByteArray, zone);
    QFETCH(QByteArray, locale);
    QFETCH(QString, now);
    QFETCH(TimeProgressPeriod, period);
    QFETCH(PeriodInfo, info);
    QFETCH(double, fraction);

    pin(zone, locale, now);
    for (const bool fast : {true, false}) {
        LocalCalendar::setFastPathEnabled(fast);
        const PeriodInfo actual = DateCalculator::periodInfo(period);
        QCOMPARE(actual.elapsed, info.elapsed);
        QCOMPARE(actual.total, info.total);
        QCOMPARE(DateCalculator::calculateTimeProgress(period), fraction);
        // Without this the second pass would get the first pass's entry, as the clock has not
        // moved, and timeProgress would not be tested on the slow path.
        DateCalculator::clearProgressCache();
        QCOMPARE(DateCalculator::timeProgress(period), fraction);
    }
}

// Each row asks at start, moves the clock by so many milliseconds and says whether the old answer
// must still come back. Day entries last less than 1 s, month and year entries less than 60 s.
void TimeProgressTest::cache_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<TimeProgressPeriod>("period");
    QTest::addColumn<QString>("start");
    QTest::addColumn<qint64>("move");
    QTest::addColumn<bool>("cached");

    using P = TimeProgressPeriod;
    const auto row = [](const char* name, const QByteArray& zone, P period, const QString& start,
                        qint64 move, bool cached) {
        QTest::addRow("%s @ %s", name, zone.constData())
            << zone << period << start << move << cached;
    };
    for (const QByteArray& zone : everydayZones()) {
        // Every move changes the true value, so a cached answer shows.
        const QString lastSeconds = QStringLiteral("2025-01-31 23:59:50");
        // The true value falls from 31/31 to 1/28, but the entry is only 30 s old and still
        // answers 1.
        row("month 30 s later, across midnight", zone, P::month, lastSeconds, 30000, true);
        row("month just under 60 s later", zone, P::month, lastSeconds, 59999, true);
        row("month 60 s later", zone, P::month, lastSeconds, 60000, false);
        row("year 60 s later, across new year", zone, P::year, "2025-12-31 23:59:30", 60000, false);
        // Starting at .500 makes 999 ms reach the next whole second; from .000 the true fraction
        // would not change and the row could prove nothing.
        row("day 999 ms later", zone, P::day, "2025-03-05 12:00:00.500", 999, true);
        row("day 1 s later", zone, P::day, "2025-03-05 12:00", 1000, false);
        // An entry from the future (the clock was set back) is stale.
        row("day, clock set back an hour", zone, P::day, "2025-03-05 12:00", -3600000, false);
        // Two days, since an hour back from noon would leave the month at 5/31; this makes it
        // 3/31.
        row("month, clock set back two days", zone, P::month, "2025-03-05 12:00", -2 * 86400000LL,
            false);
    }
}

void TimeProgressTest::cache()
{
    QFETCH(QByteArray, zone);
    QFETCH(TimeProgressPeriod, period);
    QFETCH(QString, start);
    QFETCH(qint64, move);
    QFETCH(bool, cached);

    pin(zone, "en_US", start);
    const double first = DateCalculator::timeProgress(period);
    Clock::advance(move);
    const double fresh = DateCalculator::calculateTimeProgress(period);
    // Guards the row itself: if both values were equal, the last comparison could not tell a
    // cached answer from a new one.
    QVERIFY(fresh != first);
    QCOMPARE(DateCalculator::timeProgress(period), cached ? first : fresh);
}

void TimeProgressTest::cacheEntriesArePerPeriod()
{
    pin("UTC", "en_US", "2025-01-31 23:59:50");
    const double month = DateCalculator::timeProgress(TimeProgressPeriod::month);
    QCOMPARE(month, 1.0);
    Clock::advance(20000);
    // The year has no entry yet: it is computed for 1 February.
    QCOMPARE(DateCalculator::timeProgress(TimeProgressPeriod::year), 32.0 / 365);
    // Storing the year must not refresh or replace the month, which still answers for 31 January
    // although 1/28 is now true.
    QCOMPARE(DateCalculator::timeProgress(TimeProgressPeriod::month), month);
}

// The instant stays the same, so the entry's age alone would keep it alive; the change of zone has
// to end it.
void TimeProgressTest::newZoneMakesEntriesStale()
{
    // 12:00 in London is 17:45 in Kathmandu: the day ring must jump at once.
    pin("Europe/London", "en_US", "2025-03-05T12:00:00Z");
    QCOMPARE(DateCalculator::timeProgress(TimeProgressPeriod::day), 0.5);
    Clock::setTimeZone("Asia/Kathmandu");
    QCOMPARE(DateCalculator::timeProgress(TimeProgressPeriod::day), (17 * 60 + 45) / 1440.0);
}

QTEST_GUILESS_MAIN(TimeProgressTest)
#include "TimeProgressTest.moc"
