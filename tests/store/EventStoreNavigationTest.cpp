/*
 * Drives the store through navigate, navigateBack and navigateToRoot and compares the screen, the
 * side it slides in from and the direction stack. A forward move pushes its side; a move back pops
 * the last side and reports the opposite one, while a move to the root reports the opposite of the
 * last side and empties the stack. With an empty stack both report the left. Where a move back
 * leads depends on the screen being left, since the stack holds sides and no screens. A new store
 * from init keeps directions from carrying over between tests.
 */
#include "StoreTestSupport.h"

#include <QSignalSpy>
#include <QTest>

// addColumn and QFETCH look Screen up as a meta type, so the data-driven test below relies on this
// declaration.
Q_DECLARE_METATYPE(Screen)

// Navigation state of the store: which screen shows, from which side it
// slides in, and the stack of directions a move back derives its own from.
class EventStoreNavigationTest : public QObject
{
    Q_OBJECT

private:
    // One home serves the whole class. It is declared before m_store, so it is destroyed after the
    // store that was made from it.
    TempHome m_home;
    std::unique_ptr<EventStore> m_store;
    Event m_event = dateEvent(QStringLiteral("Trip"), utc(2026, 5, 1));

private slots:
    void init() { m_store = m_home.makeStore(); }
    void cleanup() { m_store.reset(); }

    void startsOnTheListWithNoDirection()
    {
        QCOMPARE(m_store->screen(), Screen::list());
        QCOMPARE(m_store->navigatedFromLeft(), false);
        QVERIFY(m_store->directionStack().isEmpty());
    }

    void eventDetailThenEditThenBackTwice()
    {
        m_store->navigate(Screen::detail(m_event), false);
        QCOMPARE(m_store->screen(), Screen::detail(m_event));
        QCOMPARE(m_store->directionStack(), QList<bool>{false});
        QCOMPARE(m_store->navigatedFromLeft(), false);

        m_store->navigate(Screen::form(FormMode::makeEdit(m_event)), false);
        QCOMPARE(m_store->directionStack(), (QList<bool>{false, false}));
        QCOMPARE(m_store->navigatedFromLeft(), false);

        // The stack goes from {false, false} to {false}. The popped false is inverted, so the
        // detail slides in from the left, opposite to the way the form came in.
        m_store->navigateBack();
        QCOMPARE(m_store->screen(), Screen::detail(m_event));
        QCOMPARE(m_store->directionStack(), QList<bool>{false});
        QCOMPARE(m_store->navigatedFromLeft(), true);

        m_store->navigateBack();
        QCOMPARE(m_store->screen(), Screen::list());
        QVERIFY(m_store->directionStack().isEmpty());
        QCOMPARE(m_store->navigatedFromLeft(), true);
    }

    void settingsFromTheLeftThenBackFromTheRight()
    {
        m_store->navigate(Screen::settings(), true);
        QCOMPARE(m_store->directionStack(), QList<bool>{true});
        QCOMPARE(m_store->navigatedFromLeft(), true);
        // Same rule with the other value: the popped true turns into false, so the list returns
        // from the right.
        m_store->navigateBack();
        QCOMPARE(m_store->screen(), Screen::list());
        QCOMPARE(m_store->navigatedFromLeft(), false);
        QVERIFY(m_store->directionStack().isEmpty());
    }

    void backOnAFreshStoreComesFromTheLeft()
    {
        QSignalSpy screenSpy(m_store.get(), &EventStore::screenChanged);
        QSignalSpy directionSpy(m_store.get(), &EventStore::navigatedFromLeftChanged);
        m_store->navigateBack();
        QCOMPARE(m_store->screen(), Screen::list());
        QCOMPARE(m_store->navigatedFromLeft(), true);
        QCOMPARE(screenSpy.count(), 0);
        // A new store starts at false and the empty stack yields true, which is one change of
        // direction. The screen was the list before and after, so screenChanged stays silent.
        QCOMPARE(directionSpy.count(), 1);
    }

    // Each row names a screen and the one a single move back must reach. The two edit screens lead
    // to the detail of what they edit, carrying the event or period along; the remaining rows lead
    // to the list, the list itself included.
    void backGoesTo_data()
    {
        QTest::addColumn<Screen>("from");
        QTest::addColumn<Screen>("expected");
        const Event event = dateEvent(QStringLiteral("Birthday"), utc(2026, 2, 3));
        QTest::addRow("edit form goes to its event's detail")
            << Screen::form(FormMode::makeEdit(event)) << Screen::detail(event);
        QTest::addRow("new form goes to the list")
            << Screen::form(FormMode::makeNew(EventType::date)) << Screen::list();
        QTest::addRow("progress edit goes to its detail")
            << Screen::progressEdit(TimeProgressPeriod::week)
            << Screen::progressDetail(TimeProgressPeriod::week);
        QTest::addRow("progress detail")
            << Screen::progressDetail(TimeProgressPeriod::day) << Screen::list();
        QTest::addRow("detail") << Screen::detail(event) << Screen::list();
        QTest::addRow("settings") << Screen::settings() << Screen::list();
        QTest::addRow("time progress") << Screen::timeProgress() << Screen::list();
        QTest::addRow("list") << Screen::list() << Screen::list();
    }

    void backGoesTo()
    {
        QFETCH(Screen, from);
        QFETCH(Screen, expected);
        m_store->navigate(from, false);
        m_store->navigateBack();
        QCOMPARE(m_store->screen(), expected);
        QCOMPARE(m_store->screen().caseName(), expected.caseName());
    }

    void editFormFromTheListGoesBackToTheDetail()
    {
        // Opened from a row's context menu, so the detail was never shown.
        m_store->navigate(Screen::form(FormMode::makeEdit(m_event)), false);
        m_store->navigateBack();
        QCOMPARE(m_store->screen(), Screen::detail(m_event));
        // A changed name alone does not make a detail screen count as different, as the next test
        // shows, so the event is compared as a whole record here.
        QCOMPARE(m_store->screen().event(), m_event);
    }

    void sameScreenNotifiesNobodyButPushesTheDirection()
    {
        m_store->navigate(Screen::detail(m_event), false);
        Event renamed = m_event;
        renamed.name = QStringLiteral("Renamed");
        QSignalSpy screenSpy(m_store.get(), &EventStore::screenChanged);
        QSignalSpy directionSpy(m_store.get(), &EventStore::navigatedFromLeftChanged);
        // Same event id but another name: the store treats this as the screen already showing and
        // stays silent, yet the move still counts, so the stack grows to two entries and two moves
        // back remain balanced.
        m_store->navigate(Screen::detail(renamed), false);
        QCOMPARE(screenSpy.count(), 0);
        QCOMPARE(directionSpy.count(), 0);
        QCOMPARE(m_store->directionStack(), (QList<bool>{false, false}));
        // The newer payload is kept even though nobody was told.
        QCOMPARE(m_store->screen().event().name, QStringLiteral("Renamed"));
    }

    void differentScreenNotifiesOnce()
    {
        QSignalSpy screenSpy(m_store.get(), &EventStore::screenChanged);
        m_store->navigate(Screen::timeProgress(), false);
        m_store->navigate(Screen::progressDetail(TimeProgressPeriod::year), false);
        // The period is part of what makes a screen different: going from the year's detail to the
        // month's is a change and brings the third signal.
        m_store->navigate(Screen::progressDetail(TimeProgressPeriod::month), false);
        QCOMPARE(screenSpy.count(), 3);
    }

    void directionIsSetBeforeTheScreen()
    {
        // The slot samples the direction at the moment screenChanged fires. A view that starts its
        // transition on that signal would slide from the wrong side if the direction were set
        // afterwards.
        QList<bool> seen;
        connect(m_store.get(), &EventStore::screenChanged, this,
                [&] { seen.append(m_store->navigatedFromLeft()); });
        m_store->navigate(Screen::settings(), true);
        m_store->navigateBack();
        m_store->navigate(Screen::detail(m_event), false);
        m_store->navigate(Screen::form(FormMode::makeEdit(m_event)), false);
        m_store->navigateToRoot();
        // In order: settings pushes true; back inverts it to false; detail and form each give
        // false; the root inverts the last false to true.
        QCOMPARE(seen, (QList<bool>{true, false, false, false, true}));
    }

    void rootTakesItsDirectionFromTheLastMoveOnly()
    {
        m_store->navigate(Screen::settings(), true);
        m_store->navigate(Screen::timeProgress(), true);
        m_store->navigate(Screen::progressDetail(TimeProgressPeriod::quarter), false);
        // The stack is {true, true, false} here. Only the last false counts and gives true; going
        // by the first entry would give false.
        m_store->navigateToRoot();
        QCOMPARE(m_store->screen(), Screen::list());
        QCOMPARE(m_store->navigatedFromLeft(), true);
        QVERIFY(m_store->directionStack().isEmpty());

        m_store->navigate(Screen::detail(m_event), false);
        m_store->navigate(Screen::settings(), true);
        // The reverse case: {false, true} ends in true, so the list comes from the right.
        m_store->navigateToRoot();
        QCOMPARE(m_store->navigatedFromLeft(), false);
    }

    void rootOnAnEmptyStackComesFromTheLeft()
    {
        m_store->navigateToRoot();
        QCOMPARE(m_store->navigatedFromLeft(), true);
        QCOMPARE(m_store->screen(), Screen::list());
    }

    void backAfterTheStackRanOutStillWorks()
    {
        m_store->navigate(Screen::settings(), true);
        m_store->navigateToRoot();
        m_store->navigate(Screen::detail(m_event), false);
        m_store->navigateBack();
        // The first move back uses up the only entry, as navigateToRoot had already dropped the
        // one from settings. This second one finds the stack empty and falls back to the left.
        m_store->navigateBack();
        QCOMPARE(m_store->screen(), Screen::list());
        QCOMPARE(m_store->navigatedFromLeft(), true);
    }
};

QTEST_GUILESS_MAIN(EventStoreNavigationTest)
#include "EventStoreNavigationTest.moc"
