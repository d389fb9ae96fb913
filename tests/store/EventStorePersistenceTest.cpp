/*
 * Runs stores against real files and settings, then reads both back to see what each change left
 * on disk. A mutation updates the events in memory, notifies if they differ and saves, and a
 * failed save leaves the memory as it is. Loading a file that cannot be read keeps the current
 * events and makes the next save put the old file aside first. A save also opens a short window,
 * seen through isLocalSave, which closes only once the event loop runs. Starting a store fills in
 * missing positions, so the files and settings must be in place before makeStore.
 */
#include "EventJson.h"
#include "StoreTestSupport.h"

#include <QSignalSpy>
#include <QThread>
#include <QTest>
#include <unistd.h>

// Loading, saving and the mutations of the store, against real files in a
// temporary home: every change is on disk at once, failures print one line
// and keep the store's last state, and an unreadable file is never lost.
class EventStorePersistenceTest : public QObject
{
    Q_OBJECT

private:
    // Milliseconds to wait for the save window to close. The wait ends as soon as the condition
    // holds, so a generous limit costs nothing when the test passes.
    static constexpr int kDeadline = 3000;
    std::unique_ptr<TempHome> m_home;

    // Decodes independently of any store, so comparing the result with store->events() checks the
    // bytes on disk.
    static QList<Event> decodeFile(const QString& path)
    {
        const auto result = EventJson::decode(TempHome::readFile(path), Clock::now());
        // QVERIFY2 contains a plain return, which does not compile in a function that returns a
        // value; the lambda gives it a void one. A failure is recorded, but this function carries
        // on and returns what it has.
        [&] { QVERIFY2(result.ok(), qPrintable(result.error)); }();
        return result.events;
    }
    bool writeEvents(const QList<Event>& events)
    {
        return TempHome::writeFile(m_home->localFile(), EventJson::encode(events));
    }
    // For events that must not influence the list or its numbering, mostly of types other than
    // date.
    static Event typed(EventType type, qint64 position)
    {
        Event event = dateEvent(QStringLiteral("not listed"), utc(2026, 1, 1), position);
        event.type = type;
        return event;
    }

private slots:
    void init()
    {
        // The names of copies kept aside contain this moment, as 20261213-181500. With the clock
        // standing still, two copies made in one test compete for the same name.
        Clock::setNow(utc(2026, 12, 13, 18, 15));
        m_home = std::make_unique<TempHome>();
        // A failed check in init makes Qt Test skip the test function, so nothing runs without a
        // usable home.
        QVERIFY(m_home->isValid());
    }
    void cleanup()
    {
        m_home.reset();
        Clock::resetNow();
    }

    void firstLaunchCreatesFolderAndFileOnFirstAdd()
    {
        StdoutCapture out;
        auto store = m_home->makeStore();
        QVERIFY(store->events().isEmpty());
        // Making a store and finding no events leaves the home untouched; the folder appears with
        // the first save.
        QVERIFY(!QFileInfo::exists(m_home->path(QStringLiteral(".kestrum"))));
        QCOMPARE(store->currentEventFile(), m_home->localFile());

        const Event event = dateEvent(QStringLiteral("Launch"), utc(2027, 3, 1));
        store->add(event);
        QVERIFY(QFileInfo(m_home->localFile()).isFile());
        QCOMPARE(decodeFile(m_home->localFile()), store->events());
        // A missing file is the normal first start, so neither loading nor saving prints a line.
        QCOMPARE(out.text(), QString());
    }

    void addKeepsIdentityAndNumbersAfterEverything()
    {
        auto store = m_home->makeStore();
        store->toggleProgress(TimeProgressPeriod::week); // position 0
        QSignalSpy spy(store.get(), &EventStore::eventsChanged);
        // The position of 42 is there to be ignored: add numbers the event itself. The week
        // already has 0, so the two events get 1 and 2.
        Event first = dateEvent(QStringLiteral("First"), utc(2027, 1, 1), 42);
        store->add(first);
        store->add(dateEvent(QStringLiteral("Second"), utc(2027, 1, 2), 42));
        QCOMPARE(spy.count(), 2);
        QCOMPARE(store->events().size(), 2);
        QCOMPARE(store->events().at(0).id, first.id);
        // The id and the creation time belong to the caller and are kept, in contrast to clone.
        QCOMPARE(store->events().at(0).createdAt, first.createdAt);
        QCOMPARE(store->events().at(0).manualSortOrder, 1);
        QCOMPARE(store->events().at(1).manualSortOrder, 2);
        QCOMPARE(decodeFile(m_home->localFile()), store->events());
    }

    void updateReplacesTheFirstWithTheSameID()
    {
        Event twin = dateEvent(QStringLiteral("Twin"), utc(2027, 1, 1), 0);
        Event other = dateEvent(QStringLiteral("Other"), utc(2027, 1, 2), 1);
        // An id may occur more than once in a file, and loading keeps the duplicates instead of
        // merging them.
        QVERIFY(writeEvents({twin, other, twin}));
        auto store = m_home->makeStore();

        Event changed = twin;
        changed.name = QStringLiteral("Changed");
        changed.manualSortOrder = 7;
        changed.createdAt = utc(2020, 1, 1);
        store->update(changed);
        // Only the first match is replaced. Unlike add, update takes the position and the creation
        // time from the event it is given.
        QCOMPARE(store->events(), (QList<Event>{changed, other, twin}));
        QCOMPARE(decodeFile(m_home->localFile()), store->events());
    }

    void updateOfAnUnknownEventDoesNothing()
    {
        auto store = m_home->makeStore();
        QSignalSpy spy(store.get(), &EventStore::eventsChanged);
        store->update(dateEvent(QStringLiteral("Stranger"), utc(2027, 1, 1)));
        QCOMPARE(spy.count(), 0);
        QVERIFY(!QFileInfo::exists(m_home->localFile()));
        // An unknown id ends the update before the save, so the window for the store's own writes
        // does not open either.
        QVERIFY(!store->isLocalSave());
    }

    void updateWithAnEqualEventNotifiesNobodyButSaves()
    {
        const Event event = dateEvent(QStringLiteral("Same"), utc(2027, 1, 1));
        QVERIFY(writeEvents({event}));
        auto store = m_home->makeStore();
        // With the file gone, its return can only come from a save, even though the events are the
        // same as before.
        QVERIFY(QFile::remove(m_home->localFile()));
        QSignalSpy spy(store.get(), &EventStore::eventsChanged);
        store->update(event);
        // Also silent with equal events. setEvents does not write by itself, so the file checked
        // below comes from update.
        store->setEvents(store->events());
        QCOMPARE(spy.count(), 0);
        QVERIFY(QFileInfo::exists(m_home->localFile()));
    }

    void cloneIsANewEventAfterEverything()
    {
        const Event original =
            dateEvent(QStringLiteral("Original"), utc(2027, 1, 1), 5, utc(2020, 1, 1));
        auto store = m_home->makeStore();
        store->add(original);
        store->toggleProgress(TimeProgressPeriod::day); // position 1
        // Moves the clock on, so the copy's creation time can be told from the original's and from
        // the moment of the first add.
        Clock::setNow(utc(2026, 12, 14, 9, 30));
        store->clone(store->events().at(0));

        QCOMPARE(store->events().size(), 2);
        const Event copy = store->events().at(1);
        QVERIFY(copy.id != original.id);
        QCOMPARE(copy.name, original.name);
        QCOMPARE(copy.date, original.date);
        QCOMPARE(copy.createdAt, utc(2026, 12, 14, 9, 30));
        // The original's 5 was replaced by 0 when it was added, and the day took 1, which leaves 2
        // for the copy.
        QCOMPARE(copy.manualSortOrder, 2);
        QCOMPARE(decodeFile(m_home->localFile()), store->events());
    }

    void deleteRemovesEveryEventWithTheID()
    {
        Event twin = dateEvent(QStringLiteral("Twin"), utc(2027, 1, 1));
        Event other = dateEvent(QStringLiteral("Other"), utc(2027, 1, 2));
        QVERIFY(writeEvents({twin, other, twin}));
        auto store = m_home->makeStore();
        store->deleteEvent(twin);
        // Deleting goes by id and takes all matches, whereas update stops at the first one.
        QCOMPARE(names(store->events()), QStringList{"Other"});
        QCOMPARE(decodeFile(m_home->localFile()), store->events());
    }

    void deleteOfAnUnknownEventStillWrites()
    {
        auto store = m_home->makeStore();
        QSignalSpy spy(store.get(), &EventStore::eventsChanged);
        store->deleteEvent(dateEvent(QStringLiteral("Stranger"), utc(2027, 1, 1)));
        QCOMPARE(spy.count(), 0);
        // Nothing was removed and nobody was told, yet the save runs and creates a file holding an
        // empty list.
        QCOMPARE(TempHome::readFile(m_home->localFile()), EventJson::encode({}));
    }

    void toggleProgressOnOffOn()
    {
        auto store = m_home->makeStore();
        store->add(dateEvent(QStringLiteral("A"), utc(2027, 1, 1)));
        // Removed so that a write of the event file by any of the toggles below would be noticed.
        QVERIFY(QFile::remove(m_home->localFile()));
        QSignalSpy periodsSpy(store.get(), &EventStore::enabledProgressPeriodsChanged);
        QSignalSpy ordersSpy(store.get(), &EventStore::progressSortOrdersChanged);

        store->toggleProgress(TimeProgressPeriod::month);
        QCOMPARE(store->enabledProgressPeriods(), QSet<QString>{"month"});
        // "A" sits at 0, so the first period starts at 1.
        QCOMPARE(store->progressSortOrders(), (QHash<QString, qint64>{{"month", 1}}));
        store->toggleProgress(TimeProgressPeriod::year);
        QCOMPARE(store->progressSortOrders(), (QHash<QString, qint64>{{"month", 1}, {"year", 2}}));
        store->toggleProgress(TimeProgressPeriod::month);
        QCOMPARE(store->enabledProgressPeriods(), QSet<QString>{"year"});
        // Switching a period off drops its position; the year keeps 2, so the numbers are not
        // closed up.
        QCOMPARE(store->progressSortOrders(), (QHash<QString, qint64>{{"year", 2}}));
        store->toggleProgress(TimeProgressPeriod::month);
        // Coming back, the month does not regain its 1. It is numbered like a new row, after the
        // year's 2.
        QCOMPARE(store->progressSortOrders(), (QHash<QString, qint64>{{"year", 2}, {"month", 3}}));
        QCOMPARE(periodsSpy.count(), 4);
        QCOMPARE(ordersSpy.count(), 4);

        QVERIFY(!QFileInfo::exists(m_home->localFile())); // the event file is not written
        m_home->reopenSettings();
        const auto reread = m_home->makeStore();
        QCOMPARE(reread->enabledProgressPeriods(), (QSet<QString>{"year", "month"}));
        QCOMPARE(reread->progressSortOrders(), (QHash<QString, qint64>{{"year", 2}, {"month", 3}}));
    }

    void nextManualSortOrder()
    {
        auto store = m_home->makeStore();
        QCOMPARE(store->nextManualSortOrder(), 0);
        store->setEvents({typed(EventType::life, 50), typed(EventType::timeProgress, 60)});
        // Events that are not listed do not count, however high their positions are, so the next
        // number is the same as for an empty store.
        QCOMPARE(store->nextManualSortOrder(), 0);
        store->setEvents(
            {typed(EventType::life, 50), typed(EventType::date, 3), typed(EventType::date, -8)});
        // One more than the highest date event: 3 leads to 4. The 50 of the life event and the
        // negative position change nothing.
        QCOMPARE(store->nextManualSortOrder(), 4);
        store->toggleProgress(TimeProgressPeriod::quarter);
        QCOMPARE(store->progressSortOrders().value("quarter"), 4);
        // Enabled periods share the numbering with events, so the quarter's 4 pushes the next
        // number to 5.
        QCOMPARE(store->nextManualSortOrder(), 5);
    }

    void backfillNumbersOldData()
    {
        // Periods month and day on, no positions stored anywhere.
        m_home->settings().setValue("enabledProgressPeriods", QStringList{"day", "month"});
        // The creation times run early, middle, late, which differs from the storage order and
        // from the dates, so the expected numbers show which of them is used.
        const Event late = dateEvent(QStringLiteral("late"), utc(2027, 1, 1), 0, utc(2024, 5, 1));
        const Event early = dateEvent(QStringLiteral("early"), utc(2027, 1, 2), 0, utc(2023, 1, 1));
        const Event life = typed(EventType::life, 0);
        const Event middle =
            dateEvent(QStringLiteral("middle"), utc(2027, 1, 3), 0, utc(2024, 1, 1));
        QVERIFY(writeEvents({late, life, early, middle}));

        auto store = m_home->makeStore();
        // Numbered by the periods' own sequence, in which the month precedes the day, although the
        // setting lists the day first.
        QCOMPARE(store->progressSortOrders(), (QHash<QString, qint64>{{"month", 0}, {"day", 1}}));
        QList<qint64> positions;
        for (const Event& event : store->events()) {
            positions.append(event.manualSortOrder);
        }
        // In storage order: late, life, early, middle. The two periods used 0 and 1, so the listed
        // events continue from 2 by creation time: early 2, middle 3, late 4. The life event stays
        // at 0 as it has no row.
        QCOMPARE(positions, (QList<qint64>{4, 0, 2, 3}));
        QVERIFY(store->isLocalSave()); // saved during start-up
        QCOMPARE(decodeFile(m_home->localFile()), store->events());
        m_home->reopenSettings();
        QCOMPARE(StorePreferences(&m_home->settings()).progressSortOrders(),
                 (std::optional<QHash<QString, qint64>>({{"month", 0}, {"day", 1}})));
    }

    void backfillKeepsWhatIsNumbered()
    {
        m_home->settings().setValue("enabledProgressPeriods", QStringList{"day", "year"});
        // Only the day has a position; the year is enabled without one, which is the gap the
        // start-up has to fill.
        m_home->settings().setValue("progressSortOrders", QVariantMap{{"day", 9}});
        QVERIFY(
            writeEvents({dateEvent("a", utc(2027, 1, 1), 0), dateEvent("b", utc(2027, 1, 2), 3)}));
        const QByteArray before = TempHome::readFile(m_home->localFile());
        auto store = m_home->makeStore();
        // year is at index 0 of the enabled periods; day keeps its entry.
        QCOMPARE(store->progressSortOrders(), (QHash<QString, qint64>{{"year", 0}, {"day", 9}}));
        // One event already has a number, so the zero of the other is taken as a real position and
        // neither is touched. With the events unchanged there is nothing to save, hence the
        // identical bytes below.
        QCOMPARE(store->events().at(1).manualSortOrder, 3);
        QCOMPARE(TempHome::readFile(m_home->localFile()), before);
        QVERIFY(!store->isLocalSave());
    }

    void backfillLeavesASingleEventAlone()
    {
        // Written compactly, so a save would show as a change of bytes.
        const QByteArray compact = QByteArrayLiteral(
            R"([{"id":"6F1D3B3C-1A41-4A45-8F40-2D3B1C0A9E11","name":"only","date":"2027-01-01T00:00:00Z"}])");
        QVERIFY(TempHome::writeFile(m_home->localFile(), compact));
        auto store = m_home->makeStore();
        QCOMPARE(store->events().size(), 1);
        // A lone event at 0 needs no numbering, and the position missing from the JSON reads as 0.
        QCOMPARE(store->events().at(0).manualSortOrder, 0);
        QCOMPARE(TempHome::readFile(m_home->localFile()), compact);
        QVERIFY(!store->isLocalSave());
    }

    void ownSaveWindow()
    {
        auto store = m_home->makeStore();
        QVERIFY(!store->isLocalSave());
        store->save();
        QVERIFY(store->isLocalSave());
        // The macro runs the event loop while it polls, which the store needs for the window to
        // close.
        QTRY_VERIFY_WITH_TIMEOUT(!store->isLocalSave(), kDeadline);
    }

    void ownSaveWindowEndsAfterTheFirstOfTwoSaves()
    {
        auto store = m_home->makeStore();
        store->save();
        // Without letting the loop run: the first save's window is over by
        // now, the second's is not.
        QThread::msleep(250);
        store->save();
        QVERIFY(store->isLocalSave());
        // Delivers the first save's expired timeout, which clears the one flag both saves share.
        // The second window is cut short by that: the flag does not count open saves.
        QCoreApplication::processEvents();
        QVERIFY(!store->isLocalSave());
    }

    // An empty file is an error and not an empty list, and so is valid JSON that is not an array.
    // One unknown value in a single event makes the whole file unreadable, so no event is dropped
    // silently.
    void unreadableFiles_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("folder");
        QTest::addRow("empty") << QByteArray() << false;
        QTest::addRow("not JSON") << QByteArray("this is not JSON {") << false;
        QTest::addRow("an object") << QByteArray("{}") << false;
        QTest::addRow("bad member")
            << QByteArray(R"([{"id":"6F1D3B3C-1A41-4A45-8F40-2D3B1C0A9E11","name":"x",)"
                          R"("date":"2027-01-01T00:00:00Z","unit":"fortnight"}])")
            << false;
        QTest::addRow("a folder") << QByteArray() << true;
    }

    void unreadableFiles()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, folder);
        const Event kept = dateEvent(QStringLiteral("kept"), utc(2027, 1, 1));
        QVERIFY(writeEvents({kept}));
        auto store = m_home->makeStore();
        // A good load comes first, so there is something in memory that the failing load could
        // lose.
        QCOMPARE(store->events(), QList<Event>{kept});

        QVERIFY(QFile::remove(m_home->localFile()));
        if (folder) {
            QVERIFY(QDir().mkpath(m_home->localFile()));
        } else {
            QVERIFY(TempHome::writeFile(m_home->localFile(), content));
        }
        // Started after the first load, so the single line counted below belongs to the reload.
        StdoutCapture out;
        QSignalSpy spy(store.get(), &EventStore::eventsChanged);
        store->load();
        QCOMPARE(out.lines().size(), 1);
        QVERIFY2(out.text().startsWith("Failed to load events: "), qPrintable(out.text()));
        // The text must be longer than the prefix and its line break, meaning that some reason
        // follows.
        QVERIFY(out.text().size() > QStringLiteral("Failed to load events: \n").size());
        QCOMPARE(spy.count(), 0);
        QCOMPARE(store->events(), QList<Event>{kept});
    }

    void unreadableFileIsKeptAsideBeforeItIsReplaced()
    {
        const QByteArray garbage("{ precious but broken");
        QVERIFY(TempHome::writeFile(m_home->localFile(), garbage));
        StdoutCapture out;
        auto store = m_home->makeStore();
        QCOMPARE(out.count("Failed to load events: "), 1);

        const Event added = dateEvent(QStringLiteral("new"), utc(2027, 1, 1));
        // The failed load only printed a line; it is this save that puts the old bytes aside
        // before writing over them.
        store->add(added);
        const QString aside =
            m_home->path(QStringLiteral(".kestrum/events.unreadable-20261213-181500.json"));
        QCOMPARE(TempHome::readFile(aside), garbage);
        // The user is told the full path, since the store itself does not read the copy again.
        QCOMPARE(out.count("Kept the unreadable event file as " + aside), 1);
        QCOMPARE(decodeFile(m_home->localFile()), store->events());

        // Once replaced, the file is ours again: no more copies.
        store->add(dateEvent(QStringLiteral("newer"), utc(2027, 1, 2)));
        // The event file and one copy. The successful save ended the unreadable state, so the
        // second add made no further copy.
        QCOMPARE(QDir(m_home->path(".kestrum")).entryList(QDir::Files).size(), 2);
        QCOMPARE(out.count("Failed to save events: "), 0);
    }

    void anUnreadableFileBehindALinkIsKeptAsItWas()
    {
        // The event file is a link to the user's real file elsewhere; the
        // save writes through the link, and the copy kept aside must still
        // hold the old bytes, not point at the new ones.
        const QString real = m_home->path(QStringLiteral("Sync/events.json"));
        QVERIFY(TempHome::writeFile(real, "{ broken"));
        // Making a link does not create the folder it goes into, so the folder has to exist first.
        QVERIFY(QDir().mkpath(m_home->path(QStringLiteral(".kestrum"))));
        QVERIFY(QFile::link(real, m_home->localFile()));
        StdoutCapture out;
        auto store = m_home->makeStore();
        store->add(dateEvent(QStringLiteral("new"), utc(2027, 1, 1)));
        const QString aside =
            m_home->path(QStringLiteral(".kestrum/events.unreadable-20261213-181500.json"));
        // Moving the link aside would leave both names pointing at the real file, and this read
        // would then return the newly saved events.
        QCOMPARE(TempHome::readFile(aside), QByteArray("{ broken"));
        QCOMPARE(decodeFile(m_home->localFile()), store->events());
    }

    void aSecondUnreadableFileGetsItsOwnCopy()
    {
        QVERIFY(TempHome::writeFile(m_home->localFile(), "first"));
        StdoutCapture out;
        auto store = m_home->makeStore();
        store->save();
        QVERIFY(TempHome::writeFile(m_home->localFile(), "second"));
        // Only a load notices that the file has become unreadable. Without it the save would treat
        // the file as its own and overwrite "second".
        store->load();
        store->save();
        const QString stem =
            m_home->path(QStringLiteral(".kestrum/events.unreadable-20261213-181500"));
        QCOMPARE(TempHome::readFile(stem + ".json"), QByteArray("first"));
        // Both names derive from the same pinned second, so the later copy gets a number. Reusing
        // the name would lose the first file's content.
        QCOMPARE(TempHome::readFile(stem + "-2.json"), QByteArray("second"));
    }

    void aRepairedFileIsNotCopied()
    {
        QVERIFY(TempHome::writeFile(m_home->localFile(), "broken"));
        StdoutCapture out;
        auto store = m_home->makeStore();
        QVERIFY(writeEvents({dateEvent(QStringLiteral("fixed"), utc(2027, 1, 1))}));
        // A successful load withdraws the pending copy, so the save that follows leaves just the
        // event file in the folder.
        store->load();
        store->save();
        QCOMPARE(QDir(m_home->path(".kestrum")).entryList(QDir::Files), QStringList{"events.json"});
    }

    void aFolderInPlaceOfTheFileIsNotReplaced()
    {
        QVERIFY(QDir().mkpath(m_home->localFile()));
        StdoutCapture out;
        auto store = m_home->makeStore();
        store->add(dateEvent(QStringLiteral("kept in memory"), utc(2027, 1, 1)));
        QCOMPARE(out.count("Failed to load events: "), 1);
        // A folder cannot be kept aside and replaced like a file, so the save gives up with its
        // own line, and the event stays in memory only.
        QCOMPARE(out.count("Failed to save events: "), 1);
        QVERIFY(QFileInfo(m_home->localFile()).isDir());
        QCOMPARE(names(store->events()), QStringList{"kept in memory"});
    }

    void aFolderThatCannotBeCreated()
    {
        // A plain file occupies the folder's name, so creating the folder fails while the event
        // file merely looks absent. That is why loading is silent and only the save complains.
        QVERIFY(TempHome::writeFile(m_home->path(QStringLiteral(".kestrum")), "a file"));
        StdoutCapture out;
        auto store = m_home->makeStore();
        QCOMPARE(out.text(), QString()); // no file is not an error
        QSignalSpy spy(store.get(), &EventStore::eventsChanged);
        store->add(dateEvent(QStringLiteral("kept in memory"), utc(2027, 1, 1)));
        // The change is announced before or despite the failed write, so views show the event even
        // though it is not on disk.
        QCOMPARE(spy.count(), 1);
        QCOMPARE(names(store->events()), QStringList{"kept in memory"});
        QCOMPARE(out.lines().size(), 1);
        QVERIFY2(out.text().startsWith("Failed to save events: "), qPrintable(out.text()));
        QVERIFY(out.text().contains(".kestrum"));
        // The window opens for a failed save as well and closes in the usual way, so the flag does
        // not get stuck.
        QVERIFY(store->isLocalSave());
        QTRY_VERIFY_WITH_TIMEOUT(!store->isLocalSave(), kDeadline);
    }

    void aDateThatCannotBeWritten()
    {
        auto store = m_home->makeStore();
        store->add(dateEvent(QStringLiteral("fine"), utc(2027, 1, 1)));
        const QByteArray before = TempHome::readFile(m_home->localFile());
        StdoutCapture out;
        // An invalid date cannot be expressed in the file, so the whole save fails, not just this
        // event.
        store->add(dateEvent(QStringLiteral("no date"), QDateTime()));
        QCOMPARE(out.count("Failed to save events: "), 1);
        QCOMPARE(store->events().size(), 2);
        // Byte for byte the previous content: the failure is found before the file is touched, so
        // the earlier event survives on disk.
        QCOMPARE(TempHome::readFile(m_home->localFile()), before);
    }

    void aFileThatCannotBeReadIsReported()
    {
        // Root may read any file regardless of its mode, so the load would succeed and the test
        // would fail for no good reason.
        if (::geteuid() == 0) {
            QSKIP("permissions do not stop root from reading");
        }
        QVERIFY(writeEvents({dateEvent(QStringLiteral("a"), utc(2027, 1, 1))}));
        // Leaves the owner write permission only. The file exists but cannot be opened for
        // reading, which must be reported, unlike a file that is absent.
        QVERIFY(QFile::setPermissions(m_home->localFile(), QFileDevice::WriteOwner));
        StdoutCapture out;
        auto store = m_home->makeStore();
        QCOMPARE(out.count("Failed to load events: "), 1);
        QVERIFY(store->events().isEmpty());
    }
};

QTEST_GUILESS_MAIN(EventStorePersistenceTest)
#include "EventStorePersistenceTest.moc"
