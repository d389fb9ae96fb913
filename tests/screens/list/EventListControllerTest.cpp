/*
 * Exercises the list controller between a real store and a recorded panel. Calls on the controller
 * change the store or its screen, and the store's signals bring the controller up to date at once,
 * so the tests can check without waiting. Requests for a new panel height go to the shared
 * PopoverHost, whose handler here only writes them down in m_requests. Since that host outlives
 * each test, init() sets its height and handler anew and cleanup() takes the handler away.
 */
#include "EventListController.h"

#include "EventStore.h"
#include "ListTestData.h"
#include "PopoverHost.h"
#include "StoreTestSupport.h"

#include <memory>
#include <QSignalSpy>
#include <QTest>

using namespace ListTestData;

// The list's actions and flags: where each click navigates, what the panel
// is asked for before a clone or delete, which placeholder shows, and the
// drag state of a manual reorder.
class EventListControllerTest : public QObject
{
    Q_OBJECT

private:
    // One call to the panel's handler. The tests expect immediate to be true ahead of a clone or
    // delete, and false when the list merely follows a change in the store.
    struct HeightRequest
    {
        double height;
        bool immediate;
    };

    // Builds the row id the controller expects for an event. Progress rows share the same id space
    // under another prefix, as in "progress-year".
    static QString idOf(const Event& e) { return QStringLiteral("event-") + e.idText(); }

    std::unique_ptr<TempHome> m_home;
    std::unique_ptr<EventStore> m_store;
    std::unique_ptr<EventListController> m_controller;
    QList<HeightRequest> m_requests;

private slots:
    // Qt Test calls navigation_data() before init(), so the event its rows refer to must exist by
    // then. It is made once, which keeps its id the same in the table and in the test.
    void initTestCase() { m_tableEvent = namedEvent(QStringLiteral("A")); }

    void init()
    {
        Clock::setNow(QDateTime(QDate(2026, 3, 5), QTime(12, 0), Qt::UTC));
        m_home = std::make_unique<TempHome>();
        m_store = m_home->makeStore();
        m_requests.clear();
        // 440 is far from the heights expected for three or four events, 208 and 301, so a first
        // request is not dropped for being too close to the present height.
        PopoverHost::instance()->setContentHeight(440);
        PopoverHost::instance()->setHandler([this](double height, bool immediate) {
            m_requests.append({height, immediate});
        });
        m_controller = std::make_unique<EventListController>(m_store.get());
    }
    void cleanup()
    {
        // The handler captures this test object, and in cloneGrowsFirst() locals that are already
        // gone, so it is removed before anything is torn down. The controller then goes before the
        // store it works on.
        PopoverHost::instance()->setHandler({});
        m_controller.reset();
        m_store.reset();
        m_home.reset();
        Clock::resetNow();
    }

    void navigation_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<Screen>("screen");
        QTest::addColumn<bool>("fromLeft");
        const Event& e = m_tableEvent;
        QTest::addRow("open event") << "open" << Screen::detail(e) << false;
        QTest::addRow("edit event") << "edit" << Screen::form(FormMode::makeEdit(e)) << false;
        QTest::addRow("add date") << "addDateEvent"
                                  << Screen::form(FormMode::makeNew(EventType::date)) << false;
        QTest::addRow("add progress") << "addTimeProgress" << Screen::timeProgress() << false;
        // Settings is the one screen here that comes in from the left.
        QTest::addRow("settings") << "openSettings" << Screen::settings() << true;
    }
    void navigation()
    {
        QFETCH(QString, action);
        QFETCH(Screen, screen);
        QFETCH(bool, fromLeft);
        // The event has to be in the store, since open and edit are given only its id. The spy is
        // made afterwards and so counts just the navigation.
        m_store->setEvents({m_tableEvent});
        QSignalSpy screens(m_store.get(), &EventStore::screenChanged);
        if (action == u"open" || action == u"edit") {
            // Calling by name goes through the meta-object, so an action that is no longer
            // invokable leaves the screen as it was and fails the count below.
            QMetaObject::invokeMethod(m_controller.get(), action.toLatin1().constData(),
                                      Q_ARG(QString, idOf(m_tableEvent)));
        } else {
            QMetaObject::invokeMethod(m_controller.get(), action.toLatin1().constData());
        }
        QCOMPARE(screens.count(), 1);
        QCOMPARE(m_store->screen(), screen);
        QCOMPARE(m_store->navigatedFromLeft(), fromLeft);
    }

    void unknownIdsDoNothing()
    {
        m_store->setEvents(events({"A"}));
        // Filling the store may itself ask for a height; clearing here leaves only what the
        // unknown ids would cause.
        m_requests.clear();
        QSignalSpy screens(m_store.get(), &EventStore::screenChanged);
        m_controller->open(QStringLiteral("event-nope"));
        // An id of the progress kind is no event to edit, so it is ignored like an unknown one.
        m_controller->edit(QStringLiteral("progress-year"));
        m_controller->cloneItem(QStringLiteral("event-nope"));
        m_controller->deleteItem(QStringLiteral("event-nope"));
        QCOMPARE(screens.count(), 0);
        QCOMPARE(m_store->events().size(), 1);
        QVERIFY(m_requests.isEmpty());
    }

    void flags_data()
    {
        // Rows give the number of events and the search text, then the three flags. The search bar
        // depends on the number of events, not on matches: three events hide it, four show it, and
        // it stays when nothing is found.
        QTest::addColumn<int>("eventCount");
        QTest::addColumn<QString>("search");
        QTest::addColumn<bool>("empty");
        QTest::addColumn<bool>("searchBar");
        QTest::addColumn<bool>("noResults");
        QTest::addRow("no events") << 0 << "" << true << false << false;
        QTest::addRow("three events") << 3 << "" << false << false << false;
        QTest::addRow("four events") << 4 << "" << false << true << false;
        QTest::addRow("search finds") << 4 << "e1" << false << true << false;
        QTest::addRow("search finds nothing") << 4 << "zz" << false << true << true;
    }
    void flags()
    {
        QFETCH(int, eventCount);
        QFETCH(QString, search);
        QFETCH(bool, empty);
        QFETCH(bool, searchBar);
        QFETCH(bool, noResults);
        QStringList names;
        for (int i = 0; i < eventCount; ++i) {
            // Names run from e0 upwards, so with four events "e1" matches exactly one and "zz"
            // none.
            names.append(QStringLiteral("e%1").arg(i));
        }
        m_store->setEvents(events(names));
        m_controller->setSearchText(search);
        QCOMPARE(m_controller->eventCount(), eventCount);
        QCOMPARE(m_controller->showsEmptyState(), empty);
        QCOMPARE(m_controller->searchBarShown(), searchBar);
        QCOMPARE(m_controller->showsNoResults(), noResults);
    }

    void progressRowsAndSearch()
    {
        m_store->toggleProgress(TimeProgressPeriod::year);
        // One progress row is enough to end the empty state, but it does not count towards the
        // search bar.
        QCOMPARE(m_controller->showsEmptyState(), false);
        QCOMPARE(m_controller->searchBarShown(), false);
        // Only progress rows and no event to find: the no-results placeholder.
        m_controller->setSearchText(QStringLiteral("x"));
        QCOMPARE(m_controller->model()->count(), 1);
        QCOMPARE(m_controller->showsNoResults(), true);
        // With an event that does not match, the progress row stays in view.
        m_store->setEvents(events({"A"}));
        QCOMPARE(m_controller->model()->count(), 1);
        // The search text is still "x" and the row count still 1; having an event at all is what
        // turns the placeholder off.
        QCOMPARE(m_controller->showsNoResults(), false);
        // Deleting a progress row switches its period off.
        m_controller->deleteItem(QStringLiteral("progress-year"));
        // The period must leave both the enabled list and the saved order, or a stale position
        // would remain.
        QVERIFY(!m_store->enabledProgressPeriods().contains(QStringLiteral("year")));
        QVERIFY(!m_store->progressSortOrders().contains(QStringLiteral("year")));
    }

    void heightFollowsItemCount()
    {
        m_store->setEvents(events({"A", "B", "C"}));
        QCOMPARE(m_requests.size(), 1);
        // Three events need 36 + 3 * 54 + 10 = 208.
        QCOMPARE(m_requests.last().height, 208.0);
        QCOMPARE(m_requests.last().immediate, false);
        // A rename changes no height: no request.
        auto list = m_store->events();
        list[0].name = QStringLiteral("Z");
        m_store->setEvents(list);
        QCOMPARE(m_requests.size(), 1);
        // Within a point of the panel's height: no request either.
        PopoverHost::instance()->setContentHeight(300.5);
        list.append(namedEvent(QStringLiteral("D"), 3));
        m_store->setEvents(list);
        QCOMPARE(m_requests.size(), 1);
        // While hidden the list asks for nothing; showing it asks again.
        m_controller->setActive(false);
        list.removeLast();
        m_store->setEvents(list);
        QCOMPARE(m_requests.size(), 1);
        m_controller->setActive(true);
        // The answer equals the first request, 208, but the panel now stands at 300.5, so it has
        // to be asked for again.
        QCOMPARE(m_requests.size(), 2);
        QCOMPARE(m_requests.last().height, 208.0);
    }

    // The panel must be tall enough before the new row appears. The order is proved by looking, at
    // the first height request, whether the store has already announced a change.
    void cloneGrowsFirst()
    {
        m_store->setEvents(events({"A", "B", "C"}));
        m_requests.clear();
        const Event a = m_store->events().first();
        // Made after the store is filled, so the spy is empty until the clone itself changes the
        // events.
        QSignalSpy eventsChanged(m_store.get(), &EventStore::eventsChanged);
        bool grownBeforeClone = false;
        PopoverHost::instance()->setHandler([&](double height, bool immediate) {
            // Only the first request decides; later ones may follow the change in the store. This
            // relies on m_requests having been cleared above.
            if (m_requests.isEmpty()) {
                grownBeforeClone = eventsChanged.isEmpty();
            }
            m_requests.append({height, immediate});
        });
        m_controller->cloneItem(idOf(a));
        QVERIFY(grownBeforeClone);
        // The fourth event also brings in the search bar, so the fixed part grows from 36 to 75
        // and the height from 208 to 301.
        QCOMPARE(m_requests.first().height, 75 + 4 * 54 + 10.0);
        QCOMPARE(m_requests.first().immediate, true);
        QCOMPARE(m_store->events().size(), 4);
    }

    void deleteShrinksFirst()
    {
        m_store->setEvents(events({"A", "B", "C", "D"}));
        m_requests.clear();
        const Event b = m_store->events().at(1);
        m_controller->deleteItem(idOf(b));
        QVERIFY(!m_requests.isEmpty());
        // Going from four events to three takes the search bar away with the row, from 301 to 208.
        // Only the first request is checked, as the store's own change may add another.
        QCOMPARE(m_requests.first().height, 36 + 3 * 54 + 10.0);
        QCOMPARE(m_requests.first().immediate, true);
        QCOMPARE(m_store->events().size(), 3);
    }

    void dragInManualOrder()
    {
        m_store->setEvents(events({"A", "B", "C"}));
        const QList<Event> list = m_store->events();
        QVERIFY(!m_controller->isDragEnabled()); // earliest first by default
        // Outside manual order a drag does not start, so no item is marked as dragged.
        m_controller->beginDrag(idOf(list[0]));
        QCOMPARE(m_controller->draggingItemID(), QString());

        QSignalSpy dragEnabled(m_controller.get(), &EventListController::dragEnabledChanged);
        m_controller->setSortOrder(int(SortOrder::manual));
        QVERIFY(dragEnabled.count() >= 1);
        QVERIFY(m_controller->isDragEnabled());

        m_controller->beginDrag(idOf(list[0]));
        m_controller->dragEntered(idOf(list[2]));
        // Only the row under the drag moves aside; the row in between stays at 0. The two ids are
        // passed in instead of being read inside, which lets a QML binding that calls this run
        // again when either changes.
        QCOMPARE(m_controller->dropTargetOffset(idOf(list[2]), m_controller->draggingItemID(),
                                                m_controller->dropTargetID()),
                 16.2);
        QCOMPARE(m_controller->dropTargetOffset(idOf(list[1]), m_controller->draggingItemID(),
                                                m_controller->dropTargetID()),
                 0.0);
        QVERIFY(m_controller->drop(idOf(list[0]), idOf(list[2])));
        QCOMPARE(m_controller->draggingItemID(), QString());
        QCOMPARE(m_controller->dropTargetID(), QString());
        const QStringList order = m_controller->model()->ids();
        // The dropped item takes the target's place and those between move up: A, B, C with A
        // dropped on C becomes B, C, A.
        QCOMPARE(order, QStringList({idOf(list[1]), idOf(list[2]), idOf(list[0])}));

        // An empty payload is refused and clears the state all the same.
        m_controller->beginDrag(idOf(list[1]));
        // The drop reports false, yet a drag that ends this way must not leave its row marked.
        QVERIFY(!m_controller->drop(QString(), idOf(list[0])));
        QCOMPARE(m_controller->draggingItemID(), QString());

        // Searching turns dragging off.
        m_controller->setSearchText(QStringLiteral("A"));
        QVERIFY(!m_controller->isDragEnabled());
    }

    // A drag begun in manual order has no meaning in a sorted list, so changing the order ends it
    // and clears both ids.
    void sortChangeClearsDrag()
    {
        m_store->setEvents(events({"A", "B"}));
        m_controller->setSortOrder(int(SortOrder::manual));
        m_controller->beginDrag(QStringLiteral("event-x"));
        m_controller->dragEntered(QStringLiteral("event-y"));
        QSignalSpy sort(m_controller.get(), &EventListController::sortOrderChanged);
        m_controller->setSortOrder(int(SortOrder::latestFirst));
        QCOMPARE(sort.count(), 1);
        QCOMPARE(m_controller->sortOrder(), int(SortOrder::latestFirst));
        QCOMPARE(m_controller->draggingItemID(), QString());
        QCOMPARE(m_controller->dropTargetID(), QString());
        // The choice is saved at once, and by name instead of number, so saved settings do not
        // depend on the numbering of the enum.
        QCOMPARE(m_home->settings().value(QStringLiteral("sortOrder")).toString(),
                 QStringLiteral("latestFirst"));
        // Out-of-range choices from a view are ignored.
        m_controller->setSortOrder(7);
        QCOMPARE(m_controller->sortOrder(), int(SortOrder::latestFirst));
    }

private:
    // Kept for the whole run, unlike the members above, which init() renews for each test.
    Event m_tableEvent;
};

QTEST_MAIN(EventListControllerTest)
#include "EventListControllerTest.moc"
