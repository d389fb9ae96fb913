#include "AbbreviatedDate.h"
#include "CalendarTestSupport.h"
#include "Clock.h"
#include "DateCalculator.h"
#include "GregorianDate.h"
#include "LocalCalendar.h"

#include <memory>
#include <QRandomGenerator>
#include <QTest>
#include <QTimeZone>
#include <unicode/calendar.h>

using namespace CalendarTestSupport;

// Local time comes from the system's time-zone database, not from ICU's
// built-in copy: in zones whose rules changed after ICU 72 was released the
// calendar arithmetic, icu::Calendar and the date formatter all give the
// local time that `date` gives.
class SystemZoneRulesTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { reset(); }

    void localTimeInChangedZones_data();
    void localTimeInChangedZones();
    void offsetsAgreeWithSystemDatabase_data();
    void offsetsAgreeWithSystemDatabase();
};

namespace {

// The total UTC offset that icu::Calendar in the default zone applies.
int icuCalendarOffset(qint64 msecs)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Calendar> calendar(icu::Calendar::createInstance(status));
    calendar->setTime(UDate(msecs), status);
    return calendar->get(UCAL_ZONE_OFFSET, status) + calendar->get(UCAL_DST_OFFSET, status);
}

} // namespace

void SystemZoneRulesTest::localTimeInChangedZones_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QString>("instant");
    QTest::addColumn<QString>("local");
    QTest::addColumn<QString>("dateText");
    QTest::addColumn<QString>("dayStart");

    // Expected values as `TZ=zone date -d instant` prints them (tzdata 2025);
    // ICU's own 2022 rules are an hour off in every row.
    const auto row = [](const char* name, const char* zone, const char* instant, const char* local,
                        const char* dateText, const char* dayStart = "00:00") {
        QTest::newRow(name) << QByteArray(zone) << QString::fromLatin1(instant)
                            << QString::fromLatin1(local) << QString::fromLatin1(dateText)
                            << QString::fromLatin1(dayStart);
    };
    // The clocks went from 00:00 to 01:00 that morning.
    row("Cairo, daylight saving back in 2023", "Africa/Cairo", "2023-04-28T15:47:00Z",
        "2023-04-28 18:47", "Apr 28, 2023", "01:00");
    row("Cairo, just after a summer midnight", "Africa/Cairo", "2023-07-15T21:30:00Z",
        "2023-07-16 00:30", "Jul 16, 2023");
    row("Mexico City, no daylight saving after 2022", "America/Mexico_City", "2023-06-01T05:30:00Z",
        "2023-05-31 23:30", "May 31, 2023");
    row("Almaty, one zone for Kazakhstan from 2024", "Asia/Almaty", "2024-06-01T18:30:00Z",
        "2024-06-01 23:30", "Jun 1, 2024");
    row("Asuncion, permanent -03 from 2024", "America/Asuncion", "2025-06-01T03:30:00Z",
        "2025-06-01 00:30", "Jun 1, 2025");
    row("Nuuk, summer at -01 from 2024", "America/Nuuk", "2024-07-01T01:30:00Z", "2024-07-01 00:30",
        "Jul 1, 2024");
    row("Nuuk, winter at -02 from 2023", "America/Nuuk", "2025-01-15T02:30:00Z", "2025-01-15 00:30",
        "Jan 15, 2025");
}

void SystemZoneRulesTest::localTimeInChangedZones()
{
    QFETCH(QByteArray, zone);
    QFETCH(QString, instant);
    QFETCH(QString, local);
    QFETCH(QString, dateText);
    QFETCH(QString, dayStart);

    pin(zone, "en_US", instant);
    const QDateTime now = Clock::now();
    // icu::Calendar in the default zone (what the test helpers read with).
    QCOMPARE(localText(now), local);
    QCOMPARE(AbbreviatedDate::format(now), dateText);

    // The day arithmetic: today's date, the day fraction and its minutes.
    const QDateTime localTime = QDateTime::fromString(local, QStringLiteral("yyyy-MM-dd HH:mm"));
    const QTime wall = localTime.time();
    QCOMPARE(DateCalculator::daysRemaining(moment(local.left(10) + QStringLiteral(" 12:00"))), 0);
    QCOMPARE(DateCalculator::periodInfo(TimeProgressPeriod::day).elapsed,
             wall.hour() * 60 + wall.minute());
    // Cairo at 18:47 on 28 April 2023: 78% of the day is gone.
    QCOMPARE(DateCalculator::calculateTimeProgress(TimeProgressPeriod::day),
             (wall.hour() * 3600 + wall.minute() * 60) / 86400.0);
    const qint64 startOfToday =
        LocalCalendar::current().startOfDay(LocalCalendar::current().today());
    QCOMPARE(localText(QDateTime::fromMSecsSinceEpoch(startOfToday, Qt::UTC)),
             local.left(10) + u' ' + dayStart);
}

void SystemZoneRulesTest::offsetsAgreeWithSystemDatabase_data()
{
    QTest::addColumn<QByteArray>("zone");
    for (const char* zone :
         {"Africa/Cairo", "America/Mexico_City", "Asia/Almaty", "America/Asuncion", "America/Nuuk",
          "Europe/Berlin", "Australia/Lord_Howe", "Pacific/Apia", "America/Santiago"}) {
        QTest::newRow(zone) << QByteArray(zone);
    }
}

void SystemZoneRulesTest::offsetsAgreeWithSystemDatabase()
{
    // Around every transition of 1970-2090 (past the end of the files' own
    // table, where their rule takes over) and at random instants, the
    // offset-table arithmetic and icu::Calendar apply the offset that Qt
    // reads from the zone's file.
    QFETCH(QByteArray, zone);
    pin(zone, "en_US", "2025-01-01T00:00:00Z");
    const QTimeZone system(zone);
    QVERIFY(system.isValid());
    LocalCalendar& calendar = LocalCalendar::current();

    const auto check = [&](qint64 msecs) {
        const QDateTime moment = QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC);
        const qint64 offset = qint64(system.offsetFromUtc(moment)) * 1000;
        const QByteArray where = moment.toString(Qt::ISODateWithMs).toLatin1();
        const qint64 local = msecs + offset;
        QVERIFY2(calendar.wallMSecsOfDay(msecs) ==
                     local - Gregorian::floorDiv(local, 86400000) * 86400000,
                 where);
        QVERIFY2(icuCalendarOffset(msecs) == offset, where);
    };

    QDateTime after = QDateTime::fromMSecsSinceEpoch(0, Qt::UTC);
    const QDateTime end(QDate(2090, 1, 1), QTime(0, 0), Qt::UTC);
    int transitions = 0;
    for (;;) {
        const QTimeZone::OffsetData next = system.nextTransition(after);
        if (!next.atUtc.isValid() || next.atUtc >= end) {
            break;
        }
        after = next.atUtc;
        ++transitions;
        for (const qint64 shift : {-3600000LL, -1LL, 0LL, 1LL, 3600000LL}) {
            check(after.toMSecsSinceEpoch() + shift);
        }
    }
    QVERIFY(transitions > 0);
    QRandomGenerator random(2023);
    for (int sample = 0; sample < 500; ++sample) {
        check(random.bounded(0LL, 3786825600000LL)); // 1970-2090
    }
}

QTEST_GUILESS_MAIN(SystemZoneRulesTest)
#include "SystemZoneRulesTest.moc"
