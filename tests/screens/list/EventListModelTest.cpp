/*
 * Loads three events into a store on a temporary home and checks which item-model signals each
 * later change raises, down to the row range. Before each test init() builds home, store, model
 * and tester in that order, and cleanup() takes them apart in reverse. A test attaches its Spies
 * once its starting rows are in place, gives the store a changed list or the model a new search
 * text, then compares signal counts and the names read back through the model. The clock is fixed,
 * so countdown texts do not depend on the time of the run.
 */
#include "EventListModel.h"

#include "DateCalculator.h"
#include "EventStore.h"
#include "ListRowText.h"
#include "ListTestData.h"
#include "StoreTestSupport.h"

#include <memory>
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace ListTestData;

// The list model follows the store with precise row signals, so the view
// keeps its delegates: one insert for an added event, one move for a drag,
// one removal for a delete, dataChanged for an edit.
class EventListModelTest : public QObject
{
    Q_OBJECT

private:
    // Records from its construction on, so it has to be built after the rows a test starts with;
    // built earlier, it would count their loading too.
    struct Spies
    {
        explicit Spies(QAbstractItemModel* m)
            : inserted(m, &QAbstractItemModel::rowsInserted),
              removed(m, &QAbstractItemModel::rowsRemoved),
              moved(m, &QAbstractItemModel::rowsMoved),
              changed(m, &QAbstractItemModel::dataChanged),
              reset(m, &QAbstractItemModel::modelReset)
        {
        }
        QSignalSpy inserted, removed, moved, changed, reset;
    };

    // Keeps storage order and manual positions in step, whatever order the
    // store applies.
    static QList<Event> renumbered(QList<Event> list)
    {
        for (qsizetype i = 0; i < list.size(); ++i) {
            // A moved row would otherwise keep the position it had before: after list.move(0, 2)
            // this gives B 0, C 1 and A 2.
            list[i].manualSortOrder = i;
        }
        return list;
    }

    // Reads through index() and data() as a view does, so a comparison covers the model's order
    // and filter and not just the list in the store.
    QStringList names() const
    {
        QStringList out;
        for (int row = 0; row < m_model->rowCount(); ++row) {
            out.append(m_model->index(row).data(EventListModel::NameRole).toString());
        }
        return out;
    }

    std::unique_ptr<TempHome> m_home;
    std::unique_ptr<EventStore> m_store;
    std::unique_ptr<EventListModel> m_model;
    std::unique_ptr<QAbstractItemModelTester> m_tester;

private slots:
    void init()
    {
        Clock::setNow(QDateTime(QDate(2026, 3, 5), QTime(12, 0), Qt::UTC));
        m_home = std::make_unique<TempHome>();
        m_store = m_home->makeStore();
        // Under manual order a test decides where a row goes through its place in the list and its
        // manualSortOrder.
        m_store->setSortOrder(SortOrder::manual);
        m_model = std::make_unique<EventListModel>(m_store.get());
        // Attached while the model is still empty, so it checks every change.
        m_tester = std::make_unique<QAbstractItemModelTester>(
            m_model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        m_store->setEvents(events({"A", "B", "C"}));
        QCOMPARE(names(), QStringList({"A", "B", "C"}));
    }
    void cleanup()
    {
        // The tester watches the model, and the model was built on a raw pointer to the store, so
        // each goes before the object it points to.
        m_tester.reset();
        m_model.reset();
        m_store.reset();
        m_home.reset();
        Clock::resetNow();
    }

    void addIsOneInsert()
    {
        Spies spies(m_model.get());
        QSignalSpy count(m_model.get(), &EventListModel::countChanged);
        auto list = m_store->events();
        list.append(namedEvent(QStringLiteral("D"), 3));
        m_store->setEvents(list);
        QCOMPARE(spies.inserted.count(), 1);
        // rowsInserted carries parent, first and last row: 3 and 3 mean a single new row behind
        // rows 0 to 2.
        QCOMPARE(spies.inserted.first().at(1).toInt(), 3);
        QCOMPARE(spies.inserted.first().at(2).toInt(), 3);
        // Counts cannot be negative, so a sum of zero means that none of these signals came.
        QCOMPARE(spies.removed.count() + spies.moved.count() + spies.reset.count(), 0);
        QCOMPARE(count.count(), 1);
        QCOMPARE(names(), QStringList({"A", "B", "C", "D"}));
    }

    // Taking B out gives C a new position, 1 instead of 2, so dataChanged may come along with the
    // removal; it is left out of the checks for that reason.
    void deleteIsOneRemoval()
    {
        Spies spies(m_model.get());
        auto list = m_store->events();
        list.removeAt(1);
        m_store->setEvents(renumbered(list));
        QCOMPARE(spies.removed.count(), 1);
        QCOMPARE(spies.removed.first().at(1).toInt(), 1);
        QCOMPARE(spies.inserted.count() + spies.moved.count() + spies.reset.count(), 0);
        QCOMPARE(names(), QStringList({"A", "C"}));
    }

    void dragIsOneMove()
    {
        Spies spies(m_model.get());
        auto list = m_store->events();
        list.move(0, 2); // A onto C: B, C, A
        m_store->setEvents(renumbered(list));
        QCOMPARE(spies.moved.count(), 1);
        QCOMPARE(spies.inserted.count() + spies.removed.count() + spies.reset.count(), 0);
        QCOMPARE(names(), QStringList({"B", "C", "A"}));
        // The renumbered positions change the moved rows' payloads too.
        QVERIFY(spies.changed.count() >= 1);
    }

    // The name is edited in place and the positions stay as they are, so the row keeps its index
    // and one dataChanged from row 1 to row 1 is enough.
    void editIsDataChangedOnItsRow()
    {
        Spies spies(m_model.get());
        auto list = m_store->events();
        list[1].name = QStringLiteral("Bee");
        m_store->setEvents(list);
        QCOMPARE(spies.changed.count(), 1);
        QCOMPARE(spies.changed.first().at(0).toModelIndex().row(), 1);
        QCOMPARE(spies.changed.first().at(1).toModelIndex().row(), 1);
        QCOMPARE(spies.inserted.count() + spies.removed.count() + spies.moved.count() +
                     spies.reset.count(),
                 0);
        QCOMPARE(names(), QStringList({"A", "Bee", "C"}));
    }

    // Reversing 200 rows turns round the order of every pair, which would take 199 single moves;
    // for a change of this size the model is expected to give one reset instead.
    void reshuffleOfManyRowsResets()
    {
        QList<Event> many;
        for (int i = 0; i < 200; ++i) {
            many.append(namedEvent(QString::number(i), i));
        }
        m_store->setEvents(many);
        Spies spies(m_model.get());
        std::reverse(many.begin(), many.end());
        // Renumbering gives position 0 to the event named 199, which was last before, so that name
        // must be in row 0 afterwards.
        m_store->setEvents(renumbered(many));
        QCOMPARE(spies.reset.count(), 1);
        QCOMPARE(spies.moved.count(), 0);
        QCOMPARE(m_model->index(0).data(EventListModel::NameRole).toString(),
                 QStringLiteral("199"));
    }

    void searchNarrowsWithRowSignals()
    {
        auto list = m_store->events();
        list[2].name = QStringLiteral("Ábc");
        m_store->setEvents(list);
        Spies spies(m_model.get());
        // The match ignores case and accents: "ab" is found in Ábc, while A and B are too short to
        // contain it.
        m_model->setSearchText(QStringLiteral("ab"));
        QCOMPARE(names(), QStringList({"Ábc"}));
        QCOMPARE(spies.removed.count(), 1); // A and B are neighbours: one range
        QCOMPARE(spies.reset.count(), 0);
        // An empty search text lets the hidden rows back in. A and B return as one range in front
        // of Ábc, and as the same spies have been running since before the search, the count of 1
        // also shows that narrowing inserted nothing.
        m_model->setSearchText({});
        QCOMPARE(names(), QStringList({"A", "B", "Ábc"}));
        QCOMPARE(spies.inserted.count(), 1);
        // Store changes while searching keep the filter.
        m_model->setSearchText(QStringLiteral("a"));
        // The local list still holds Ábc as its third entry. Of the two events added to it, Anna
        // contains an "a" and Zed does not, so three of five rows show while allItems() counts all
        // five.
        list.append(namedEvent(QStringLiteral("Zed"), 3));
        list.append(namedEvent(QStringLiteral("Anna"), 4));
        m_store->setEvents(list);
        QCOMPARE(names(), QStringList({"A", "Ábc", "Anna"}));
        QCOMPARE(m_model->allItems().size(), 5);
    }

    void roles()
    {
        Event party = namedEvent(QStringLiteral("Party"), 0, 10);
        // An emoji and a plain name such as "airplane" both travel in the icon field;
        // IsEmojiIconRole tells the view which of the two it has.
        party.icon = QStringLiteral("\U0001F389");
        party.unit = EventUnit::day;
        Event trip = namedEvent(QStringLiteral("Trip"), 1, 10);
        trip.icon = QStringLiteral("airplane");
        // These bytes are no picture, yet HasIconImageRole is expected to be true below: it goes
        // by the presence of data, not by whether the data decodes.
        trip.iconImageData = QByteArray("not an image");
        trip.repeatRule = EventRepeat::yearly;
        m_store->setEvents({party, trip});

        const QModelIndex first = m_model->index(0);
        QCOMPARE(first.data(EventListModel::KindRole).toString(), QStringLiteral("event"));
        QCOMPARE(first.data(EventListModel::ItemIdRole).toString(),
                 QStringLiteral("event-") + party.idText());
        QCOMPARE(first.data(EventListModel::AccessibilityLabelRole).toString(),
                 QStringLiteral("Party"));
        QCOMPARE(first.data(EventListModel::IsEmojiIconRole).toBool(), true);
        QCOMPARE(first.data(EventListModel::HasIconImageRole).toBool(), false);
        QCOMPARE(first.data(EventListModel::IconImageKeyRole).toString(), QString());
        // The expected texts come from the shared helpers while the clock stands still, so these
        // lines check that each role carries the right value, not how it is worded.
        const qint64 remaining = DateCalculator::remaining(party.nextOccurrence(), party.unit);
        QCOMPARE(first.data(EventListModel::CountTextRole).toString(),
                 ListRowText::countText(remaining));
        // The word depends on the amount alone, so the sign is dropped here, while the count text
        // and the accessibility value get the signed number.
        QCOMPARE(first.data(EventListModel::UnitWordRole).toString(),
                 ListRowText::unitWord(party.unit, std::abs(remaining)));
        QCOMPARE(first.data(EventListModel::AccessibilityValueRole).toString(),
                 ListRowText::accessibilityValue(remaining, party.unit));
        QCOMPARE(first.data(EventListModel::SubtitleRole).toString(),
                 ListRowText::subtitle(party, party.nextOccurrence()));

        const QModelIndex second = m_model->index(1);
        QCOMPARE(second.data(EventListModel::IconRole).toString(), QStringLiteral("airplane"));
        QCOMPARE(second.data(EventListModel::IsEmojiIconRole).toBool(), false);
        QCOMPARE(second.data(EventListModel::HasIconImageRole).toBool(), true);
        const QString key = second.data(EventListModel::IconImageKeyRole).toString();
        // The key is the event's id, a slash and a part that follows the picture: it stays tied to
        // one event and still changes with the image data.
        QVERIFY(key.startsWith(trip.idText() + u'/'));
        QVERIFY(second.data(EventListModel::SubtitleRole).toString().contains(u'·'));

        // A new picture gets a new key, so no view serves the old one from cache.
        trip.iconImageData = QByteArray("another picture");
        m_store->setEvents({party, trip});
        QVERIFY(m_model->index(1).data(EventListModel::IconImageKeyRole).toString() != key);
    }

    // A refresh reports only values that moved: none at the same moment,
    // and only the clock-bound roles of the rows a view has read a day later.
    void refreshReportsOnlyWhatMoved()
    {
        // Reading a role is what makes refresh() report a row later: rows 0 and 1 are read here,
        // row 2 is left alone on purpose.
        for (int row = 0; row < 2; ++row) {
            QVERIFY(!m_model->index(row).data(EventListModel::CountTextRole).toString().isEmpty());
        }
        Spies spies(m_model.get());
        m_model->refresh();
        QCOMPARE(spies.changed.count(), 0);
        // 24 * 3600 * 1000 = 86,400,000 milliseconds, one day, after which the countdown texts
        // read above are out of date.
        Clock::advance(24 * 3600 * 1000);
        m_model->refresh();
        QCOMPARE(spies.changed.count(), 1);
        QCOMPARE(spies.changed.first().at(0).toModelIndex().row(), 0);
        QCOMPARE(spies.changed.first().at(1).toModelIndex().row(), 1); // row 2 was never read
        // The third argument lists the changed roles. A name does not depend on the clock, so
        // listing NameRole would make a view read it again for nothing.
        const auto roles = spies.changed.first().at(2).value<QList<int>>();
        QVERIFY(roles.contains(EventListModel::CountTextRole));
        QVERIFY(!roles.contains(EventListModel::NameRole));
        QCOMPARE(spies.inserted.count() + spies.removed.count() + spies.moved.count() +
                     spies.reset.count(),
                 0);
    }
};

// The test class has Q_OBJECT inside a .cpp file, so its generated moc code has to be included
// here, after the class definition.
QTEST_MAIN(EventListModelTest)
#include "EventListModelTest.moc"
