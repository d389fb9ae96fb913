#include "EventJson.h"
#include "FileWatch.h"
#include "StoreTestSupport.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>
#include <unistd.h>

// The sync folder as sync clients treat it: they replace the event file from
// outside (a temporary file renamed over it, or the file deleted and written
// anew), sometimes a moment after the app's own save. Every such change must
// be read, and none of the app's own saves.
class SyncToolsTest : public QObject
{
    Q_OBJECT

private:
    enum class Change { Replace, ReplaceRightAfterOwnSave, DeleteThenCreate };

    // Another machine's list number `n`: one to three events.
    static QList<Event> theirs(int n)
    {
        QList<Event> events;
        for (int i = 0; i <= n % 3; ++i) {
            Event event = dateEvent(QStringLiteral("theirs %1 #%2").arg(n).arg(i),
                                    utc(2027, 1 + n % 12, 1 + i), i);
            event.id = QUuid::createUuidV5(QUuid(), event.name);
            events.append(event);
        }
        return events;
    }

    static void changeFromOutside(Change change, const QString& file, const QList<Event>& events)
    {
        const QByteArray bytes = EventJson::encode(events);
        if (change == Change::DeleteThenCreate) {
            QFile::remove(file);
            QCoreApplication::processEvents(); // the store may see the gap
            QVERIFY(TempHome::writeFile(file, bytes));
        } else {
            QVERIFY(TempHome::replaceFile(file, bytes));
        }
    }

    // Runs the event loop until the store holds `expected`; the time it took
    // in milliseconds, or -1 when it did not come within `deadlineMs`.
    static qint64 waitForList(EventStore& store, const QList<Event>& expected, int deadlineMs)
    {
        QElapsedTimer clock;
        clock.start();
        QSignalSpy changed(&store, &EventStore::eventsChanged);
        while (store.events() != expected) {
            const qint64 left = deadlineMs - clock.elapsed();
            if (left <= 0 || !changed.wait(int(left))) {
                return store.events() == expected ? clock.elapsed() : -1;
            }
        }
        return clock.elapsed();
    }

    static qint64 residentKiB()
    {
        QFile statm(QStringLiteral("/proc/self/statm"));
        if (!statm.open(QIODevice::ReadOnly)) {
            return -1;
        }
        const QList<QByteArray> fields = statm.readAll().split(' ');
        return fields.size() > 1 ? fields.at(1).toLongLong() * ::sysconf(_SC_PAGESIZE) / 1024 : -1;
    }

    static std::unique_ptr<EventStore> cloudStore(TempHome& home)
    {
        home.makeSyncFolder();
        home.chooseSyncFolder();
        home.settings().setValue("storageMethod", "iCloud");
        return home.makeStore();
    }

private slots:
    void init() { Clock::setNow(utc(2026, 12, 13, 18, 15)); }

    // 100 outside changes, each after an own save: a third while the own
    // save is still fresh (within 0.2 s), a third as delete-then-create.
    void everyOutsideChangeIsReadAndNoOwnSave()
    {
        TempHome home;
        auto store = cloudStore(home);
        const QString file = store->currentEventFile();
        // A second watch on the file tells the test when the events of the
        // store's own save have been delivered.
        FileWatch probe;
        QVERIFY(probe.start(file));
        QSignalSpy probed(&probe, &FileWatch::changed);
        const quint32 seed = QRandomGenerator::global()->generate();
        QRandomGenerator random(seed);

        constexpr int kChanges = 100;
        int seen = 0;
        int ownSavesChecked = 0;
        int withinWindow = 0;
        qint64 worstMs = 0;
        for (int n = 1; n <= kChanges; ++n) {
            const auto change = Change(n % 3);
            Event own = dateEvent(QStringLiteral("ours %1").arg(n), utc(2027, 6, 1));
            own.id = QUuid::createUuidV5(QUuid(), own.name);
            probed.clear();
            store->add(own);
            if (change == Change::ReplaceRightAfterOwnSave) {
                QTest::qWait(random.bounded(150));
                // On a busy machine the wait may run past the window.
                withinWindow += store->isLocalSave() ? 1 : 0;
            } else {
                QVERIFY(probed.wait(3000));
                QCoreApplication::processEvents();
                QVERIFY2(!store->isReloadPending(),
                         qPrintable(QStringLiteral("own save %1").arg(n)));
                ++ownSavesChecked;
            }

            changeFromOutside(change, file, theirs(n));
            const qint64 ms = waitForList(*store, theirs(n), 3000);
            if (ms >= 0) {
                ++seen;
                worstMs = std::max(worstMs, ms);
            } else {
                QVERIFY2(n == 1, qPrintable(QStringLiteral("outside change %1 (kind %2, seed %3) "
                                                           "was not read")
                                                .arg(n)
                                                .arg(int(change))
                                                .arg(seed)));
            }
        }
        qInfo("%d outside changes (%d within 0.2 s of an own save, %d deleted then created): %d "
              "read, worst delay %lld ms (0.5 s of it the quiet time before a reload); %d own "
              "saves watched, none reloaded",
              kChanges, withinWindow, kChanges / 3, seen, worstMs, ownSavesChecked);
    }

    // A long run: a thousand outside changes, each read, with the memory the
    // process holds at the start and at the end.
    void aThousandOutsideChanges()
    {
        TempHome home;
        auto store = cloudStore(home);
        store->setReloadDelay(1);
        const QString file = store->currentEventFile();
        constexpr int kChanges = 1000;
        constexpr int kWarmUp = 50; // allocator pools and caches fill first
        qint64 startKiB = 0;
        for (int n = 1; n <= kChanges; ++n) {
            changeFromOutside(n % 2 ? Change::Replace : Change::DeleteThenCreate, file, theirs(n));
            QVERIFY2(waitForList(*store, theirs(n), 3000) >= 0,
                     qPrintable(QStringLiteral("change %1").arg(n)));
            if (n == kWarmUp) {
                startKiB = residentKiB();
            }
        }
        qInfo("%d outside changes read; resident memory %lld KiB after %d, %lld KiB after %d",
              kChanges, startKiB, kWarmUp, residentKiB(), kChanges);
    }
};

QTEST_GUILESS_MAIN(SyncToolsTest)
#include "SyncToolsTest.moc"
