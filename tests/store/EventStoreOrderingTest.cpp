/*
 * Fills a store with events and progress periods, then compares the rows it lists with expected
 * labels in each sort order. Date orders go by the day an event next falls on, with progress rows
 * in front; manual order goes by position, mixing both kinds of row. A move works on the rows as
 * currently displayed and then numbers them from 0, writing positions into events and into the
 * progress preferences. init pins the clock before it makes the store, because next occurrences
 * depend on it. Some tests write settings first and then make the store again, since it picks them
 * up when it is made.
 */
#include "EventJson.h"
#include "StoreTestSupport.h"

#include <limits>
#include <QSignalSpy>
#include <QTest>

Q_DECLARE_METATYPE(SortOrder)

// The merged list of progress rows and events in its three orders, and the
// manual order that moves renumber. "Today" is pinned to 15 June 2026 in UTC.
class EventStoreOrderingTest : public QObject
{
    Q_OBJECT

private:
    // Rebuilt for each test, unlike a shared home, because tests here write settings and check
    // whether an event file exists.
    std::unique_ptr<TempHome> m_home;
    std::unique_ptr<EventStore> m_store;

    // "progress-<period>" for a progress row, the event's name for an event.
    static QStringList labels(const QList<ListItem>& items)
    {
        QStringList result;
        for (const ListItem& item : items) {
            result.append(item.kind() == ListItem::Kind::event ? item.event().name : item.id());
        }
        return result;
    }
    // Positions in display order, not storage order, so a freshly renumbered list reads 0, 1, 2
    // and so on whichever record holds which number.
    QList<qint64> positions() const
    {
        QList<qint64> result;
        for (const ListItem& item : m_store->sortedListItems()) {
            result.append(m_store->itemSortOrder(item));
        }
        return result;
    }
    // Turns a readable label into the id that moveItem takes, searching the rows listed at this
    // moment. A label that matches no row comes back unchanged, which lets tests pass ids the
    // store does not know.
    QString idOf(const QString& label) const
    {
        for (const ListItem& item : m_store->sortedListItems()) {
            if (item.id() == label ||
                (item.kind() == ListItem::Kind::event && item.event().name == label)) {
                return item.id();
            }
        }
        return label;
    }
    // Toggles, so a period that is already on would be switched off. The order of the arguments
    // matters too: each newly enabled period is numbered after everything before it.
    void enable(std::initializer_list<TimeProgressPeriod> periods)
    {
        for (TimeProgressPeriod period : periods) {
            m_store->toggleProgress(period);
        }
    }
    static Event typed(const QString& name, EventType type, qint64 position)
    {
        Event event = dateEvent(name, utc(2026, 6, 16), position);
        event.type = type;
        return event;
    }
    // Events around today: a past one, today, a yearly one whose next
    // occurrence is in 5 days, two on the same day in 10 days, a far one.
    static QList<Event> datedEvents()
    {
        // Six years old by its stored date but next due on 20 June 2026. Sorting by the stored
        // date would put it before "past".
        Event yearly = dateEvent(QStringLiteral("yearly"), utc(2020, 6, 20), 0);
        yearly.repeatRule = EventRepeat::yearly;
        return {dateEvent(QStringLiteral("soon"), utc(2026, 6, 25, 18), 0),
                dateEvent(QStringLiteral("far"), utc(2026, 9, 23), 0),
                dateEvent(QStringLiteral("past"), utc(2026, 6, 1), 0),
                typed(QStringLiteral("life"), EventType::life, 0),
                yearly,
                dateEvent(QStringLiteral("soon too"), utc(2026, 6, 25, 6), 0),
                dateEvent(QStringLiteral("today"), utc(2026, 6, 15, 23, 59), 0)};
    }

private slots:
    void init()
    {
        // The zone decides where a day begins and so how many days away an event is; fixing it
        // keeps the expected orders the same on any machine.
        Clock::setTimeZone("UTC");
        Clock::setNow(utc(2026, 6, 15, 12));
        m_home = std::make_unique<TempHome>();
        m_store = m_home->makeStore();
    }
    void cleanup()
    {
        // The store goes first because it was made from this home and its settings.
        m_store.reset();
        m_home.reset();
        Clock::resetNow();
    }

    void emptyStoreHasNoRows()
    {
        for (SortOrder order : kAllSortOrders) {
            m_store->setSortOrder(order);
            QVERIFY(m_store->sortedListItems().isEmpty());
            QVERIFY(m_store->sortedEvents().isEmpty());
        }
    }

    void onlyDateEventsAreListed()
    {
        m_store->setEvents({typed("life", EventType::life, 0), typed("a", EventType::date, 1),
                            typed("progress", EventType::timeProgress, 2)});
        for (SortOrder order : kAllSortOrders) {
            m_store->setSortOrder(order);
            // The other two types stay in the store's events but appear neither as events nor as
            // rows, even though "life" has the lower position.
            QCOMPARE(names(m_store->sortedEvents()), QStringList{"a"});
            QCOMPARE(labels(m_store->sortedListItems()), QStringList{"a"});
        }
    }

    void dateOrders_data()
    {
        QTest::addColumn<SortOrder>("order");
        QTest::addColumn<QStringList>("expected");
        QTest::addRow("earliest first")
            << SortOrder::earliestFirst
            << QStringList{"past", "today", "yearly", "soon", "soon too", "far"};
        // Ties keep storage order in both directions.
        QTest::addRow("latest first")
            << SortOrder::latestFirst
            << QStringList{"far", "soon", "soon too", "yearly", "today", "past"};
        QTest::addRow("manual, all at 0")
            << SortOrder::manual
            << QStringList{"soon", "far", "past", "yearly", "soon too", "today"};
    }

    void dateOrders()
    {
        QFETCH(SortOrder, order);
        QFETCH(QStringList, expected);
        m_store->setEvents(datedEvents());
        m_store->setSortOrder(order);
        QCOMPARE(names(m_store->sortedEvents()), expected);
        QCOMPARE(labels(m_store->sortedListItems()), expected);
    }

    void progressRowsLeadInDateOrders_data()
    {
        QTest::addColumn<SortOrder>("order");
        QTest::addRow("earliest first") << SortOrder::earliestFirst;
        QTest::addRow("latest first") << SortOrder::latestFirst;
    }

    void progressRowsLeadInDateOrders()
    {
        QFETCH(SortOrder, order);
        m_store->setEvents(
            {dateEvent("later", utc(2026, 7, 1), 0), dateEvent("sooner", utc(2026, 6, 20), 1)});
        // The day is enabled first and gets position 2, the year gets 3. The expected list still
        // starts with the year, so date orders use the periods' own sequence and ignore both the
        // order of enabling and the positions.
        enable({TimeProgressPeriod::day, TimeProgressPeriod::year});
        m_store->setSortOrder(order);
        const QStringList events = order == SortOrder::earliestFirst
                                       ? QStringList{"sooner", "later"}
                                       : QStringList{"later", "sooner"};
        // Only the events turn round between the two directions; the progress rows keep their
        // sequence in both.
        QCOMPARE(labels(m_store->sortedListItems()),
                 QStringList({"progress-year", "progress-day"}) + events);
    }

    void manualWithAllPositionsAtZero()
    {
        // Settings are written directly because toggleProgress would hand out distinct positions,
        // and this test needs every row at 0.
        m_home->settings().setValue("enabledProgressPeriods", QStringList{"week", "year"});
        m_home->settings().setValue("progressSortOrders", QVariantMap{{"year", 0}, {"week", 0}});
        m_home->settings().setValue("sortOrder", "manual");
        m_store = m_home->makeStore();
        m_store->setEvents({dateEvent("b", utc(2026, 7, 1), 0), typed("life", EventType::life, 0),
                            dateEvent("a", utc(2026, 6, 1), 0)});
        // With all positions equal, progress rows come before events, the year before the week
        // although the setting names the week first, and events keep storage order: "b" before the
        // earlier dated "a".
        QCOMPARE(labels(m_store->sortedListItems()),
                 (QStringList{"progress-year", "progress-week", "b", "a"}));
    }

    void manualInterleavesRowsAndEvents()
    {
        m_store->setSortOrder(SortOrder::manual);
        m_store->setEvents({dateEvent("b", utc(2026, 7, 1), 3), dateEvent("a", utc(2026, 6, 1), 0),
                            dateEvent("c", utc(2026, 6, 1), 1)});
        // The events occupy 0, 1 and 3, so the year gets 4, the week 5 and the day 6. The list
        // before the move is a, c, b, year, week, day.
        enable({TimeProgressPeriod::year, TimeProgressPeriod::week, TimeProgressPeriod::day});
        m_store->moveItem(idOf("progress-day"), idOf("a")); // day to the top
        QCOMPARE(labels(m_store->sortedListItems()),
                 (QStringList{"progress-day", "a", "c", "b", "progress-year", "progress-week"}));
        // The gap at 2 is closed as well: "b" held 3 before the move and holds 3 after it only
        // because the day was put in front.
        QCOMPARE(positions(), (QList<qint64>{0, 1, 2, 3, 4, 5}));
    }

    void aPeriodWithoutPositionSortsAtZero()
    {
        m_home->settings().setValue("enabledProgressPeriods", QStringList{"month", "quarter"});
        m_home->settings().setValue("progressSortOrders",
                                    QVariantMap{{"quarter", 1}, {"month", 9}});
        m_home->settings().setValue("sortOrder", "manual");
        m_store = m_home->makeStore();
        m_store->setEvents({dateEvent("a", utc(2026, 7, 1), 5)});
        // Positions 1, 5 and 9 place the event between the two periods, so rows of both kinds are
        // compared on one scale.
        QCOMPARE(labels(m_store->sortedListItems()),
                 (QStringList{"progress-quarter", "a", "progress-month"}));
        // The day is not enabled and has no entry; asking for its position gives 0 rather than a
        // failure.
        QCOMPARE(m_store->itemSortOrder(ListItem::fromPeriod(TimeProgressPeriod::day)), 0);
        QCOMPARE(m_store->itemSortOrder(ListItem::fromPeriod(TimeProgressPeriod::month)), 9);
    }

    // The moved row takes over the index of the row it is dropped on. Going down it therefore ends
    // up after the target, going up before it: A onto C gives B, C, A, while C onto A gives C, A,
    // B.
    void moves_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("expected");
        QTest::addRow("down onto the last") << "A"
                                            << "C" << QStringList{"B", "C", "A"};
        QTest::addRow("up onto the first") << "C"
                                           << "A" << QStringList{"C", "A", "B"};
        QTest::addRow("down one") << "A"
                                  << "B" << QStringList{"B", "A", "C"};
        QTest::addRow("up one") << "C"
                                << "B" << QStringList{"A", "C", "B"};
    }

    void moves()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QStringList, expected);
        m_store->setSortOrder(SortOrder::manual);
        // Stored as C, A, B but positioned as A, B, C, so a move that mixed up storage index and
        // display index would fail.
        m_store->setEvents({dateEvent("C", utc(2026, 7, 1), 2), dateEvent("A", utc(2026, 7, 2), 0),
                            dateEvent("B", utc(2026, 7, 3), 1)});
        m_store->moveItem(idOf(from), idOf(to));
        QCOMPARE(labels(m_store->sortedListItems()), expected);
        QCOMPARE(positions(), (QList<qint64>{0, 1, 2}));
        // Storage order stays; only positions change.
        QCOMPARE(names(m_store->events()), (QStringList{"C", "A", "B"}));
        // Reads the file back to show that moveItem itself saved the new positions; setEvents
        // alone writes no file.
        const auto saved = EventJson::decode(TempHome::readFile(m_home->localFile()), Clock::now());
        QCOMPARE(saved.events, m_store->events());
    }

    void aMoveRenumbersEveryRow()
    {
        m_store->setSortOrder(SortOrder::manual);
        m_store->setEvents({dateEvent("a", utc(2026, 7, 1), 0), dateEvent("b", utc(2026, 7, 2), 0),
                            dateEvent("c", utc(2026, 7, 3), 5),
                            dateEvent("d", utc(2026, 7, 4), 9)});
        // Rows the move did not pass are renumbered too. "a" and "b" were tied at 0 and become 0
        // and 1, "d" goes from 9 to 2 and "c" from 5 to 3, so ties and gaps are gone afterwards.
        m_store->moveItem(idOf("d"), idOf("c"));
        QCOMPARE(labels(m_store->sortedListItems()), (QStringList{"a", "b", "d", "c"}));
        QCOMPARE(positions(), (QList<qint64>{0, 1, 2, 3}));
    }

    // Two records with one id (a hand-edited or merged file): each keeps its
    // own place when another row moves past them.
    void aMoveAroundRepeatedIdsKeepsEachRecordInPlace()
    {
        m_store->setSortOrder(SortOrder::manual);
        Event twinOne = dateEvent("twin one", utc(2026, 7, 1), 0);
        Event twinTwo = dateEvent("twin two", utc(2026, 7, 2), 2);
        twinTwo.id = twinOne.id;
        // Display order is twin one, a, twin two, b, while storage order has the second twin
        // first. Looking a record up by id while numbering would find the same twin twice.
        m_store->setEvents({twinTwo, dateEvent("a", utc(2026, 7, 3), 1), twinOne,
                            dateEvent("b", utc(2026, 7, 4), 3)});
        QCOMPARE(labels(m_store->sortedListItems()),
                 (QStringList{"twin one", "a", "twin two", "b"}));
        // The shared id resolves to the first matching row, so "b" lands at index 0. The twins
        // then take 1 and 3; one number for both would pull them together and lose the row between
        // them.
        m_store->moveItem(idOf("b"), idOf("twin one"));
        QCOMPARE(labels(m_store->sortedListItems()),
                 (QStringList{"b", "twin one", "a", "twin two"}));
        QCOMPARE(positions(), (QList<qint64>{0, 1, 2, 3}));
    }

    void aMoveWritesProgressPositions()
    {
        m_store->setSortOrder(SortOrder::manual);
        m_store->setEvents({dateEvent("a", utc(2026, 7, 1), 0)});
        enable({TimeProgressPeriod::quarter}); // position 1
        QSignalSpy spy(m_store.get(), &EventStore::progressSortOrdersChanged);
        // The quarter takes 0 and "a" moves to 1. The progress positions are announced once for
        // the whole move, not once per row.
        m_store->moveItem(idOf("progress-quarter"), idOf("a"));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(m_store->progressSortOrders(), (QHash<QString, qint64>{{"quarter", 0}}));
        m_home->reopenSettings();
        // Reads through separate preferences after the settings are reopened, so the check covers
        // what was stored and not the store's own copy.
        QCOMPARE(StorePreferences(&m_home->settings()).progressSortOrders(),
                 (std::optional<QHash<QString, qint64>>({{"quarter", 0}})));
    }

    void aMoveInADateOrderNumbersThatOrder()
    {
        m_store->setEvents(
            {dateEvent("later", utc(2026, 7, 1), 0), dateEvent("sooner", utc(2026, 6, 20), 1)});
        enable({TimeProgressPeriod::week}); // position 2
        // The rows on display are week, sooner, later. Dropping the week on the last one gives
        // sooner, later, week, and those are numbered 0, 1 and 2 even though the date order goes
        // on showing the week first.
        m_store->moveItem(idOf("progress-week"), idOf("later"));
        QCOMPARE(labels(m_store->sortedListItems()),
                 (QStringList{"progress-week", "sooner", "later"})); // date order unchanged
        m_store->setSortOrder(SortOrder::manual);
        // The manual positions now follow what was on screen: "sooner" and "later" have swapped
        // their original 0 and 1.
        QCOMPARE(labels(m_store->sortedListItems()),
                 (QStringList{"sooner", "later", "progress-week"}));
    }

    void movesThatChangeNothing_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addRow("unknown from") << "event-NOPE"
                                      << "a";
        QTest::addRow("unknown to") << "a"
                                    << "progress-decade";
        QTest::addRow("onto itself") << "b"
                                     << "b";
        // A known period that is not enabled has no row, so it is refused just like an id that
        // does not exist.
        QTest::addRow("a period that is off") << "progress-day"
                                              << "a";
    }

    void movesThatChangeNothing()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        m_store->setSortOrder(SortOrder::manual);
        m_store->setEvents({dateEvent("a", utc(2026, 7, 1), 0), dateEvent("b", utc(2026, 7, 2), 0),
                            dateEvent("c", utc(2026, 7, 3), 7)});
        QSignalSpy eventsSpy(m_store.get(), &EventStore::eventsChanged);
        QSignalSpy ordersSpy(m_store.get(), &EventStore::progressSortOrdersChanged);
        m_store->moveItem(idOf(from), idOf(to));
        QCOMPARE(eventsSpy.count(), 0);
        QCOMPARE(ordersSpy.count(), 0);
        // The tie at 0 and the gap up to 7 survive. A move that is refused does not even tidy the
        // numbers, and nothing is saved.
        QCOMPARE(positions(), (QList<qint64>{0, 0, 7}));
        QVERIFY(!QFileInfo::exists(m_home->localFile()));
    }

    void moveOnAnEmptyList()
    {
        m_store->moveItem("progress-year", "progress-day");
        QVERIFY(!QFileInfo::exists(m_home->localFile()));
    }

    void anEnabledPeriodGoesToTheEnd()
    {
        m_store->setSortOrder(SortOrder::manual);
        m_store->setEvents(
            {dateEvent("a", utc(2026, 7, 1), 0), dateEvent("b", utc(2026, 7, 2), 4)});
        // One more than the highest position in use: "b" has 4, so the year gets 5 and the month
        // after it 6. The number of rows, 2, would have put the year before "b".
        enable({TimeProgressPeriod::year});
        QCOMPARE(labels(m_store->sortedListItems()), (QStringList{"a", "b", "progress-year"}));
        enable({TimeProgressPeriod::month});
        QCOMPARE(labels(m_store->sortedListItems()),
                 (QStringList{"a", "b", "progress-year", "progress-month"}));
    }

    void setSortOrderAlwaysWritesThePreference()
    {
        // Spelled with a capital E, so that a rewrite of the same order can be seen in the stored
        // text.
        m_home->settings().setValue("sortOrder", "EarliestFirst");
        m_store = m_home->makeStore();
        QCOMPARE(m_store->sortOrder(), SortOrder::earliestFirst);
        QSignalSpy spy(m_store.get(), &EventStore::sortOrderChanged);
        m_store->setSortOrder(SortOrder::earliestFirst);
        QCOMPARE(spy.count(), 0);
        // Setting the current order tells nobody but still writes, which leaves the stored value
        // in the store's own spelling.
        QCOMPARE(m_home->settings().value("sortOrder").toString(), QStringLiteral("earliestFirst"));
        m_store->setSortOrder(SortOrder::latestFirst);
        QCOMPARE(spy.count(), 1);
        m_home->reopenSettings();
        QCOMPARE(m_home->makeStore()->sortOrder(), SortOrder::latestFirst);
    }

    void aChangeOfOrderRenumbersNothing()
    {
        m_store->setEvents(
            {dateEvent("a", utc(2026, 7, 1), 3), dateEvent("b", utc(2026, 6, 1), 1)});
        QSignalSpy spy(m_store.get(), &EventStore::eventsChanged);
        m_store->setSortOrder(SortOrder::manual);
        m_store->setSortOrder(SortOrder::latestFirst);
        QCOMPARE(spy.count(), 0);
        // Positions belong to the events, and switching orders only changes how they are read, so
        // there is nothing to save.
        QVERIFY(!QFileInfo::exists(m_home->localFile()));
    }

    void farApartPositionsSortStably()
    {
        constexpr qint64 kMax = std::numeric_limits<qint64>::max();
        constexpr qint64 kMin = std::numeric_limits<qint64>::min();
        m_store->setSortOrder(SortOrder::manual);
        // These values break a comparison by subtraction: -3 minus the largest qint64 does not fit
        // in a qint64. The two zeros in storage order also show that equal positions stay stable.
        m_store->setEvents(
            {dateEvent("max", utc(2026, 7, 1), kMax), dateEvent("zero", utc(2026, 7, 1), 0),
             dateEvent("min", utc(2026, 7, 1), kMin), dateEvent("zero too", utc(2026, 7, 1), 0),
             dateEvent("minus three", utc(2026, 7, 1), -3)});
        QCOMPARE(names(m_store->sortedEvents()),
                 (QStringList{"min", "minus three", "zero", "zero too", "max"}));
        QCOMPARE(m_store->nextManualSortOrder(), kMax); // saturates
        m_store->add(dateEvent("added", utc(2026, 7, 1)));
        // The added event gets the same largest position as "max", because one more would
        // overflow. It still comes last, since ties keep storage order and add appends.
        QCOMPARE(names(m_store->sortedEvents()).last(), QStringLiteral("added"));
    }

    void listItemIdentity()
    {
        const Event event = dateEvent("a", utc(2026, 7, 1));
        const Event other = dateEvent("b", utc(2026, 7, 1));
        const ListItem item = ListItem::fromEvent(event);
        // Upper case without braces is the form that moveItem has to be given; QUuid itself
        // produces lower case.
        QCOMPARE(item.id(), "event-" + event.id.toString(QUuid::WithoutBraces).toUpper());
        QCOMPARE(item.event(), event);
        // Naming an event by its index in a list gives an item equal to one made from the event
        // directly.
        QCOMPARE(ListItem::fromEventIn({other, event}, 1), item);
        Event renamed = event;
        renamed.name = "renamed";
        QVERIFY(!(ListItem::fromEvent(renamed) == item)); // whole records compare
        QCOMPARE(ListItem::fromPeriod(TimeProgressPeriod::quarter).id(), "progress-quarter");
        QVERIFY(!(ListItem::fromPeriod(TimeProgressPeriod::year) == item));
        // An item made from nothing can still be asked for its event and answers with one whose id
        // is null.
        QVERIFY(ListItem().event().id.isNull());
    }

    void dateOrdersFollowToday()
    {
        m_store->setEvents(
            {dateEvent("june 20", utc(2026, 6, 20), 0), dateEvent("june 18", utc(2026, 6, 18), 0)});
        QCOMPARE(names(m_store->sortedEvents()), (QStringList{"june 18", "june 20"}));
        // Both in the past and a day apart: still earliest first.
        Clock::setNow(utc(2026, 7, 1));
        // On 1 July these are 13 and 11 days past. Sorting by distance from today would put 20
        // June first; a signed number of days keeps 18 June in front.
        QCOMPARE(names(m_store->sortedEvents()), (QStringList{"june 18", "june 20"}));
        // A monthly repeat moves to its next occurrence.
        Event monthly = dateEvent("monthly 16th", utc(2026, 1, 16), 0);
        monthly.repeatRule = EventRepeat::monthly;
        m_store->setEvents({dateEvent("july 10", utc(2026, 7, 10), 0), monthly});
        // From 1 July the repeat of 16 January next falls on 16 July, 15 days ahead, while 10 July
        // is 9 days ahead. By its stored date the monthly event would lead.
        QCOMPARE(names(m_store->sortedEvents()), (QStringList{"july 10", "monthly 16th"}));
    }
};

QTEST_GUILESS_MAIN(EventStoreOrderingTest)
#include "EventStoreOrderingTest.moc"
