#include "Clock.h"

#include "ClockEvents.h"

#include <QSignalSpy>
#include <QTest>

// The clock seam: replacing the zone or the locale is announced to the views
// and moves the generation that cached calendars and formatters check.
class ClockTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        Clock::setTimeZone("UTC");
        Clock::setLocale("en_US");
    }

    void zoneAndLocaleChangesAreAnnounced()
    {
        QSignalSpy spy(ClockEvents::instance(), &ClockEvents::zoneOrLocaleChanged);
        const quint64 before = Clock::generation();
        Clock::setTimeZone("Europe/Berlin");
        QCOMPARE(spy.count(), 1);
        Clock::setLocale("de_DE");
        QCOMPARE(spy.count(), 2);
        QVERIFY(Clock::generation() >= before + 2);
    }
};

QTEST_GUILESS_MAIN(ClockTest)
#include "ClockTest.moc"
