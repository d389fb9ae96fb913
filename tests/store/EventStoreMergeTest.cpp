#include "EventJson.h"
#include "StoreTestSupport.h"
#include "WithoutRootOverride.h"

#include <QTest>

// A save over real files that another program or computer changed since the
// store last read them: the change is merged in, never written over.
class EventStoreMergeTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TempHome> m_home;

    static QList<Event> decodeFile(const QString& path)
    {
        const auto result = EventJson::decode(TempHome::readFile(path), Clock::now());
        [&] { QVERIFY2(result.ok(), qPrintable(result.error)); }();
        return result.events;
    }
    static QStringList sortedNames(const QList<Event>& events)
    {
        QStringList list = names(events);
        list.sort();
        return list;
    }
    void useSyncFolder()
    {
        m_home->makeSyncFolder();
        m_home->chooseSyncFolder();
        m_home->settings().setValue("storageMethod", "iCloud");
    }

private slots:
    void init()
    {
        Clock::setNow(utc(2026, 12, 13, 18, 15));
        m_home = std::make_unique<TempHome>();
        QVERIFY(m_home->isValid());
    }
    void cleanup()
    {
        m_home.reset();
        Clock::resetNow();
    }

    void saveKeepsAnOutsideChange_data()
    {
        QTest::addColumn<bool>("inSyncFolder");
        QTest::addColumn<bool>("fileAtStart");
        QTest::addColumn<QString>("note");
        QTest::addRow("local file, as `kestrum add` writes it") << false << true << QString();
        QTest::addRow("local file that came after the start") << false << false << QString();
        QTest::addRow("sync folder")
            << true << true << "Merged changes from another computer: 1 added";
        QTest::addRow("sync folder, file came after the start")
            << true << false << "Merged changes from another computer: 1 added";
    }

    void saveKeepsAnOutsideChange()
    {
        QFETCH(bool, inSyncFolder);
        QFETCH(bool, fileAtStart);
        QFETCH(QString, note);
        if (inSyncFolder) {
            useSyncFolder();
        }
        const QString file = inSyncFolder ? m_home->cloudFile() : m_home->localFile();
        const Event first = dateEvent(QStringLiteral("First"), utc(2027, 1, 1), 0);
        QList<Event> onDisk;
        if (fileAtStart) {
            onDisk.append(first);
            QVERIFY(TempHome::writeFile(file, EventJson::encode(onDisk)));
        }
        auto store = m_home->makeStore();
        store->setReloadDelay(60000); // the save comes before any reload
        QCOMPARE(store->currentEventFile(), file);

        onDisk.append(dateEvent(QStringLiteral("From outside"), utc(2027, 2, 1), 1));
        QVERIFY(TempHome::replaceFile(file, EventJson::encode(onDisk)));
        store->add(dateEvent(QStringLiteral("Added here"), utc(2027, 3, 1)));

        QStringList expected{QStringLiteral("Added here"), QStringLiteral("From outside")};
        if (fileAtStart) {
            expected.append(first.name);
        }
        expected.sort();
        QCOMPARE(sortedNames(decodeFile(file)), expected);
        QCOMPARE(sortedNames(store->events()), expected);
        QCOMPARE(store->mergeNote(), note);
        // The panel's line tells it, as a notice.
        QCOMPARE(store->problem(), note);
        QCOMPARE(store->problemIsNotice(), !note.isEmpty());
    }

    // Against the list last read, a delete there is a delete and an edit
    // there is an edit; an edit here keeps its own field.
    void saveMergesAgainstTheListLastRead()
    {
        useSyncFolder();
        const QList<Event> shared{dateEvent(QStringLiteral("A"), utc(2027, 1, 1), 0),
                                  dateEvent(QStringLiteral("B"), utc(2027, 2, 1), 1),
                                  dateEvent(QStringLiteral("C"), utc(2027, 3, 1), 2)};
        QVERIFY(TempHome::writeFile(m_home->cloudFile(), EventJson::encode(shared)));
        auto store = m_home->makeStore();
        store->setReloadDelay(60000);

        QList<Event> there{shared.at(0), shared.at(2)};
        there[1].name = QStringLiteral("C there");
        QVERIFY(TempHome::replaceFile(m_home->cloudFile(), EventJson::encode(there)));
        Event edited = shared.at(0);
        edited.name = QStringLiteral("A here");
        store->update(edited);

        const QStringList expected{QStringLiteral("A here"), QStringLiteral("C there")};
        QCOMPARE(names(decodeFile(m_home->cloudFile())), expected);
        QCOMPARE(names(store->events()), expected);
        QCOMPARE(store->mergeNote(),
                 QStringLiteral("Merged changes from another computer: 1 changed, 1 deleted"));

        // The next save finds the file as it left it: nothing to merge.
        store->add(dateEvent(QStringLiteral("D"), utc(2027, 4, 1)));
        QCOMPARE(store->mergeNote(), QString());
        QCOMPARE(decodeFile(m_home->cloudFile()).size(), 3);
    }

    // A reload replaces the list when everything here is on disk, and merges
    // the file into it while a change here is not (its save failed).
    void reloadMergesWhileAChangeHereIsUnsaved_data()
    {
        QTest::addColumn<bool>("saveFails");
        QTest::addColumn<QStringList>("expected");
        // The other computer had read B, deleted it and added C.
        QTest::addRow("saved: the file's list") << false << QStringList{"A", "C"};
        QTest::addRow("save failed: merged") << true << QStringList{"A", "B here", "C"};
    }

    void reloadMergesWhileAChangeHereIsUnsaved()
    {
        QFETCH(bool, saveFails);
        QFETCH(QStringList, expected);
        useSyncFolder();
        const Event a = dateEvent(QStringLiteral("A"), utc(2027, 1, 1), 0);
        QVERIFY(TempHome::writeFile(m_home->cloudFile(), EventJson::encode({a})));
        auto store = m_home->makeStore();
        store->setReloadDelay(0);
        const Event b = dateEvent(QStringLiteral("B here"), utc(2027, 2, 1));
        if (saveFails) {
            ReadOnlyFolder folder(m_home->syncFolder());
            WithoutRootOverride asUser;
            QVERIFY(!store->add(b));
        } else {
            QVERIFY(store->add(b));
        }
        QCOMPARE(store->hasUnsavedChange(), saveFails);
        QVERIFY(TempHome::replaceFile(
            m_home->cloudFile(),
            EventJson::encode({a, dateEvent(QStringLiteral("C"), utc(2027, 3, 1), 1)})));

        QTRY_COMPARE(sortedNames(store->events()), expected);
        QCOMPARE(sortedNames(decodeFile(m_home->cloudFile())), expected);
        QVERIFY(!store->hasUnsavedChange());
        QVERIFY(store->problem().isEmpty() || store->problemIsNotice());
    }

    // The stamp check sees a change that no watch told of, at the cost of
    // one stat when there is none.
    void checkFileSeesAnUntoldChange()
    {
        useSyncFolder();
        QVERIFY(TempHome::writeFile(
            m_home->cloudFile(),
            EventJson::encode({dateEvent(QStringLiteral("A"), utc(2027, 1, 1), 0)})));
        auto store = m_home->makeStore();
        store->setReloadDelay(60000);
        store->checkFile();
        QVERIFY(!store->isReloadPending());

        // No event loop runs in between: the watch has not told it yet.
        QVERIFY(TempHome::replaceFile(
            m_home->cloudFile(),
            EventJson::encode({dateEvent(QStringLiteral("B"), utc(2027, 2, 1), 0)})));
        QVERIFY(!store->isReloadPending());
        store->checkFile();
        QVERIFY(store->isReloadPending());
        store->setReloadDelay(0);
        store->checkFile();
        QTRY_COMPARE(names(store->events()), QStringList{"B"});
    }

    // The sync folder goes away and comes back: the list shown stays, edits
    // made meanwhile are kept on this computer and merged into the folder's
    // file when it returns, with what the other computer did meanwhile.
    void syncFolderAwayAndBack_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("atStart");
        QTest::addColumn<QStringList>("localAtStart");
        QTest::addColumn<QStringList>("expected");
        const QStringList merged{"B", "C there", "D here", "E there"};
        QTest::addRow("removed while running") << "remove" << false << QStringList() << merged;
        QTest::addRow("renamed while running") << "rename" << false << QStringList() << merged;
        // The local file is the one from before the sync folder took the list.
        QTest::addRow("missing at start") << "rename" << true << QStringList{"A"} << merged;
        QTest::addRow("missing at start, an add there by the command line")
            << "rename" << true << QStringList{"A", "X"} << (merged + QStringList{"X"});
    }

    void syncFolderAwayAndBack()
    {
        QFETCH(QString, how);
        QFETCH(bool, atStart);
        QFETCH(QStringList, localAtStart);
        QFETCH(QStringList, expected);
        useSyncFolder();
        QHash<QString, Event> all;
        for (const char* name : {"A", "B", "C", "E there", "X"}) {
            all.insert(QString::fromUtf8(name),
                       dateEvent(QString::fromUtf8(name), utc(2027, 1, 1), all.size()));
        }
        const auto listOf = [&](const QStringList& list) {
            QList<Event> events;
            for (const QString& name : list) {
                events.append(all.value(name));
            }
            return events;
        };
        QVERIFY(TempHome::writeFile(m_home->localFile(), EventJson::encode(listOf(localAtStart))));
        QVERIFY(
            TempHome::writeFile(m_home->cloudFile(), EventJson::encode(listOf({"A", "B", "C"}))));
        const QString elsewhere = m_home->path(QStringLiteral("Sync.away"));
        const auto goAway = [&] {
            return how == "remove" ? QDir(m_home->syncFolder()).removeRecursively()
                                   : QDir().rename(m_home->syncFolder(), elsewhere);
        };

        auto store = m_home->makeStore();
        store->setReloadDelay(0);
        store->setKeepsInStep(true);
        QCOMPARE(names(store->events()), (QStringList{"A", "B", "C"}));
        if (atStart) {
            store.reset();
            QVERIFY(goAway());
            store = m_home->makeStore();
            store->setReloadDelay(0);
            store->setKeepsInStep(true);
            QCOMPARE(names(store->events()), localAtStart);
        } else {
            QVERIFY(goAway());
            QTRY_VERIFY(store->isSyncFolderAway());
            // Never the older local file: the list shown stays, and is kept here.
            QCOMPARE(names(store->events()), (QStringList{"A", "B", "C"}));
            QCOMPARE(decodeFile(m_home->localFile()), store->events());
        }
        QVERIFY(store->isSyncFolderAway());
        const QString away =
            QStringLiteral("Sync folder not available: changes are kept on this computer");
        QCOMPARE(store->problem(), away);
        QVERIFY(store->problemIsNotice());

        QVERIFY(store->deleteEvent(all.value("A")));
        QVERIFY(store->add(dateEvent(QStringLiteral("D here"), utc(2027, 4, 1))));
        QCOMPARE(decodeFile(m_home->localFile()), store->events());
        QCOMPARE(store->problem(), away);
        QVERIFY(!QFileInfo::exists(m_home->syncFolder())); // never made here

        // Meanwhile the other computer renamed C and added E.
        Event cThere = all.value("C");
        cThere.name = QStringLiteral("C there");
        const QByteArray there =
            EventJson::encode(listOf({"A", "B"}) + QList<Event>{cThere, all.value("E there")});
        // It comes back whole, as a disk or a share is mounted.
        QVERIFY(TempHome::writeFile(elsewhere + "/events.json", there));
        QVERIFY(QDir().rename(elsewhere, m_home->syncFolder()));
        QTRY_VERIFY(!store->isSyncFolderAway());
        QTRY_COMPARE(sortedNames(store->events()), expected);
        QCOMPARE(sortedNames(decodeFile(m_home->cloudFile())), expected);
        QVERIFY2(store->problem().startsWith("Merged changes from another computer: "),
                 qPrintable(store->problem()));
        QVERIFY(!QFileInfo::exists(m_home->path(".kestrum/sync-away-base.json")));
        QCOMPARE(store->watchedFile(), m_home->cloudFile());
    }

    // What cannot be read is not merged: it is kept aside, said once, and
    // the save goes on with the list here.
    void anUnreadableOutsideChangeIsKeptAside()
    {
        useSyncFolder();
        const QList<Event> shared{dateEvent(QStringLiteral("A"), utc(2027, 1, 1), 0)};
        QVERIFY(TempHome::writeFile(m_home->cloudFile(), EventJson::encode(shared)));
        auto store = m_home->makeStore();
        store->setReloadDelay(60000);
        QVERIFY(TempHome::replaceFile(m_home->cloudFile(), "[{\"broken"));

        StdoutCapture out;
        store->add(dateEvent(QStringLiteral("B"), utc(2027, 2, 1)));
        store->add(dateEvent(QStringLiteral("C"), utc(2027, 3, 1)));
        QCOMPARE(out.count("Failed to load events: "), 1);
        QCOMPARE(names(decodeFile(m_home->cloudFile())), (QStringList{"A", "B", "C"}));
        const QStringList kept =
            QDir(m_home->syncFolder()).entryList({QStringLiteral("events.unreadable-*.json")});
        QCOMPARE(kept.size(), 1);
        QCOMPARE(TempHome::readFile(QDir(m_home->syncFolder()).filePath(kept.at(0))),
                 QByteArray("[{\"broken"));
    }

    void conflictCopiesAreMergedAndMovedAside_data()
    {
        QTest::addColumn<QString>("copy");
        QTest::addRow("Syncthing") << "events.sync-conflict-20261213-101500-ABCDEF7.json";
        QTest::addRow("Nextcloud, ownCloud") << "events (conflicted copy 2026-12-13 101500).json";
        QTest::addRow("Nextcloud, ownCloud, again")
            << "events (conflicted copy 2026-12-13 101500) (2).json";
        QTest::addRow("Dropbox") << "events (Ana's conflicted copy 2026-12-13).json";
        QTest::addRow("Dropbox, again") << "events (Ana's conflicted copy 2026-12-13) (1).json";
    }

    void conflictCopiesAreMergedAndMovedAside()
    {
        QFETCH(QString, copy);
        useSyncFolder();
        const Event shared = dateEvent(QStringLiteral("Shared"), utc(2027, 1, 1), 0);
        const Event there = dateEvent(QStringLiteral("There"), utc(2027, 2, 1), 1);
        const Event kept = dateEvent(QStringLiteral("Only in the copy"), utc(2027, 3, 1), 1);
        QVERIFY(TempHome::writeFile(m_home->cloudFile(), EventJson::encode({shared, there})));
        const QByteArray copyBytes = EventJson::encode({shared, kept});
        QVERIFY(TempHome::writeFile(QDir(m_home->syncFolder()).filePath(copy), copyBytes));
        // Moved aside before: the new one takes a free name.
        QVERIFY(TempHome::writeFile(QDir(m_home->path(".kestrum/merged")).filePath(copy), "old"));

        auto store = m_home->makeStore();
        QCOMPARE(names(store->events()), (QStringList{"Shared", "There"}));
        store->setKeepsInStep(true);

        // A copy is no later version: nothing in the file counts as deleted.
        const QStringList all{"Only in the copy", "Shared", "There"};
        QCOMPARE(sortedNames(store->events()), all);
        QCOMPARE(sortedNames(decodeFile(m_home->cloudFile())), all);
        QCOMPARE(store->mergeNote(),
                 QStringLiteral("Merged changes from another computer: 1 added"));
        QCOMPARE(store->problem(), store->mergeNote());
        QCOMPARE(QDir(m_home->syncFolder()).entryList(QDir::Files),
                 QStringList{QStringLiteral("events.json")});
        const QDir merged(store->mergedFolder());
        QCOMPARE(merged.entryList(QDir::Files).size(), 2);
        const QFileInfo info(copy);
        QCOMPARE(TempHome::readFile(merged.filePath(info.completeBaseName() + "-2.json")),
                 copyBytes);
    }

    // The list both came from is lost: on one id the file changed later wins.
    void onOneIdTheLaterOfFileAndCopyWins_data()
    {
        QTest::addColumn<bool>("copyIsLater");
        QTest::addRow("copy later") << true;
        QTest::addRow("file later") << false;
    }

    void onOneIdTheLaterOfFileAndCopyWins()
    {
        QFETCH(bool, copyIsLater);
        useSyncFolder();
        Event inFile = dateEvent(QStringLiteral("In the file"), utc(2027, 1, 1), 0);
        Event inCopy = inFile;
        inCopy.name = QStringLiteral("In the copy");
        QVERIFY(TempHome::writeFile(m_home->cloudFile(), EventJson::encode({inFile})));
        const QString copy =
            QDir(m_home->syncFolder()).filePath("events (conflicted copy 2026-12-13 101500).json");
        QVERIFY(TempHome::writeFile(copy, EventJson::encode({inCopy})));
        QFile older(copyIsLater ? m_home->cloudFile() : copy);
        QVERIFY(older.open(QIODevice::ReadWrite));
        QVERIFY(older.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-3600),
                                  QFileDevice::FileModificationTime));
        older.close();

        auto store = m_home->makeStore();
        store->setKeepsInStep(true);
        const QString winner = copyIsLater ? inCopy.name : inFile.name;
        QCOMPARE(names(store->events()), QStringList{winner});
        QCOMPARE(names(decodeFile(m_home->cloudFile())), QStringList{winner});
    }

    // A conflict copy merged by the union brings back what it still holds;
    // a delete made here stays a delete when what comes back is a version
    // this computer held, and gives way to an edit made elsewhere.
    void aDeleteHereOutlivesACopyOfAVersionHeldHere_data()
    {
        QTest::addColumn<QString>("inCopy");
        QTest::addColumn<QStringList>("expected");
        QTest::addRow("the version deleted") << "A edited here" << QStringList{"B"};
        QTest::addRow("an older version") << "A" << QStringList{"B"};
        QTest::addRow("edited elsewhere") << "A there" << QStringList{"A there", "B"};
    }

    void aDeleteHereOutlivesACopyOfAVersionHeldHere()
    {
        QFETCH(QString, inCopy);
        QFETCH(QStringList, expected);
        useSyncFolder();
        const Event a = dateEvent(QStringLiteral("A"), utc(2027, 1, 1), 0);
        const Event b = dateEvent(QStringLiteral("B"), utc(2027, 2, 1), 1);
        QVERIFY(TempHome::writeFile(m_home->cloudFile(), EventJson::encode({a, b})));
        auto store = m_home->makeStore();
        store->setKeepsInStep(true);
        Event edited = a;
        edited.name = QStringLiteral("A edited here");
        QVERIFY(store->update(edited));
        QVERIFY(store->deleteEvent(edited));

        Event copied = a;
        copied.name = inCopy;
        copied.manualSortOrder = 7; // renumbered by some merge: no edit
        QVERIFY(
            TempHome::writeFile(QDir(m_home->syncFolder())
                                    .filePath("events.sync-conflict-20261213-101500-ABCDEF7.json"),
                                EventJson::encode({copied, b})));
        store->absorbConflictCopies();
        QCOMPARE(sortedNames(store->events()), expected);
        QCOMPARE(sortedNames(decodeFile(m_home->cloudFile())), expected);

        // The same when another computer's file brings it back.
        if (expected.size() == 1) {
            store->setReloadDelay(0);
            QVERIFY(TempHome::replaceFile(m_home->cloudFile(), EventJson::encode({copied, b})));
            QTRY_COMPARE(sortedNames(decodeFile(m_home->cloudFile())), expected);
            QCOMPARE(sortedNames(store->events()), expected);
        }
    }

    // The clock gives times with a fraction of a second and the file keeps
    // whole seconds: the list held here is the list as written, so that the
    // fraction reads as no edit of ours and a delete on either side holds.
    void aFractionOfASecondIsNoEdit_data()
    {
        QTest::addColumn<bool>("deletedHere");
        QTest::addRow("deleted here, then the file from before the delete") << true;
        QTest::addRow("deleted there, then a change here") << false;
    }

    void aFractionOfASecondIsNoEdit()
    {
        QFETCH(bool, deletedHere);
        useSyncFolder();
        Clock::setNow(utc(2026, 12, 13, 18, 15).addMSecs(517));
        auto store = m_home->makeStore();
        store->setKeepsInStep(true);
        store->setReloadDelay(60000);
        QVERIFY(store->add(dateEvent(QStringLiteral("Kept"), utc(2027, 1, 1))));
        QVERIFY(store->add(makeEvent(QStringLiteral("Added"), Clock::now().addDays(30))));
        const QByteArray withBoth = TempHome::readFile(m_home->cloudFile());
        const Event added = store->events().at(1);
        QCOMPARE(added.name, QStringLiteral("Added"));

        if (deletedHere) {
            QVERIFY(store->deleteEvent(added));
            // Another computer's save from before it saw the delete.
            store->setReloadDelay(0);
            QVERIFY(TempHome::replaceFile(m_home->cloudFile(), withBoth));
            QTRY_COMPARE(names(decodeFile(m_home->cloudFile())), QStringList{"Kept"});
            QCOMPARE(names(store->events()), QStringList{"Kept"});
        } else {
            QList<Event> there = decodeFile(m_home->cloudFile());
            there.removeLast();
            QVERIFY(TempHome::replaceFile(m_home->cloudFile(), EventJson::encode(there)));
            QVERIFY(store->add(dateEvent(QStringLiteral("Later"), utc(2027, 2, 1))));
            const QStringList expected{"Kept", "Later"};
            QCOMPARE(names(decodeFile(m_home->cloudFile())), expected);
            QCOMPARE(names(store->events()), expected);
        }
    }

    void anUnreadableConflictCopyStaysAndIsReported()
    {
        useSyncFolder();
        const QList<Event> shared{dateEvent(QStringLiteral("Shared"), utc(2027, 1, 1), 0)};
        QVERIFY(TempHome::writeFile(m_home->cloudFile(), EventJson::encode(shared)));
        const QString copy = QDir(m_home->syncFolder())
                                 .filePath("events.sync-conflict-20261213-101500-ABCDEF7.json");
        QVERIFY(TempHome::writeFile(copy, "[{\"half"));

        auto store = m_home->makeStore();
        StdoutCapture out;
        store->setKeepsInStep(true);
        QCOMPARE(out.count("Failed to merge a conflict copy: "), 1);
        QVERIFY(out.text().contains(QFileInfo(copy).fileName()));
        QVERIFY2(store->problem().startsWith("The conflict copy “" + copy + "” could not be read"),
                 qPrintable(store->problem()));
        QVERIFY(!store->problemIsNotice());
        QCOMPARE(names(store->events()), QStringList{"Shared"});
        QCOMPARE(TempHome::readFile(copy), QByteArray("[{\"half"));
        QVERIFY(!QFileInfo::exists(store->mergedFolder()));
    }

    // An empty copy holds no list yet: a later round merges it once it does.
    void anEmptyConflictCopyWaitsUntold()
    {
        useSyncFolder();
        const Event shared = dateEvent(QStringLiteral("Shared"), utc(2027, 1, 1), 0);
        QVERIFY(TempHome::writeFile(m_home->cloudFile(), EventJson::encode({shared})));
        const QString copy = QDir(m_home->syncFolder())
                                 .filePath("events.sync-conflict-20261213-101500-ABCDEF7.json");
        QVERIFY(TempHome::writeFile(copy, QByteArray()));

        auto store = m_home->makeStore();
        StdoutCapture out;
        store->setKeepsInStep(true);
        QCOMPARE(out.text(), QString());
        QCOMPARE(store->problem(), QString());
        QVERIFY(QFileInfo::exists(copy));

        QVERIFY(TempHome::writeFile(
            copy, EventJson::encode(
                      {shared, dateEvent(QStringLiteral("From the copy"), utc(2027, 2, 1), 1)})));
        store->absorbConflictCopies();
        QCOMPARE(sortedNames(store->events()), (QStringList{"From the copy", "Shared"}));
        QVERIFY(!QFileInfo::exists(copy));
    }

    // The base is this computer's: in its home folder, never in the sync
    // folder, and always the file as last read or written.
    void baseIsKeptOnThisComputer()
    {
        useSyncFolder();
        QVERIFY(TempHome::writeFile(
            m_home->cloudFile(),
            EventJson::encode({dateEvent(QStringLiteral("A"), utc(2027, 1, 1), 0)})));
        auto store = m_home->makeStore();
        const QString base = m_home->path(QStringLiteral(".kestrum/sync-base.json"));
        QCOMPARE(store->syncBaseFile(), base);
        QCOMPARE(TempHome::readFile(base), TempHome::readFile(m_home->cloudFile()));

        store->add(dateEvent(QStringLiteral("B"), utc(2027, 2, 1)));
        QCOMPARE(TempHome::readFile(base), TempHome::readFile(m_home->cloudFile()));
        QCOMPARE(QDir(m_home->syncFolder()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("events.json")});

        // The local place has no base of its own on disk.
        store->switchStorage(StorageMethod::local);
        store->add(dateEvent(QStringLiteral("C"), utc(2027, 3, 1)));
        QCOMPARE(TempHome::readFile(base), TempHome::readFile(m_home->cloudFile()));
    }
};

QTEST_GUILESS_MAIN(EventStoreMergeTest)
#include "EventStoreMergeTest.moc"
