/*
 * Runs a store on real files and checks which file it reads and writes, what a change of place
 * does to the old and the new file, and when an outside write is reloaded. A test prepares files
 * and settings before it makes the store, because the store reads them as it is made. list() and
 * bytes() give the same result for the same arguments, so comparing bytes shows whether a file was
 * copied, left alone or replaced. The watch tests run in real time: they wait with a deadline for
 * what must come, and for a fixed while to show that nothing comes. The clock behind file names is
 * pinned apart from that, so the names of kept copies are known beforehand.
 */
#include "EventJson.h"
#include "FileSizeLimit.h"
#include "StoreTestSupport.h"
#include "WithoutRootOverride.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

// The two storage places, the switch between them, and the watch on the sync
// folder's copy, with real files and real inotify in a temporary home. Each
// test starts with syncFolder() chosen in the preferences but not yet made.
class EventStoreStorageTest : public QObject
{
    Q_OBJECT

private:
    // Milliseconds to wait at most for something that must happen. The waits end as soon as it
    // does, so a generous value costs time only when a test fails.
    static constexpr int kDeadline = 3000;
    // How long a test watches for a reload that must not come: longer than
    // the 0.5 s reload delay.
    static constexpr int kNoReload = 900;

    // The tests hold their stores in local variables, so a store and its watch are gone before
    // cleanup() removes the folders under them.
    std::unique_ptr<TempHome> m_home;

    // The same list for the same arguments, ids included.
    static QList<Event> list(const QString& name, int count = 1)
    {
        QList<Event> events;
        for (int i = 0; i < count; ++i) {
            // The index goes into the name and the day: list("here", 2) gives "here0" on 1 January
            // and "here1" on 2 January. A count above 31 would run past the end of the month.
            Event event = dateEvent(name + QString::number(i), utc(2027, 1, 1 + i), i);
            // A version 5 UUID is computed from the name, so equal names get equal ids in each
            // call. list("here", 1) and list("here", 2) therefore share the id of "here0", which
            // the join test relies on.
            event.id = QUuid::createUuidV5(QUuid(), event.name);
            events.append(event);
        }
        return events;
    }
    // True when no reload was scheduled during `ms` milliseconds.
    static bool staysIdle(const EventStore& store, int ms)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < ms) {
            // A scheduled reload stays pending for about half a second, so a look every 10 ms does
            // not miss it.
            if (store.isReloadPending()) {
                return false;
            }
            // qWait() runs the event loop. With a plain sleep neither file notices nor timers
            // would be handled, and the store would look idle whatever happened.
            QTest::qWait(10);
        }
        return !store.isReloadPending();
    }
    // The store writes its files with the same encoding, so whole files can be compared with the
    // result.
    static QByteArray bytes(const QList<Event>& events) { return EventJson::encode(events); }
    // Gives a store that starts in the sync folder. Both the folder and the setting must be there
    // before the store is made, or it would start on the local file. No event file is written
    // here; a test that needs one writes it before this call.
    std::unique_ptr<EventStore> cloudStore()
    {
        m_home->makeSyncFolder();
        m_home->settings().setValue("storageMethod", "iCloud");
        return m_home->makeStore();
    }

private slots:
    void init()
    {
        // Fixes the time that goes into the names of files kept aside, which some tests spell out
        // in full.
        Clock::setNow(utc(2026, 12, 13, 18, 15));
        m_home = std::make_unique<TempHome>();
        // Only the preference is set here. A test that needs the folder itself calls
        // makeSyncFolder() or writes a file into it.
        m_home->chooseSyncFolder();
    }
    void cleanup()
    {
        m_home.reset();
        Clock::resetNow();
    }

    // --- places --------------------------------------------------------------

    void places()
    {
        auto store = m_home->makeStore();
        QCOMPARE(store->localURL(), m_home->localFile());
        QCOMPARE(store->syncFolder(), m_home->syncFolder());
        QVERIFY(!store->iCloudAvailable());
        QCOMPARE(store->iCloudURL(), std::nullopt);

        // Looked up afresh: the folder appearing later counts at once.
        m_home->makeSyncFolder();
        QVERIFY(store->iCloudAvailable());
        QCOMPARE(store->iCloudURL(), std::optional<QString>(m_home->cloudFile()));
        // A sync folder that becomes available does not change the place in use, since the storage
        // method is still local.
        QCOMPARE(store->currentEventFile(), m_home->localFile());

        QVERIFY(QDir(m_home->syncFolder()).removeRecursively());
        // Something exists at the path now but is not a folder, so a check for mere existence
        // would wrongly pass.
        QVERIFY(TempHome::writeFile(m_home->syncFolder(), "a file, not a folder"));
        QVERIFY(!store->iCloudAvailable());
    }

    void theSyncFolderPreference_data()
    {
        // The column is a QVariant because the rows store a missing value, strings and a list
        // under the same key.
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("available");
        QTest::addRow("none") << QVariant() << false;
        QTest::addRow("empty") << QVariant(QString()) << false;
        QTest::addRow("relative") << QVariant(QStringLiteral("Sync")) << false;
        // Qt Test calls the data function before init(), so the home's path is not known yet and
        // the test puts it in for {home}. Cleaned, {home}/x/../Sync/ becomes {home}/Sync; the
        // folder x is not made, so the path has to be resolved as text.
        QTest::addRow("not clean") << QVariant(QStringLiteral("{home}/x/../Sync/")) << true;
        QTest::addRow("a list") << QVariant(QStringList{"{home}/Sync", "/tmp"}) << false;
    }

    void theSyncFolderPreference()
    {
        QFETCH(QVariant, stored);
        QFETCH(bool, available);
        m_home->makeSyncFolder();
        // Only a plain string has its {home} replaced. The missing value and the list reach the
        // settings as the row gives them.
        if (stored.typeId() == QMetaType::QString) {
            stored = stored.toString().replace(QStringLiteral("{home}"), m_home->home());
        }
        m_home->settings().setValue("syncFolder", stored);
        auto store = m_home->makeStore();
        QCOMPARE(store->iCloudAvailable(), available);
        // The store answers with the cleaned path, not the stored text, and with an empty string
        // when the preference is of no use.
        QCOMPARE(store->syncFolder(), available ? m_home->syncFolder() : QString());
    }

    void theSuggestedSyncFolder()
    {
        // Takes back the choice made in init(), since a chosen folder would come before the
        // suggestions tested here.
        m_home->settings().remove("syncFolder");
        auto store = m_home->makeStore();
        QCOMPARE(store->suggestedSyncFolder(), QString());
        // The iCloud Drive copy of the platform the app came from, when a
        // shared home holds one: its app folder first, else the drive.
        m_home->makeCloudDrive();
        QCOMPARE(store->suggestedSyncFolder(), m_home->cloudDrive());
        QVERIFY(QDir().mkpath(m_home->cloudDrive() + "/Kestrum"));
        QCOMPARE(store->suggestedSyncFolder(), m_home->cloudDrive() + "/Kestrum");
        // A chosen folder wins; a missing one cannot be chosen.
        QVERIFY(!store->setSyncFolder(m_home->syncFolder()).isEmpty());
        QCOMPARE(store->suggestedSyncFolder(), m_home->cloudDrive() + "/Kestrum");
        m_home->makeSyncFolder();
        QCOMPARE(store->setSyncFolder(m_home->syncFolder()), QString());
        QCOMPARE(store->suggestedSyncFolder(), m_home->syncFolder());
    }

    void theSyncFolderChoiceSurvivesARestart()
    {
        m_home->settings().remove("syncFolder");
        m_home->makeSyncFolder();
        QVERIFY(TempHome::writeFile(m_home->localFile(), bytes(list("local"))));
        auto store = m_home->makeStore();
        QSignalSpy spy(store.get(), &EventStore::syncFolderChanged);
        store->setSyncFolder(m_home->syncFolder());
        // With the slash at its end this is still the same folder, so it must not count as a
        // second change.
        store->setSyncFolder(m_home->syncFolder() + "/");
        QCOMPARE(spy.count(), 1);
        // Choosing a folder while the local place is in use moves nothing.
        QVERIFY(!QFileInfo::exists(m_home->cloudFile()));
        store->switchStorage(StorageMethod::iCloud);
        // No store is alive while the settings are reopened, as when the app is quit and started
        // again.
        store.reset();

        m_home->reopenSettings();
        store = m_home->makeStore();
        QCOMPARE(store->syncFolder(), m_home->syncFolder());
        QCOMPARE(store->storageMethod(), StorageMethod::iCloud);
        QCOMPARE(store->currentEventFile(), m_home->cloudFile());
        QCOMPARE(store->watchedFile(), m_home->cloudFile());
        // The sync folder held no file before, so this list can only have come there through the
        // copy made by the switch.
        QCOMPARE(store->events(), list("local"));
    }

    void anotherSyncFolderWhileInUseMovesThere()
    {
        QVERIFY(TempHome::writeFile(m_home->cloudFile(), bytes(list("first folder", 2))));
        auto store = cloudStore();
        const QString second = m_home->path("Other sync");
        QVERIFY(QDir().mkpath(second));
        QSignalSpy syncingSpy(store.get(), &EventStore::isSyncingChanged);
        store->setSyncFolder(second);
        // One change when the move begins and one when it ends.
        QCOMPARE(syncingSpy.count(), 2);
        // Copied, never moved; the list stays; the watch follows.
        QCOMPARE(TempHome::readFile(second + "/events.json"), bytes(list("first folder", 2)));
        QCOMPARE(TempHome::readFile(m_home->cloudFile()), bytes(list("first folder", 2)));
        QCOMPARE(store->events(), list("first folder", 2));
        QCOMPARE(store->watchedFile(), second + "/events.json");

        // The move itself counts as the store's own save. Waiting for that flag to fall keeps its
        // effects apart from those of the outside write below.
        QTRY_VERIFY_WITH_TIMEOUT(!store->isLocalSave(), kDeadline);
        QSignalSpy spy(store.get(), &EventStore::eventsChanged);
        // A write to the second folder must be noticed, which proves that the watch really works
        // there and does not just name the new file.
        QVERIFY(TempHome::replaceFile(second + "/events.json", bytes(list("outside"))));
        QVERIFY(spy.wait(kDeadline));
        QCOMPARE(store->events(), list("outside"));
    }

    // A sync folder that cannot take the event file is refused with the
    // reason, and nothing changes: the choice, the place in use, its file,
    // the list and the watch.
    void aSyncFolderThatCannotTakeTheFileIsRefused_data()
    {
        // The first column selects how the test spoils the move, and the second is a part of the
        // message that setSyncFolder() must return for it.
        QTest::addColumn<QString>("why");
        QTest::addColumn<QString>("reason");
        QTest::addRow("missing") << "missing"
                                 << "does not exist";
        QTest::addRow("read-only") << "read-only"
                                   << "cannot be written";
        QTest::addRow("the copy fails") << "copy fails"
                                        << "larger than the allowed size";
        QTest::addRow("nothing readable to copy") << "unreadable"
                                                  << "cannot be read";
    }
    void aSyncFolderThatCannotTakeTheFileIsRefused()
    {
        QFETCH(QString, why);
        QFETCH(QString, reason);
        // A picture makes the list too large for the file-size limit below.
        QList<Event> big = list("first folder", 2);
        // The picture takes 256 KiB, four times the 64 KiB limit of the row in which the copy
        // fails.
        big[0].iconImageData = QByteArray(256 * 1024, 'x');
        QVERIFY(TempHome::writeFile(m_home->cloudFile(),
                                    why == "unreadable" ? QByteArray("{ broken") : bytes(big)));
        m_home->chooseSyncFolder();
        auto store = cloudStore();
        const QString target = m_home->path("Other sync");
        if (why != "missing") {
            QVERIFY(QDir().mkpath(target));
        }
        if (why == "read-only") {
            // Read and execute let the folder be entered and listed, but without write permission
            // no file can be made in it.
            QVERIFY(QFile::setPermissions(target, QFile::ReadOwner | QFile::ExeOwner));
        }
        QSignalSpy spy(store.get(), &EventStore::syncFolderChanged);
        // Taken from the store and not from the list above, because in the unreadable row the file
        // never gave that list.
        const QList<Event> before = store->events();
        StdoutCapture out;
        QString error;
        {
            WithoutRootOverride asUser;
            // The guard is made in each row, and RLIM_INFINITY means that there is no limit. The
            // block ends before the checks, so they run under normal conditions.
            const FileSizeLimit limit(why == "copy fails" ? 64 * 1024 : RLIM_INFINITY);
            error = store->setSyncFolder(target);
        }
        QVERIFY2(error.contains(reason), qPrintable(error));
        QCOMPARE(spy.count(), 0);
        QCOMPARE(store->syncFolder(), m_home->syncFolder());
        m_home->settings().sync();
        // Asks a second settings object on the same file, after sync() has written what was
        // pending, so the stored choice is checked as well as the store's answer.
        QCOMPARE(QSettings(m_home->settings().fileName(), QSettings::IniFormat)
                     .value("syncFolder")
                     .toString(),
                 m_home->syncFolder());
        QCOMPARE(store->currentEventFile(), m_home->cloudFile());
        QCOMPARE(store->watchedFile(), m_home->cloudFile());
        QCOMPARE(store->events(), before);
        // In the row where the copy fails, no partly written file may stay in the refused folder
        // either.
        QVERIFY(!QFileInfo::exists(target + "/events.json"));
    }

    void iCloudWithoutTheDriveUsesTheLocalFile()
    {
        QVERIFY(TempHome::writeFile(m_home->localFile(), bytes(list("local"))));
        // The preference names a sync folder that does not exist. The method is kept as chosen
        // while the file in use is the local one.
        m_home->settings().setValue("storageMethod", "iCloud");
        auto store = m_home->makeStore();
        QCOMPARE(store->storageMethod(), StorageMethod::iCloud);
        QCOMPARE(store->currentEventFile(), m_home->localFile());
        QCOMPARE(store->events(), list("local"));
        QCOMPARE(store->watchedFile(), m_home->localFile());

        const QByteArray before = TempHome::readFile(m_home->localFile());
        // Before and after this switch the file in use is the same local file, so there is nothing
        // to copy and its bytes must not change.
        store->switchStorage(StorageMethod::local);
        QCOMPARE(TempHome::readFile(m_home->localFile()), before);
        QCOMPARE(store->events(), list("local"));
        QCOMPARE(store->watchedFile(), m_home->localFile());
    }

    void switchingToICloudWithoutTheDriveStaysOnTheLocalFile()
    {
        QVERIFY(TempHome::writeFile(m_home->localFile(), bytes(list("local"))));
        auto store = m_home->makeStore();
        StdoutCapture out;
        store->switchStorage(StorageMethod::iCloud);
        QCOMPARE(store->storageMethod(), StorageMethod::iCloud);
        QCOMPARE(store->events(), list("local"));
        QCOMPARE(TempHome::readFile(m_home->localFile()), bytes(list("local")));
        QCOMPARE(store->watchedFile(), m_home->localFile());
        QVERIFY(!QFileInfo::exists(m_home->syncFolder()));
        // A missing sync folder is not treated as a failure, so nothing may be printed.
        QCOMPARE(out.text(), QString());
    }

    // --- switching -----------------------------------------------------------

    void localToICloudCopies()
    {
        QVERIFY(TempHome::writeFile(m_home->localFile(), bytes(list("local", 2))));
        m_home->makeSyncFolder();
        auto store = m_home->makeStore();
        QCOMPARE(store->watchedFile(), m_home->localFile());

        QList<bool> syncingWhenSwitched;
        // The signal is handled directly, inside switchStorage(), so the list records whether the
        // store was syncing at the moment the method changed.
        connect(store.get(), &EventStore::storageMethodChanged, this,
                [&] { syncingWhenSwitched.append(store->isSyncing()); });
        QSignalSpy syncingSpy(store.get(), &EventStore::isSyncingChanged);
        QSignalSpy eventsSpy(store.get(), &EventStore::eventsChanged);
        StdoutCapture out;
        store->switchStorage(StorageMethod::iCloud);

        // The method changes once, and while syncing is still on. A listener can therefore tell a
        // switch in progress from a finished one.
        QCOMPARE(syncingWhenSwitched, QList<bool>{true});
        QCOMPARE(syncingSpy.count(), 2);
        QVERIFY(!store->isSyncing());
        QCOMPARE(store->storageMethod(), StorageMethod::iCloud);
        QCOMPARE(store->currentEventFile(), m_home->cloudFile());
        QCOMPARE(TempHome::readFile(m_home->cloudFile()), bytes(list("local", 2)));
        QCOMPARE(TempHome::readFile(m_home->localFile()), bytes(list("local", 2))); // copied
        // The new place holds the same list after the copy, so listeners are not told of a change
        // that did not happen.
        QCOMPARE(eventsSpy.count(), 0);
        QCOMPARE(store->watchedFile(), m_home->cloudFile());
        QCOMPARE(out.text(), QString());
        m_home->reopenSettings();
        QCOMPARE(m_home->settings().value("storageMethod").toString(), QStringLiteral("iCloud"));
    }

    // A list already in the new place (another computer's, or this one's
    // from before) is joined with the one brought: the union by id, both
    // kept as they were in the merged folder, and the panel's line tells it.
    void aListAlreadyThereIsJoined_data()
    {
        // The first column names the place moved to, the second how many events come along from
        // the old place, and the third the exact line the store must show.
        QTest::addColumn<QString>("to");
        QTest::addColumn<int>("brought");
        QTest::addColumn<QString>("note");
        QTest::addRow("local to sync folder")
            << "iCloud" << 2 << "Joined the list in the sync folder: 2 events here + 3 there";
        QTest::addRow("sync folder to local")
            << "local" << 2
            << "Joined the list on this computer: 2 events from the sync folder + 3 here";
        QTest::addRow("sync folder to another")
            << "other" << 2 << "Joined the list in the sync folder: 2 events here + 3 there";
        // A single event checks the singular form in the line and a join in which the only event
        // brought is also in the new place.
        QTest::addRow("one event brought")
            << "iCloud" << 1 << "Joined the list in the sync folder: 1 event here + 3 there";
    }

    void aListAlreadyThereIsJoined()
    {
        QFETCH(QString, to);
        QFETCH(int, brought);
        QFETCH(QString, note);
        m_home->makeSyncFolder();
        const QString other = m_home->path("Other sync/events.json");
        // For "local" and "other" the store starts in the sync folder, so the cloud file is the
        // old one in both cases.
        const QString oldFile = to == "iCloud" ? m_home->localFile() : m_home->cloudFile();
        const QString newFile = to == "iCloud"  ? m_home->cloudFile()
                                : to == "local" ? m_home->localFile()
                                                : other;
        // The list becomes the shared record, "there1" and "there2". With two events brought,
        // "here0" and "here1", the shared id is counted once, so the union has 2 + 3 - 1 = 4
        // events; with one brought it has 3.
        QList<Event> there = list("there", 3);
        there[0] = list("here", 1).at(0); // one shared id: the new place's record wins
        there[0].name = QStringLiteral("shared, as there");
        QVERIFY(TempHome::writeFile(oldFile, bytes(list("here", brought))));
        QVERIFY(TempHome::writeFile(newFile, bytes(there)));
        // The store starts with the method it will leave. For "other" the method stays iCloud and
        // only the folder changes.
        m_home->settings().setValue("storageMethod", to == "iCloud" ? "local" : "iCloud");
        auto store = m_home->makeStore();
        StdoutCapture out;
        // Another folder is reached by choosing it, not by a switch of method, but the join must
        // come out the same.
        if (to == "other") {
            QCOMPARE(store->setSyncFolder(QFileInfo(other).absolutePath()), QString());
        } else {
            store->switchStorage(to == "iCloud" ? StorageMethod::iCloud : StorageMethod::local);
        }

        // Already in sorted order, also with "here1" put in front, because the names read from the
        // store are sorted before the comparison.
        QStringList joined{"shared, as there", "there1", "there2"};
        if (brought == 2) {
            joined.prepend("here1");
        }
        QStringList shown = names(store->events());
        shown.sort();
        QCOMPARE(shown, joined);
        // The names above are compared without their order. Here the file must match the list in
        // memory in order and in all compared fields, so the joined list was saved too.
        QCOMPARE(store->events(),
                 EventJson::decode(TempHome::readFile(newFile), Clock::now()).events);
        QCOMPARE(TempHome::readFile(oldFile), bytes(list("here", brought)));
        // The line about the join uses the same text as a problem would, and problemIsNotice()
        // tells the two apart.
        QCOMPARE(store->problem(), note);
        QVERIFY(store->problemIsNotice());
        QVERIFY(out.text().contains(note));
        // Both lists as they were, kept on this computer.
        const QDir merged(store->mergedFolder());
        QStringList kept;
        // Compares contents only, sorted, so the test does not depend on the file names. Exactly
        // two files must be there, since an extra one would make the lists differ in length.
        for (const QString& name : merged.entryList(QDir::Files, QDir::Name)) {
            kept.append(QString::fromUtf8(TempHome::readFile(merged.filePath(name))));
        }
        kept.sort();
        QStringList expected{QString::fromUtf8(bytes(list("here", brought))),
                             QString::fromUtf8(bytes(there))};
        expected.sort();
        QCOMPARE(kept, expected);
    }

    // Nothing to join: an empty list or the same one is just replaced.
    void theSameListIsNoJoin()
    {
        m_home->makeSyncFolder();
        QVERIFY(TempHome::writeFile(m_home->localFile(), bytes(list("same", 2))));
        QVERIFY(TempHome::writeFile(m_home->cloudFile(), bytes(list("same", 2))));
        auto store = m_home->makeStore();
        store->switchStorage(StorageMethod::iCloud);
        QCOMPARE(store->events(), list("same", 2));
        QCOMPARE(store->problem(), QString());
        // Joining keeps copies of both lists, so a folder that was never made shows that no join
        // took place.
        QVERIFY(!QFileInfo::exists(store->mergedFolder()));
    }

    void aCloudFileIsAdoptedWhenThereIsNoLocalOne()
    {
        QVERIFY(TempHome::writeFile(m_home->cloudFile(), bytes(list("cloud", 2))));
        auto store = m_home->makeStore();
        // This list is set in memory without being saved, so there is no local file to bring along
        // and the list from the sync folder takes its place.
        store->setEvents(list("memory"));
        store->switchStorage(StorageMethod::iCloud);
        QCOMPARE(store->events(), list("cloud", 2));
        QVERIFY(!QFileInfo::exists(m_home->localFile()));
    }

    void switchingToTheSameMethodDoesNothing()
    {
        auto store = m_home->makeStore();
        QSignalSpy syncingSpy(store.get(), &EventStore::isSyncingChanged);
        QSignalSpy methodSpy(store.get(), &EventStore::storageMethodChanged);
        store->switchStorage(StorageMethod::local);
        QCOMPARE(syncingSpy.count(), 0);
        QCOMPARE(methodSpy.count(), 0);
        // Local is what the store uses when the key is missing. A switch that changes nothing must
        // not write the key either.
        QVERIFY(!m_home->settings().contains("storageMethod"));
    }

    void aFolderThatCannotBeMadeStillSwitches()
    {
        QVERIFY(TempHome::writeFile(m_home->localFile(), bytes(list("local"))));
        // A folder where the event file belongs: it can be neither read nor
        // kept aside nor replaced.
        QVERIFY(QDir().mkpath(m_home->cloudFile()));
        auto store = m_home->makeStore();
        StdoutCapture out;
        store->switchStorage(StorageMethod::iCloud);
        QCOMPARE(out.count("Failed to migrate storage: "), 1);
        QVERIFY(QFileInfo(m_home->cloudFile()).isDir());
        QCOMPARE(store->storageMethod(), StorageMethod::iCloud);
        // The new place gives no list, so the one already in memory stays.
        QCOMPARE(store->events(), list("local"));
        QCOMPARE(TempHome::readFile(m_home->localFile()), bytes(list("local")));
        // Syncing must end after a failure as well, or the store would look busy from then on.
        QVERIFY(!store->isSyncing());
    }

    void aCopyFailingHalfWayTouchesNeitherFile()
    {
        // A picture makes the file large enough to be cut off by a file-size
        // limit, which binds root too.
        QList<Event> big = list("big");
        big[0].iconImageData = QByteArray(256 * 1024, 'x');
        QVERIFY(TempHome::writeFile(m_home->localFile(), bytes(big)));
        QVERIFY(TempHome::writeFile(m_home->cloudFile(), bytes(list("cloud", 2))));
        auto store = m_home->makeStore();

        StdoutCapture out;
        {
            // The limit of 64 KiB lies below the 256 KiB picture, so the write breaks off before
            // it is complete. The sync folder's file survives because the new contents do not go
            // straight into it.
            const FileSizeLimit limit(64 * 1024);
            store->switchStorage(StorageMethod::iCloud);
        }

        QCOMPARE(out.count("Failed to migrate storage: "), 1);
        QCOMPARE(TempHome::readFile(m_home->localFile()), bytes(big));
        QCOMPARE(TempHome::readFile(m_home->cloudFile()), bytes(list("cloud", 2)));
        // The switch stands and the list comes from the new place.
        QCOMPARE(store->storageMethod(), StorageMethod::iCloud);
        QCOMPARE(store->events(), list("cloud", 2));
        // Hidden files are not listed by this filter; among the visible ones only the event file
        // may remain.
        QCOMPARE(QDir(QFileInfo(m_home->cloudFile()).path()).entryList(QDir::Files),
                 QStringList{"events.json"}); // no temporary file left behind
    }

    void anUnreadableFileIsNotCopiedOverAGoodOne()
    {
        QVERIFY(TempHome::writeFile(m_home->localFile(), "{ broken"));
        QVERIFY(TempHome::writeFile(m_home->cloudFile(), bytes(list("cloud", 2))));
        // Starts before the store is made, because reading the broken local file already prints a
        // message. The check below counts only the lines about the migration.
        StdoutCapture out;
        auto store = m_home->makeStore();
        store->switchStorage(StorageMethod::iCloud);
        QCOMPARE(out.count("Failed to migrate storage: "), 1);
        QCOMPARE(TempHome::readFile(m_home->cloudFile()), bytes(list("cloud", 2)));
        QCOMPARE(TempHome::readFile(m_home->localFile()), QByteArray("{ broken"));
        QCOMPARE(store->events(), list("cloud", 2));
    }

    // --- the watch -----------------------------------------------------------

    void theLocalFileIsWatchedToo()
    {
        // Another program (the command line's add) writes the local file
        // while the app runs: the list reads it as it reads a sync tool's.
        QVERIFY(TempHome::writeFile(m_home->localFile(), bytes(list("local"))));
        auto local = m_home->makeStore();
        QCOMPARE(local->watchedFile(), m_home->localFile());
        QSignalSpy spy(local.get(), &EventStore::eventsChanged);
        // The file is replaced from outside the store, so the new list can only reach it through
        // the watch.
        QVERIFY(TempHome::replaceFile(m_home->localFile(), bytes(list("added", 2))));
        QVERIFY(spy.wait(kDeadline));
        QCOMPARE(local->events(), list("added", 2));
    }

    void theWatchStartsAtLaunch()
    {
        // There is no event file yet, so the watch has to start with only the folder in place.
        auto store = cloudStore();
        QVERIFY(store->isWatching());
        QCOMPARE(store->watchedFile(), m_home->cloudFile());
        QVERIFY(QFileInfo(QFileInfo(m_home->cloudFile()).path()).isDir()); // folder made
    }

    void aBurstOfWritesGivesOneReloadAfterTheLast()
    {
        QVERIFY(TempHome::writeFile(m_home->cloudFile(), bytes(list("start"))));
        auto store = cloudStore();
        QSignalSpy spy(store.get(), &EventStore::eventsChanged);
        QVERIFY(TempHome::writeFile(m_home->cloudFile(), bytes(list("first"))));
        // The gap is shorter than the reload delay, so each write starts the delay again. With
        // writes at about 0, 100 and 200 ms, the reload is due at about 700 ms and not at 500.
        QTest::qWait(100);
        QVERIFY(TempHome::writeFile(m_home->cloudFile(), bytes(list("second"))));
        QTest::qWait(100);
        QVERIFY(TempHome::writeFile(m_home->cloudFile(), bytes(list("third"))));
        QElapsedTimer sinceLast;
        sinceLast.start();
        QVERIFY(spy.wait(kDeadline));
        // Measured from the last write. The bound is 490 and not 500 to leave 10 ms for a timer
        // that fires slightly early.
        QVERIFY2(sinceLast.elapsed() >= 490, qPrintable(QString::number(sinceLast.elapsed())));
        QCOMPARE(store->events(), list("third"));
        // This wait must run out. A second reload would mean that the earlier writes were each
        // given one of their own.
        QVERIFY(!spy.wait(kNoReload));
        QCOMPARE(spy.count(), 1);
    }

    void ourOwnSaveIsNotReloaded()
    {
        auto store = cloudStore();
        store->add(dateEvent(QStringLiteral("ours"), utc(2027, 1, 1)));
        QVERIFY(staysIdle(*store, kNoReload)); // also after the flag has fallen
    }

    void aWriteRightAfterOurOwnSaveIsRead()
    {
        // A sync tool may bring another machine's list a moment after our
        // own save; dropping it would lose that change until the next one.
        auto store = cloudStore();
        QSignalSpy spy(store.get(), &EventStore::eventsChanged);
        store->add(dateEvent(QStringLiteral("ours"), utc(2027, 1, 1)));
        QVERIFY(TempHome::writeFile(m_home->cloudFile(), bytes(list("theirs"))));
        // Confirms that the outside write fell within the time in which the store still marks its
        // own save; otherwise the test would not cover the case it is for.
        QVERIFY(store->isLocalSave());
        QTRY_COMPARE_WITH_TIMEOUT(store->events(), list("theirs"), kDeadline);
    }

    void replacementsByRenameKeepBeingSeen()
    {
        QVERIFY(TempHome::writeFile(m_home->cloudFile(), bytes(list("start"))));
        auto store = cloudStore();
        // Our own atomic save replaces the file too.
        store->add(dateEvent(QStringLiteral("ours"), utc(2027, 1, 1)));
        // Lets the store's own save settle first, so that each signal counted below belongs to one
        // of the outside writes.
        QTRY_VERIFY_WITH_TIMEOUT(!store->isLocalSave(), kDeadline);
        QSignalSpy spy(store.get(), &EventStore::eventsChanged);
        // A rename puts a new file under the old name, while inotify follows the old file itself.
        // A watch on that file alone would go blind after a replacement, so three rounds show that
        // it is set up again each time.
        for (const char* name : {"one", "two", "three"}) {
            QVERIFY(TempHome::replaceFile(m_home->cloudFile(), bytes(list(name))));
            QVERIFY2(spy.wait(kDeadline), name);
            QCOMPARE(store->events(), list(name));
        }
    }

    void aFileArrivingInTheWatchedFolderIsRead()
    {
        auto store = cloudStore();
        QVERIFY(store->events().isEmpty());
        QSignalSpy spy(store.get(), &EventStore::eventsChanged);
        // No event file existed when the watch began, so the folder itself must be watched for the
        // arrival to be seen.
        QVERIFY(TempHome::replaceFile(m_home->cloudFile(), bytes(list("arrived", 2))));
        QVERIFY(spy.wait(kDeadline));
        QCOMPARE(store->events(), list("arrived", 2));
    }

    void switchingToLocalMovesTheWatch()
    {
        QVERIFY(TempHome::writeFile(m_home->cloudFile(), bytes(list("cloud"))));
        auto store = cloudStore();
        // There is no local file yet, so the list from the sync folder is copied to the local
        // place and stays the list in use.
        store->switchStorage(StorageMethod::local);
        QCOMPARE(store->watchedFile(), m_home->localFile());
        QTRY_VERIFY_WITH_TIMEOUT(!store->isLocalSave(), kDeadline);
        QSignalSpy spy(store.get(), &EventStore::eventsChanged);
        // The place just left must no longer have any effect. The write that follows to the local
        // file shows that the silence is not due to a watch that has stopped.
        QVERIFY(TempHome::writeFile(m_home->cloudFile(), bytes(list("cloud later"))));
        QVERIFY(!spy.wait(kNoReload));
        QCOMPARE(store->events(), list("cloud"));
        QVERIFY(TempHome::writeFile(m_home->localFile(), bytes(list("local later"))));
        QVERIFY(spy.wait(kDeadline));
        QCOMPARE(store->events(), list("local later"));
    }

    void stoppingCancelsAPendingReload()
    {
        QVERIFY(TempHome::writeFile(m_home->cloudFile(), bytes(list("cloud"))));
        auto store = cloudStore();
        QVERIFY(TempHome::writeFile(m_home->cloudFile(), bytes(list("changed"))));
        // The switch has to fall between the notice of the write and the end of the delay. Waiting
        // for the pending state puts it there without guessing at times.
        QTRY_VERIFY_WITH_TIMEOUT(store->isReloadPending(), kDeadline);
        store->switchStorage(StorageMethod::local);
        // A reload left running would fire after the switch, when a different file is in use.
        QVERIFY(!store->isReloadPending());
    }

    void aWatchRestartedAtOnceWorks()
    {
        QVERIFY(TempHome::writeFile(m_home->cloudFile(), bytes(list("cloud"))));
        auto store = cloudStore();
        // Both switches run without a return to the event loop between them, so the watch is
        // stopped and started again before any pending notice has been handled.
        store->switchStorage(StorageMethod::local);
        store->switchStorage(StorageMethod::iCloud);
        QVERIFY(store->isWatching());
        QTRY_VERIFY_WITH_TIMEOUT(!store->isLocalSave(), kDeadline);
        QSignalSpy spy(store.get(), &EventStore::eventsChanged);
        QVERIFY(TempHome::replaceFile(m_home->cloudFile(), bytes(list("after restart"))));
        QVERIFY(spy.wait(kDeadline));
        QCOMPARE(store->events(), list("after restart"));
    }

    void garbageFromOutside()
    {
        QVERIFY(TempHome::writeFile(m_home->cloudFile(), bytes(list("good", 2))));
        auto store = cloudStore();
        StdoutCapture out;
        QVERIFY(TempHome::writeFile(m_home->cloudFile(), "<<garbage>>"));
        // Waits for the printed line, since a failed read leaves the list as it was and so gives
        // no changed list to wait for.
        QTRY_COMPARE_WITH_TIMEOUT(out.count("Failed to load events: "), 1, kDeadline);
        QCOMPARE(store->events(), list("good", 2));
        QVERIFY(store->isWatching());

        // The next save keeps the garbage aside before it replaces it.
        store->add(dateEvent(QStringLiteral("added"), utc(2027, 2, 1)));
        const QString aside = QFileInfo(m_home->cloudFile()).path() +
                              QStringLiteral("/events.unreadable-20261213-181500.json");
        QCOMPARE(TempHome::readFile(aside), QByteArray("<<garbage>>"));
        // The save replaces the file only after its contents are kept, and it writes the whole
        // list: the two good events and the added one.
        QCOMPARE(TempHome::readFile(m_home->cloudFile()), bytes(store->events()));

        // And the watch still works.
        QTRY_VERIFY_WITH_TIMEOUT(!store->isLocalSave(), kDeadline);
        QSignalSpy spy(store.get(), &EventStore::eventsChanged);
        QVERIFY(TempHome::replaceFile(m_home->cloudFile(), bytes(list("repaired"))));
        QVERIFY(spy.wait(kDeadline));
        QCOMPARE(store->events(), list("repaired"));
    }

    void theSyncFolderRemovedFallsBackToTheLocalFile()
    {
        QVERIFY(TempHome::writeFile(m_home->cloudFile(), bytes(list("cloud"))));
        auto store = cloudStore();
        QVERIFY(QDir(m_home->syncFolder()).removeRecursively());
        // The order of these two waits matters. The second condition alone would hold at once,
        // before the watch has noticed that the folder is gone.
        QTRY_VERIFY_WITH_TIMEOUT(store->isReloadPending(), kDeadline);
        QTRY_VERIFY_WITH_TIMEOUT(!store->isReloadPending(), kDeadline);
        QCOMPARE(store->events(), list("cloud")); // no file anywhere: the list stays
        // The file in use is worked out from what exists now. The storage method need not change
        // for the store to fall back, nor to return to the sync folder later.
        QCOMPARE(store->currentEventFile(), m_home->localFile());

        // Saves go to the local file meanwhile; the folder is not made again
        // behind the user's back (an unmounted share would fill the disk).
        StdoutCapture out;
        store->add(dateEvent(QStringLiteral("added"), utc(2027, 2, 1)));
        QCOMPARE(out.text(), QString());
        QCOMPARE(TempHome::readFile(m_home->localFile()), bytes(store->events()));
        QVERIFY(!QFileInfo::exists(m_home->syncFolder()));

        // When the folder comes back with a file, the watch reads it.
        QTRY_VERIFY_WITH_TIMEOUT(!store->isLocalSave(), kDeadline);
        QSignalSpy spy(store.get(), &EventStore::eventsChanged);
        // The store is told nothing here: it has to notice by itself both the folder and the file
        // that arrives in it.
        m_home->makeSyncFolder();
        QVERIFY(TempHome::replaceFile(m_home->cloudFile(), bytes(list("after"))));
        QVERIFY(spy.wait(kDeadline));
        QCOMPARE(store->events(), list("after"));
        QCOMPARE(store->currentEventFile(), m_home->cloudFile());
    }

    void switchesNeverLoseAnUnreadableSyncFile()
    {
        // local -> sync -> local -> sync with a sync file this app cannot
        // read (a newer version's, or damaged by a sync tool).
        QVERIFY(TempHome::writeFile(m_home->localFile(), bytes(list("local", 2))));
        QVERIFY(TempHome::writeFile(m_home->cloudFile(), "{ \"from\": \"elsewhere\""));
        auto store = m_home->makeStore();
        StdoutCapture out;
        // The first switch keeps the unreadable file aside and writes the local list in its place.
        // The second and third then meet the same readable list on both sides, so there is nothing
        // more to keep or to join.
        for (StorageMethod method :
             {StorageMethod::iCloud, StorageMethod::local, StorageMethod::iCloud}) {
            store->switchStorage(method);
            Clock::advance(1000); // a new name for each copy kept aside
        }
        const QDir folder(m_home->syncFolder());
        const QStringList aside = folder.entryList({"events.unreadable-*.json"}, QDir::Files);
        // The clock moves on after each switch, so a second copy would get a name of its own and
        // be counted here instead of hiding the first.
        QCOMPARE(aside.size(), 1);
        QCOMPARE(TempHome::readFile(folder.filePath(aside.first())),
                 QByteArray("{ \"from\": \"elsewhere\""));
        QCOMPARE(out.count("Kept the unreadable event file as "), 1);
        QCOMPARE(out.count("Failed to migrate storage: "), 0);
        QCOMPARE(TempHome::readFile(m_home->cloudFile()), bytes(list("local", 2)));
        QCOMPARE(store->events(), list("local", 2));
    }

    void anUnreadableFileThatCannotBeKeptIsNotReplaced()
    {
        // A sync folder this user may not write to: no copy can be kept
        // next to the unreadable file, so it stays as it is.
        QVERIFY(TempHome::writeFile(m_home->localFile(), bytes(list("local"))));
        QVERIFY(TempHome::writeFile(m_home->cloudFile(), "damaged"));
        QVERIFY(QFile::setPermissions(m_home->syncFolder(), QFile::ReadOwner | QFile::ExeOwner));
        auto store = m_home->makeStore();
        StdoutCapture out;
        {
            // Lasts only for the switch. Without it a root user could write to the folder despite
            // its permissions, and the case would not arise.
            WithoutRootOverride asUser;
            store->switchStorage(StorageMethod::iCloud);
        }
        // Gives write permission back, since the files in the folder cannot be removed without it
        // when the home is cleared away.
        QVERIFY(QFile::setPermissions(m_home->syncFolder(),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QCOMPARE(out.count("Failed to migrate storage: "), 1);
        QCOMPARE(TempHome::readFile(m_home->cloudFile()), QByteArray("damaged"));
        // Just the event file is left, so the failed attempt added neither a copy nor a temporary
        // file.
        QCOMPARE(QDir(m_home->syncFolder()).entryList(QDir::Files), QStringList{"events.json"});
        QCOMPARE(store->events(), list("local"));
    }

    void anUnreadableFileIsKeptEvenWhereACopyWouldNotFit()
    {
        // A file-size limit (it binds root too) lets the small list through
        // but not a copy of the large unreadable file: it is kept aside as a
        // second link to its data, which needs no room.
        const QByteArray damaged(256 * 1024, '{');
        QVERIFY(TempHome::writeFile(m_home->localFile(), bytes(list("local"))));
        QVERIFY(TempHome::writeFile(m_home->cloudFile(), damaged));
        auto store = m_home->makeStore();
        StdoutCapture out;
        {
            const FileSizeLimit limit(64 * 1024);
            store->switchStorage(StorageMethod::iCloud);
        }

        QCOMPARE(out.count("Failed to migrate storage: "), 0);
        const QDir folder = QFileInfo(m_home->cloudFile()).dir();
        const QStringList aside = folder.entryList({"events.unreadable-*.json"}, QDir::Files);
        QCOMPARE(aside.size(), 1);
        // The full 256 KiB must be readable under the new name, although a file of that size could
        // not have been written under the limit.
        QCOMPARE(TempHome::readFile(folder.filePath(aside.first())), damaged);
        QCOMPARE(TempHome::readFile(m_home->cloudFile()), bytes(list("local")));
        QCOMPARE(store->events(), list("local"));
    }

    void aReloadThatRenumbersDoesNotReloadItself()
    {
        // Old data without positions: the reload numbers it and saves, and
        // that save must not be taken for an outside change.
        auto store = cloudStore();
        QList<Event> unnumbered = list("old", 3);
        for (Event& event : unnumbered) {
            // Position 0 on all three events is what makes the list count as unnumbered. The
            // reload is expected to give them 0, 1 and 2, which the check on the last event
            // confirms.
            event.manualSortOrder = 0;
        }
        QVERIFY(TempHome::replaceFile(m_home->cloudFile(), bytes(unnumbered)));
        QTRY_COMPARE_WITH_TIMEOUT(store->events().size(), 3, kDeadline);
        QCOMPARE(store->events().at(2).manualSortOrder, 2);
        // The flag shows that the reload did save. Without that save, the idle check after it
        // would prove nothing.
        QVERIFY(store->isLocalSave());
        QVERIFY(staysIdle(*store, kNoReload));
    }
};

// Runs the tests with a core application only, so no display is needed, while the event loop that
// the watch and the timers depend on is still there.
QTEST_GUILESS_MAIN(EventStoreStorageTest)
#include "EventStoreStorageTest.moc"
