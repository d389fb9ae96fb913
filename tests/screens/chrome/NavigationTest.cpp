/*
 * Drives a Navigation object on top of a live EventStore and checks what each move does to the
 * screen kind, the slide direction, the header title and the height that is asked for. Some moves
 * go through Navigation's own methods and others straight through the store's navigate(); both
 * must come out through the same getters and signals. Height requests leave through the
 * PopoverHost singleton, where a handler set up before each test records them in m_heights. Every
 * test starts from a new temporary home with one known event, so no test depends on the state
 * another one left.
 */
#include "Navigation.h"

#include "EventStore.h"
#include "PopoverHost.h"
#include "StoreTestSupport.h"
#include "Strings.h"

#include <memory>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

// The views' window on the store's navigation state.
class NavigationTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // The order follows the dependencies: the home makes the store, and the navigation keeps
        // working on a plain pointer to that store.
        m_home = std::make_unique<TempHome>();
        m_store = m_home->makeStore();
        m_event =
            makeEvent(QStringLiteral("Launch"), QDateTime(QDate(2030, 5, 1), QTime(0, 0), Qt::UTC));
        m_store->setEvents({m_event});
        m_navigation = std::make_unique<Navigation>(m_store.get());
        m_heights.clear();
        PopoverHost::instance()->setHandler(
            [this](double height, bool) { m_heights.append(height); });
    }

    void cleanup()
    {
        // The singleton outlives the test and its handler captures this, so it is emptied before
        // the objects go. The rest is then released in reverse order of creation, so the
        // navigation never sees its store disappear.
        PopoverHost::instance()->setHandler({});
        m_navigation.reset();
        m_store.reset();
        m_home.reset();
    }

    void startsOnTheList()
    {
        QCOMPARE(m_navigation->kind(), Navigation::List);
        QVERIFY(m_navigation->headerTitle().isEmpty());
    }

    void openingAnEventShowsItsDetailFromTheRight()
    {
        // The spy is set up before the move, so a count of 1 means that this one call emitted
        // exactly once.
        QSignalSpy changes(m_navigation.get(), &Navigation::screenChanged);
        m_navigation->openDetail(m_event.idText());
        QCOMPARE(changes.count(), 1);
        QCOMPARE(m_navigation->kind(), Navigation::Detail);
        QCOMPARE(m_navigation->detailEventId(), m_event.idText());
        QVERIFY(m_navigation->detailEventExists());
        QVERIFY(!m_navigation->navigatedFromLeft());
        QCOMPARE(m_navigation->headerTitle(), Strings::text("event_details"));
    }

    void theSameScreenAgainIsNoChange()
    {
        m_navigation->openDetail(m_event.idText());
        QSignalSpy changes(m_navigation.get(), &Navigation::screenChanged);
        // The copy keeps the id and differs only in its name. If screens were compared by the
        // whole event, the new name would count as a change and the spy below would see it.
        Event renamed = m_event;
        renamed.name = QStringLiteral("Renamed");
        m_store->navigate(Screen::detail(renamed), false); // same id: the same screen
        m_navigation->openDetail(m_event.idText());
        QCOMPARE(changes.count(), 0);
    }

    void unknownTargetsDoNotMove()
    {
        QSignalSpy changes(m_navigation.get(), &Navigation::screenChanged);
        // Four ways to miss: a malformed id, a well-formed id that no event has, an empty id and a
        // period name that does not exist. One spy covers them all, so a total of 0 shows that
        // each was ignored silently.
        m_navigation->openDetail(QStringLiteral("not-a-uuid"));
        m_navigation->openDetail(QUuid::createUuid().toString(QUuid::WithoutBraces));
        m_navigation->editEvent(QString());
        m_navigation->openProgressDetail(QStringLiteral("decade"));
        QCOMPARE(changes.count(), 0);
        QCOMPARE(m_navigation->kind(), Navigation::List);
    }

    void aDeletedEventLeavesTheDetailWithoutItsEvent()
    {
        m_navigation->openDetail(m_event.idText());
        QSignalSpy gone(m_navigation.get(), &Navigation::detailEventExistsChanged);
        // Deleting the shown event changes only whether it exists. Navigation does not go back to
        // the list by itself, so a detail view has to cope with an event that is gone.
        m_store->setEvents({});
        QCOMPARE(gone.count(), 1);
        QVERIFY(!m_navigation->detailEventExists());
        QCOMPARE(m_navigation->kind(), Navigation::Detail);
    }

    void moves_data()
    {
        // The move column is a tag that moves() turns into a call; its final else branch takes the
        // one tag not named there, "progressEdit". The kind travels as an int, so moves() casts
        // before comparing.
        QTest::addColumn<QString>("move");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("fromLeft");
        QTest::addColumn<QString>("titleKey");
        QTest::addColumn<double>("height"); // 0: the screen sizes the panel itself
        QTest::addRow("settings") << "settings" << int(Navigation::Settings) << true
                                  << "settings_title" << 0.0;
        QTest::addRow("time progress")
            << "timeProgress" << int(Navigation::TimeProgress) << false << "time_progress" << 0.0;
        QTest::addRow("new event")
            << "new" << int(Navigation::Form) << false << "new_date" << 340.0;
        QTest::addRow("edit event")
            << "edit" << int(Navigation::Form) << false << "edit_date" << 340.0;
        QTest::addRow("detail") << "detail" << int(Navigation::Detail) << false << "event_details"
                                << 230.0;
        QTest::addRow("progress detail") << "progressDetail" << int(Navigation::ProgressDetail)
                                         << false << "event_details" << 280.0;
        // With no title key the header is expected to be empty, and moves() then skips the lookup
        // in Strings.
        QTest::addRow("progress edit")
            << "progressEdit" << int(Navigation::ProgressEdit) << false << "" << 300.0;
    }

    void moves()
    {
        QFETCH(QString, move);
        QFETCH(int, kind);
        QFETCH(bool, fromLeft);
        QFETCH(QString, titleKey);
        QFETCH(double, height);
        QSignalSpy changes(m_navigation.get(), &Navigation::screenChanged);
        if (move == u"settings") {
            m_navigation->openSettings();
        } else if (move == u"timeProgress") {
            m_navigation->openTimeProgress();
        } else if (move == u"new") {
            m_navigation->newEvent();
            // A form for a new event is identified by its type, as "new-date", while an edit form
            // below uses the id of its event.
            QCOMPARE(m_navigation->formModeId(), QStringLiteral("new-date"));
            QVERIFY(!m_navigation->formIsEdit());
            QCOMPARE(m_navigation->formEventType(), QStringLiteral("date"));
        } else if (move == u"edit") {
            m_navigation->editEvent(m_event.idText());
            QCOMPARE(m_navigation->formModeId(), m_event.idText());
            QVERIFY(m_navigation->formIsEdit());
        } else if (move == u"detail") {
            m_navigation->openDetail(m_event.idText());
        } else if (move == u"progressDetail") {
            m_navigation->openProgressDetail(QStringLiteral("week"));
            QCOMPARE(m_navigation->period(), QStringLiteral("week"));
        } else {
            // This move bypasses Navigation and goes to the store directly, so it also shows that
            // Navigation follows changes it did not start.
            m_store->navigate(Screen::progressEdit(TimeProgressPeriod::month), false);
            QCOMPARE(m_navigation->period(), QStringLiteral("month"));
        }
        QCOMPARE(changes.count(), 1);
        QCOMPARE(int(m_navigation->kind()), kind);
        QCOMPARE(m_navigation->navigatedFromLeft(), fromLeft);
        // The bytes need a named variable because the string_view below only points into them.
        const QByteArray key = titleKey.toUtf8();
        QCOMPARE(m_navigation->headerTitle(),
                 key.isEmpty()
                     ? QString()
                     : Strings::text(std::string_view(key.constData(), size_t(key.size()))));
        m_navigation->requestScreenHeight();
        // The whole list is compared, so a height already sent during the move would fail too.
        // "new event" must give exactly {340}, and "settings", with height 0, an empty list.
        QCOMPARE(m_heights, height > 0 ? QList<double>{height} : QList<double>{});
    }

    void theListAsksForNoHeight()
    {
        // Leaving the list first makes the return a real move instead of a check of the starting
        // state.
        m_navigation->openSettings();
        m_navigation->showList(false);
        QCOMPARE(m_navigation->kind(), Navigation::List);
        m_navigation->requestScreenHeight();
        QVERIFY(m_heights.isEmpty());
    }

    void directionIsKnownWhenTheScreenChanges()
    {
        bool directionSeen = false;
        // Reading the direction inside the slot checks the order within Navigation: it must be
        // stored before the signal goes out, or a view that starts its slide on the signal would
        // use the previous one. The flag starts false and settings come from the left, so only a
        // slot that ran and saw the new value can set it.
        connect(m_navigation.get(), &Navigation::screenChanged, this,
                [&] { directionSeen = m_navigation->navigatedFromLeft(); });
        m_navigation->openSettings();
        QVERIFY(directionSeen);
    }

private:
    // Declared in order of dependency, so implicit destruction also runs from the navigation back
    // to the home.
    std::unique_ptr<TempHome> m_home;
    std::unique_ptr<EventStore> m_store;
    std::unique_ptr<Navigation> m_navigation;
    Event m_event;
    QList<double> m_heights;
};

QTEST_MAIN(NavigationTest)
#include "NavigationTest.moc"
