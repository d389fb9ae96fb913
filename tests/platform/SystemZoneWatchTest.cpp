/*
 * Tests how the system's time zone name is found and how a running store follows a change of it.
 * resolve() is checked alone on a TZ value, a localtime link and a timezone file, with the two
 * files in a temporary folder. The other tests run a live SystemZoneWatch on such files, swap
 * them, and let the event loop deliver the change to Clock, the date calculations and the
 * ClockEvents signal. Clock's time and zone are shared by the process, so they are reset after
 * each test.
 */
#include "SystemZoneWatch.h"

#include "AbbreviatedDate.h"
#include "Clock.h"
#include "ClockEvents.h"
#include "DateCalculator.h"
#include "StoreTestSupport.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

using Sources = SystemZoneWatch::Sources;

// Which zone the system names, and a running store following it when the
// zone changes: a temporary folder stands in for /etc.
class SystemZoneWatchTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        Clock::resetNow();
        Clock::setTimeZone("UTC");
        // Progress values are cached, so one worked out under the previous test's time and zone
        // has to go as well.
        DateCalculator::clearProgressCache();
    }

    void resolve_data();
    void resolve();
    void storeFollowsZoneChanges();
    void tzStaysAuthoritative();
};

namespace {

const QString kZoneinfo = QStringLiteral("/usr/share/zoneinfo/");

// Points `link` at `target` the way timedatectl does: a new link renamed
// over the old one.
bool relink(const QString& link, const QString& target)
{
    // The old link stays in place until rename() replaces it in one step, so a reader sees the old
    // target or the new one but no gap. A leftover temporary link is removed first because
    // QFile::link() does not overwrite.
    const QString temporary = link + QStringLiteral(".new");
    QFile::remove(temporary);
    return QFile::link(target, temporary) && ::rename(QFile::encodeName(temporary).constData(),
                                                      QFile::encodeName(link).constData()) == 0;
}

} // namespace

void SystemZoneWatchTest::resolve_data()
{
    QTest::addColumn<QByteArray>("tz");
    QTest::addColumn<QString>("link");     // target of localtime, or empty
    QTest::addColumn<QByteArray>("plain"); // contents of timezone, or empty
    QTest::addColumn<QByteArray>("expected");

    // TZ outranks the link, which names Asia/Tokyo here, and its leading colon is dropped.
    QTest::addRow("TZ with a colon") << QByteArray(":Europe/Berlin") << kZoneinfo + "Asia/Tokyo"
                                     << QByteArray() << QByteArray("Europe/Berlin");
    QTest::addRow("TZ as a file path") << QByteArray("/usr/share/zoneinfo/Asia/Tokyo") << QString()
                                       << QByteArray() << QByteArray("Asia/Tokyo");
    // The link and the plain file disagree on purpose: the link wins.
    QTest::addRow("link") << QByteArray() << kZoneinfo + "America/Nuuk"
                          << QByteArray("Europe/Berlin\n") << QByteArray("America/Nuuk");
    // The "posix/" folder is not part of the zone's name and is cut off along with the path before
    // it.
    QTest::addRow("link into posix/") << QByteArray() << kZoneinfo + "posix/Africa/Cairo"
                                      << QByteArray() << QByteArray("Africa/Cairo");
    QTest::addRow("relative link") << QByteArray() << "../../usr/share/zoneinfo/Asia/Almaty"
                                   << QByteArray() << QByteArray("Asia/Almaty");
    // The newline at the end of the file must not get into the name.
    QTest::addRow("no link, timezone file")
        << QByteArray() << QString() << QByteArray("America/Asuncion\n")
        << QByteArray("America/Asuncion");
    QTest::addRow("nothing tells") << QByteArray() << QString() << QByteArray() << QByteArray();
}

void SystemZoneWatchTest::resolve()
{
    QFETCH(QByteArray, tz);
    QFETCH(QString, link);
    QFETCH(QByteArray, plain);
    QFETCH(QByteArray, expected);

    QTemporaryDir etc;
    Sources sources{tz, etc.filePath(QStringLiteral("localtime")),
                    etc.filePath(QStringLiteral("timezone"))};
    // An empty column means that the file does not exist at all, rather than that it exists with
    // nothing in it.
    if (!link.isEmpty()) {
        QVERIFY(QFile::link(link, sources.localtimePath));
    }
    if (!plain.isEmpty()) {
        QVERIFY(TempHome::writeFile(sources.timezonePath, plain));
    }
    QCOMPARE(SystemZoneWatch::resolve(sources), expected);
}

void SystemZoneWatchTest::storeFollowsZoneChanges()
{
    TempHome home;
    auto store = home.makeStore();
    // 23:30 in London is already 05:00 the next morning in Kolkata.
    Clock::setNow(QDateTime(QDate(2025, 3, 5), QTime(23, 30), Qt::UTC));
    store->add(
        makeEvent(QStringLiteral("lunch"), QDateTime(QDate(2025, 3, 6), QTime(12, 0), Qt::UTC)));
    // Asks the store and the calculator anew on each call, so the same event gives a different
    // count once the zone has changed.
    const auto daysToLunch = [&] {
        return DateCalculator::daysRemaining(store->sortedEvents().first().nextOccurrence());
    };

    QTemporaryDir etc;
    const Sources sources{
        {}, etc.filePath(QStringLiteral("localtime")), etc.filePath(QStringLiteral("timezone"))};
    QVERIFY(QFile::link(kZoneinfo + "Europe/London", sources.localtimePath));
    // Constructing the watch already applies the zone, as the London values below show before any
    // file changes.
    SystemZoneWatch watch(sources);
    QCOMPARE(watch.zoneId(), QByteArray("Europe/London"));
    QCOMPARE(daysToLunch(), 1);
    QCOMPARE(DateCalculator::timeProgress(TimeProgressPeriod::day), 23.5 / 24);
    QCOMPARE(AbbreviatedDate::format(Clock::now()), QStringLiteral("Mar 5, 2025"));

    // Set up after the watch, so that the zone applied at the start is not counted and the relink
    // must account for exactly one signal.
    QSignalSpy changed(ClockEvents::instance(), &ClockEvents::zoneOrLocaleChanged);
    QVERIFY(relink(sources.localtimePath, kZoneinfo + "Asia/Kolkata"));
    // Waits with the event loop running, since the file change arrives through it; a plain
    // QCOMPARE would look too early.
    QTRY_COMPARE(watch.zoneId(), QByteArray("Asia/Kolkata"));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(daysToLunch(), 0);
    QCOMPARE(DateCalculator::timeProgress(TimeProgressPeriod::day), 5.0 / 24);
    QCOMPARE(AbbreviatedDate::format(Clock::now()), QStringLiteral("Mar 6, 2025"));

    // A copied zone file names no zone; /etc/timezone then does.
    QVERIFY(QFile::remove(sources.localtimePath));
    QVERIFY(QFile::copy(kZoneinfo + "America/New_York", sources.localtimePath));
    QVERIFY(TempHome::replaceFile(sources.timezonePath, "America/New_York\n"));
    QTRY_COMPARE(watch.zoneId(), QByteArray("America/New_York"));
    QCOMPARE(daysToLunch(), 1);
    // New York is five hours behind UTC on this date: 23:30 becomes 18:30 on March 5, and lunch is
    // a day away again.
    QCOMPARE(DateCalculator::timeProgress(TimeProgressPeriod::day), 18.5 / 24);
}

void SystemZoneWatchTest::tzStaysAuthoritative()
{
    QTemporaryDir etc;
    const Sources sources{"Asia/Tokyo", etc.filePath(QStringLiteral("localtime")),
                          etc.filePath(QStringLiteral("timezone"))};
    QVERIFY(QFile::link(kZoneinfo + "Europe/London", sources.localtimePath));
    // Puts the clock in the zone TZ names before the watch starts, so the relink below is the one
    // thing that could change it.
    Clock::setTimeZone("Asia/Tokyo");
    SystemZoneWatch watch(sources);
    QSignalSpy changed(ClockEvents::instance(), &ClockEvents::zoneOrLocaleChanged);
    QVERIFY(relink(sources.localtimePath, kZoneinfo + "Asia/Kolkata"));
    // wait() returns false when the time runs out without a signal. It keeps the event loop
    // running for those 300 ms, so a file notification would get its chance to be acted on.
    QVERIFY(!changed.wait(300));
}

QTEST_GUILESS_MAIN(SystemZoneWatchTest)
#include "SystemZoneWatchTest.moc"
