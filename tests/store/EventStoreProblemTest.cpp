/*
 * Puts a store in a temporary home through failing and succeeding saves and reads, and checks what
 * problem() says after each. Failures are forced from outside, by read-only folders, a file-size
 * limit or a broken file, and the guards that force them last only for one block, so the next call
 * meets normal conditions again. init() pins the clock and makes a new home, and cleanup() undoes
 * both, so tests share no files. The first test runs once for each Change value, which apply()
 * turns into a call on the store.
 */
#include "EventJson.h"
#include "FileSizeLimit.h"
#include "StoreTestSupport.h"
#include "Strings.h"
#include "WithoutRootOverride.h"

#include <QSignalSpy>
#include <QTest>

// The store's problem: every save that fails says why until a later save
// succeeds, and an unreadable event file says which entry and key, until
// it is read or replaced.
class EventStoreProblemTest : public QObject
{
    Q_OBJECT

public:
    // apply() has a case for each value and the data function lists the values by hand, so a new
    // value must be added in both places.
    enum class Change { add, update, clone, remove, move, toggle, replaceAll };
    Q_ENUM(Change)

private:
    std::unique_ptr<TempHome> m_home;

    // A file-size limit that stops every save of a list holding withPicture()
    // but leaves room for the captured standard output.
    static constexpr rlim_t kLimit = 4096;
    // The picture alone is 8192 bytes, twice the kLimit of 4096, so the event breaks the limit
    // however short its name is.
    static Event withPicture(const QString& name, const QDateTime& date)
    {
        Event event = dateEvent(name, date);
        event.iconImageData = QByteArray(8192, 'a');
        return event;
    }

    // Makes one change and returns whether it was saved. The list must hold at least two events,
    // since the first two are taken by index. The round keeps the two calls of a test apart: round
    // 0 renames to "renamed 0" and round 1 to "renamed 1", so the second call is a real change
    // too.
    static bool apply(EventStore& store, Change change, int round)
    {
        // Both are copies, so they stay valid while the calls below change the list they came
        // from.
        const Event first = store.sortedEvents().at(0);
        const Event second = store.sortedEvents().at(1);
        switch (change) {
        case Change::add:
            return store.add(dateEvent(QStringLiteral("added %1").arg(round), utc(2027, 5, 1)));
        case Change::update: {
            Event renamed = first;
            renamed.name = QStringLiteral("renamed %1").arg(round);
            return store.update(renamed);
        }
        case Change::clone:
            return store.clone(first);
        case Change::remove:
            return store.deleteEvent(first);
        case Change::move:
            return store.moveItem(QStringLiteral("event-") + second.idText(),
                                  QStringLiteral("event-") + first.idText());
        case Change::toggle:
            // Two different periods, so that round 1 is a change of its own and does not just undo
            // round 0.
            return store.toggleProgress(round == 0 ? TimeProgressPeriod::year
                                                   : TimeProgressPeriod::week);
        case Change::replaceAll:
            // setEvents() only sets the list in memory, so the result comes from save().
            store.setEvents(
                {second, first, dateEvent(QStringLiteral("imported"), utc(2028, 1, 1))});
            return store.save();
        }
        return false;
    }

    // The fixed start of the problem a failed save leaves.
    static QString saveFailedPrefix()
    {
        // Takes the text before the first "%@", where the reason goes; a text such as "Not saved:
        // %@" would give "Not saved: ". The test thus holds whatever the wording is.
        return Strings::text("save_failed").section(QStringLiteral("%@"), 0, 0);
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

    void aFailedSaveIsReportedUntilOneSucceeds_data()
    {
        QTest::addColumn<Change>("change");
        for (Change change : {Change::add, Change::update, Change::clone, Change::remove,
                              Change::move, Change::toggle, Change::replaceAll}) {
            QTest::addRow("%s", QMetaEnum::fromType<Change>().valueToKey(int(change))) << change;
        }
    }

    void aFailedSaveIsReportedUntilOneSucceeds()
    {
        QFETCH(Change, change);
        auto store = m_home->makeStore();
        QVERIFY(store->add(dateEvent(QStringLiteral("first"), utc(2027, 1, 1))));
        QVERIFY(store->add(dateEvent(QStringLiteral("second"), utc(2027, 2, 1))));
        QVERIFY(store->add(dateEvent(QStringLiteral("third"), utc(2027, 3, 1))));
        QCOMPARE(store->problem(), QString());
        // Made after the three good saves, so it counts only what the failure and the recovery
        // signal.
        QSignalSpy spy(store.get(), &EventStore::problemChanged);

        StdoutCapture out;
        {
            // Neither the event file's folder nor the settings file's takes a file.
            const QString settingsFolder = QFileInfo(m_home->settings().fileName()).absolutePath();
            ReadOnlyFolder events(m_home->path(QStringLiteral(".kestrum")));
            ReadOnlyFolder settings(settingsFolder);
            // Root may write to folders marked read-only, so the permissions alone would not make
            // the save fail when the tests run as root.
            WithoutRootOverride asUser;
            QVERIFY(!apply(*store, change, 0));
        }
        const int failures = out.count(QStringLiteral("Failed to save events: "));
        QVERIFY(failures >= 1); // a move writes the list and the settings
        const QString problem = store->problem();
        // More than 8 characters must follow the fixed start, so a message that gives no reason
        // does not pass.
        QVERIFY2(problem.startsWith(saveFailedPrefix()) &&
                     problem.size() > saveFailedPrefix().size() + 8,
                 qPrintable(problem));
        const int told = int(spy.count());
        QVERIFY(told >= 1);

        QVERIFY(apply(*store, change, 1));
        QCOMPARE(store->problem(), QString());
        // Success after a failure is signalled exactly once, however many signals the failure
        // itself gave.
        QCOMPARE(spy.count(), told + 1);
        QCOMPARE(out.count(QStringLiteral("Failed to save events: ")), failures);
        // What failed before is on disk now too.
        QCOMPARE(EventJson::decode(TempHome::readFile(m_home->localFile()), Clock::now()).events,
                 store->events());
    }

    void anUnreadableFileNamesEntryAndKeyUntilItIsReplaced()
    {
        // This is well-formed JSON with a bad value, so the message can name element 0 and its key
        // rather than a place in the text.
        const QByteArray broken(R"([{"id":"6F1D3B3C-1A41-4A45-8F40-2D3B1C0A9E11","name":"x",)"
                                R"("date":"2027-01-01T00:00:00Z","unit":"fortnight"}])");
        QVERIFY(TempHome::writeFile(m_home->localFile(), broken));
        StdoutCapture out;
        auto store = m_home->makeStore();
        const QString problem = store->problem();
        QVERIFY2(problem.contains(m_home->localFile()), qPrintable(problem));
        QVERIFY2(problem.contains(QStringLiteral("key \"unit\"")), qPrintable(problem));
        QVERIFY2(problem.contains(QStringLiteral("\"fortnight\"")), qPrintable(problem));
        QVERIFY2(problem.contains(QStringLiteral("element 0")), qPrintable(problem));
        QVERIFY(store->events().isEmpty());

        // The app stays usable: the first save keeps the file aside and
        // clears the problem.
        QSignalSpy spy(store.get(), &EventStore::problemChanged);
        QVERIFY(store->add(dateEvent(QStringLiteral("new"), utc(2027, 1, 1))));
        QCOMPARE(store->problem(), QString());
        QCOMPARE(spy.count(), 1);
        // The name carries the time pinned in init(): 13 December 2026, 18:15:00 becomes
        // 20261213-181500.
        QCOMPARE(TempHome::readFile(m_home->path(
                     QStringLiteral(".kestrum/events.unreadable-20261213-181500.json"))),
                 broken);
    }

    void aProblemFromReadingGoesWithTheNextGoodRead()
    {
        QVERIFY(TempHome::writeFile(m_home->localFile(), "not JSON"));
        StdoutCapture out;
        auto store = m_home->makeStore();
        QVERIFY(!store->problem().isEmpty());
        const Event repaired = dateEvent(QStringLiteral("repaired"), utc(2027, 1, 1));
        QVERIFY(TempHome::writeFile(m_home->localFile(), EventJson::encode({repaired})));
        store->load();
        QCOMPARE(store->problem(), QString());
        QCOMPARE(store->events(), QList<Event>{repaired});
    }

    void aProblemFromSavingOutlastsAGoodRead()
    {
        auto store = m_home->makeStore();
        QVERIFY(store->add(withPicture(QStringLiteral("first"), utc(2027, 1, 1))));
        StdoutCapture out;
        {
            // The new event is small, but a save writes the whole list, picture included, and that
            // goes over the limit.
            FileSizeLimit limit(kLimit);
            QVERIFY(!store->add(dateEvent(QStringLiteral("only in memory"), utc(2027, 2, 1))));
        }
        const QString problem = store->problem();
        QVERIFY(!problem.isEmpty());
        // A read of the file on disk brings no saved change back.
        store->load();
        QCOMPARE(store->problem(), problem);
    }
};

QTEST_GUILESS_MAIN(EventStoreProblemTest)
#include "EventStoreProblemTest.moc"
