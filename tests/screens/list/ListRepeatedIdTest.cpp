/*
 * Writes a five-event file with one id used twice, loads it through a real store and controller,
 * and checks the rows the model then shows. Tests find a row by name with keyOf, pass that key to
 * the controller, and compare the model's names with the store's. The two lists can differ, since
 * a search narrows the model but not the store. QAbstractItemModelTester watches the model
 * throughout, so a badly announced row change fails a test even when the final rows are right.
 */
#include "EventJson.h"
#include "EventListController.h"
#include "EventListModel.h"
#include "EventStore.h"
#include "ListTestData.h"
#include "PopoverHost.h"
#include "StoreTestSupport.h"

#include <memory>
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace ListTestData;

// An event file in which two records share one id (hand-edited, imported,
// merged by a sync tool): every row stays its own row through loading,
// searching, opening, cloning, deleting and dragging, while the store keeps
// its rules for such files (delete removes both records).
class ListRepeatedIdTest : public QObject
{
    Q_OBJECT

private:
    // Declared in the order they depend on one another: the store comes from the home, the
    // controller holds the store's pointer, and the tester watches the controller's model.
    std::unique_ptr<TempHome> m_home;
    std::unique_ptr<EventStore> m_store;
    std::unique_ptr<EventListController> m_controller;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
    // The records as written to disk; m_file[1].id is the shared id from which the expected keys
    // are built.
    QList<Event> m_file;

    EventListModel* model() const { return m_controller->model(); }
    QStringList names() const
    {
        QStringList out;
        for (int row = 0; row < model()->rowCount(); ++row) {
            out.append(model()->index(row).data(EventListModel::NameRole).toString());
        }
        return out;
    }
    // Looks only through the rows now shown, so a name hidden by the search, or not there, gives
    // an empty key. The names in the file differ, which makes the first match the right one.
    QString keyOf(const QString& name) const
    {
        for (int row = 0; row < model()->rowCount(); ++row) {
            const QModelIndex index = model()->index(row);
            if (index.data(EventListModel::NameRole).toString() == name) {
                return index.data(EventListModel::ItemIdRole).toString();
            }
        }
        return {};
    }
    QStringList storedNames() const
    {
        QStringList out;
        for (const Event& e : m_store->events()) {
            out.append(e.name);
        }
        return out;
    }

private slots:
    // The sort order and the file must be in place before makeStore, so that the repeated id
    // arrives by loading. Manual order keeps the rows in file order, which the index-based checks
    // rely on.
    void init()
    {
        Clock::setNow(QDateTime(QDate(2026, 3, 5), QTime(12, 0), Qt::UTC));
        m_home = std::make_unique<TempHome>();
        m_home->settings().setValue(QStringLiteral("sortOrder"), QStringLiteral("manual"));
        // "Twin one" and "Twin two" share an id; the other rows are plain.
        m_file = events({"Alpha", "Twin one", "Bravo", "Twin two", "Charlie"});
        // Index 3 is "Twin two" and index 1 is "Twin one", so the twins have "Bravo" between them
        // and are not neighbours.
        m_file[3].id = m_file[1].id;
        QVERIFY(TempHome::writeFile(m_home->localFile(), EventJson::encode(m_file)));
        m_store = m_home->makeStore();
        m_controller = std::make_unique<EventListController>(m_store.get());
        m_tester = std::make_unique<QAbstractItemModelTester>(
            model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(storedNames(), names());
    }
    // Takes things down in the reverse of the order init built them, so nothing outlives the
    // object it points to.
    void cleanup()
    {
        m_tester.reset();
        m_controller.reset();
        m_store.reset();
        m_home.reset();
        Clock::resetNow();
    }

    // The first record with an id gets the plain key and the second gets "#2" appended. Both twins
    // report RepeatsIdRole, not just the later one.
    void loadGivesEveryRowItsOwnKey()
    {
        QCOMPARE(names(), QStringList({"Alpha", "Twin one", "Bravo", "Twin two", "Charlie"}));
        const QString idText = QStringLiteral("event-") + m_file[1].idText();
        QCOMPARE(keyOf(QStringLiteral("Twin one")), idText);
        QCOMPARE(keyOf(QStringLiteral("Twin two")), idText + QStringLiteral("#2"));
        QCOMPARE(model()->index(1).data(EventListModel::RepeatsIdRole).toBool(), true);
        QCOMPARE(model()->index(3).data(EventListModel::RepeatsIdRole).toBool(), true);
        QCOMPARE(model()->index(0).data(EventListModel::RepeatsIdRole).toBool(), false);
    }

    // Typed one letter at a time, as a person does; the model tester checks
    // every row signal on the way.
    void searchNarrowsAndWidensByRow()
    {
        // Going from "twin" to "a" replaces the whole visible set, and the empty text brings back
        // five rows with the twins in their old places.
        const QList<std::pair<QString, QStringList>> steps = {
            {QStringLiteral("t"), {"Twin one", "Twin two"}},
            {QStringLiteral("tw"), {"Twin one", "Twin two"}},
            {QStringLiteral("twin t"), {"Twin two"}},
            {QStringLiteral("twin"), {"Twin one", "Twin two"}},
            {QStringLiteral("a"), {"Alpha", "Bravo", "Charlie"}},
            {QString(), {"Alpha", "Twin one", "Bravo", "Twin two", "Charlie"}},
        };
        for (const auto& [text, expected] : steps) {
            m_controller->setSearchText(text);
            QCOMPARE(names(), expected);
        }
        // A row keeps its key while the search hides its twin.
        m_controller->setSearchText(QStringLiteral("two"));
        // "Twin two" is now row 0 and the sole match, yet its key still ends in "#2": the number
        // does not depend on which rows are shown.
        QCOMPARE(model()->index(0).data(EventListModel::ItemIdRole).toString(),
                 QStringLiteral("event-") + m_file[1].idText() + QStringLiteral("#2"));
    }

    // A lookup by id alone would stop at "Twin one", so the name on the detail screen shows that
    // the "#2" key reached the second record.
    void openAndCloneActOnTheRowClicked()
    {
        m_controller->open(keyOf(QStringLiteral("Twin two")));
        QCOMPARE(m_store->screen().kind(), Screen::Kind::detail);
        QCOMPARE(m_store->screen().event().name, QStringLiteral("Twin two"));

        m_controller->cloneItem(keyOf(QStringLiteral("Twin two")));
        QCOMPARE(m_store->events().size(), 6);
        const Event& copy = m_store->events().last();
        QCOMPARE(copy.name, QStringLiteral("Twin two"));
        // The clone gets a fresh id; otherwise it would become a third record sharing the twins'
        // id.
        QVERIFY(copy.id != m_file[1].id);
        QCOMPARE(names().last(), QStringLiteral("Twin two"));
    }

    void deleteRemovesBothRecords()
    {
        // The search hides "Twin one", so the delete has to remove a record that has no visible
        // row. The list is then empty until the search is cleared.
        m_controller->setSearchText(QStringLiteral("twin two"));
        m_controller->deleteItem(keyOf(QStringLiteral("Twin two")));
        QCOMPARE(storedNames(), QStringList({"Alpha", "Bravo", "Charlie"}));
        QCOMPARE(names(), QStringList());
        m_controller->setSearchText({});
        QCOMPARE(names(), QStringList({"Alpha", "Bravo", "Charlie"}));
        // The saved file agrees.
        const auto saved = EventJson::decode(TempHome::readFile(m_home->localFile()), Clock::now());
        QCOMPARE(saved.events.size(), 3);
    }

    // The store's moves name a row by its id, so a twin could move in its
    // sibling's place: twins neither move nor take drops; other rows do.
    void dragMovesPlainRowsAndLeavesTwins()
    {
        // Comparing the file's bytes shows that a refused drop leaves the saved file as it was,
        // besides leaving the rows in place.
        const QByteArray before = TempHome::readFile(m_home->localFile());
        const QString twin = keyOf(QStringLiteral("Twin two"));
        m_controller->beginDrag(twin);
        QCOMPARE(m_controller->draggingItemID(), QString());
        QVERIFY(!m_controller->drop(twin, keyOf(QStringLiteral("Alpha"))));
        QVERIFY(!m_controller->drop(keyOf(QStringLiteral("Alpha")), twin));
        QCOMPARE(names(), QStringList({"Alpha", "Twin one", "Bravo", "Twin two", "Charlie"}));
        QCOMPARE(TempHome::readFile(m_home->localFile()), before);

        m_controller->beginDrag(keyOf(QStringLiteral("Alpha")));
        QCOMPARE(m_controller->draggingItemID(), keyOf(QStringLiteral("Alpha")));
        QVERIFY(m_controller->drop(keyOf(QStringLiteral("Alpha")), keyOf(QStringLiteral("Bravo"))));
        // "Alpha" starts above "Bravo", and a downward drop lands just after its target. The size
        // checks that follow catch a row lost or doubled by the move.
        QCOMPARE(names().indexOf(QStringLiteral("Alpha")),
                 names().indexOf(QStringLiteral("Bravo")) + 1);
        QCOMPARE(names().size(), 5);
        QCOMPARE(storedNames().size(), 5);
    }
};

QTEST_MAIN(ListRepeatedIdTest)
#include "ListRepeatedIdTest.moc"
