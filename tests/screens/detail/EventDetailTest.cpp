/*
 * Runs the detail screen's controller and its badge text against a real event store that keeps its
 * file in a temporary home. Each test starts from a fresh home and store with the zone, the
 * language and the clock pinned. It puts events into the store, navigates to a detail screen and
 * then builds the controller, which is given nothing but the store and so takes its event from the
 * current screen. The results are read from the controller's getters, from the store's screen and
 * events, and once from the saved file.
 */
#include "CalendarTestSupport.h"
#include "DetailBadge.h"
#include "EventDetailController.h"
#include "EventStore.h"
#include "StoreTestSupport.h"

#include <memory>
#include <QSignalSpy>
#include <QTest>

using CalendarTestSupport::moment;

// QTest's columns and QFETCH carry values by meta type, so both enums are declared before
// badge_data and badge use them.
Q_DECLARE_METATYPE(EventUnit)
Q_DECLARE_METATYPE(EventRepeat)

// The detail screen's rules: the badge in words for a signed count, in
// several zones, the refusal of translated texts that would misplace the
// number, and the controller's choice of event and its three buttons.
class EventDetailTest : public QObject
{
    Q_OBJECT

private:
    // Declared before the store, so that even without cleanup the store is destroyed first,
    // members going in reverse order.
    std::unique_ptr<TempHome> m_home;
    std::unique_ptr<EventStore> m_store;

    // The text is local time in the zone pinned at the moment of the call, so pin the zone first.
    // The same text gives a different instant in another zone.
    static Event event(const QString& name, const QString& localDate, EventUnit unit,
                       EventRepeat repeat = EventRepeat::noRepeat)
    {
        Event e = dateEvent(name, moment(localDate));
        e.unit = unit;
        e.repeatRule = repeat;
        return e;
    }

private slots:
    void init()
    {
        // Noon UTC on 5 March is "now" for the tests that pin nothing themselves: 8 March then
        // reads "in 3 days".
        CalendarTestSupport::pin("UTC", "en_US", QStringLiteral("2026-03-05 12:00"));
        m_home = std::make_unique<TempHome>();
        m_store = m_home->makeStore();
    }
    void cleanup()
    {
        // The store goes before the home it was made from, and the pinned clock last.
        m_store.reset();
        m_home.reset();
        CalendarTestSupport::reset();
    }

    // Larger units count whole units and drop the rest: 18 March is 13 days away, which is 1 week,
    // and 19 March is 14 days away, which is 2. The yearly date of 10 February next falls in 2027,
    // 11 whole months and 5 days after 5 March 2026.
    void badge_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("now");
        QTest::addColumn<QString>("date");
        QTest::addColumn<EventUnit>("unit");
        QTest::addColumn<EventRepeat>("repeat");
        QTest::addColumn<QString>("expected");
        struct Row
        {
            const char* name;
            const char* date;
            EventUnit unit;
            EventRepeat repeat;
            const char* expected;
        };
        // "Now" is late in the evening, so a count by instants rather than
        // by local days would be off by one in every zone.
        const Row rows[] = {
            {"today, early morning", "2026-03-05 00:30", EventUnit::day, EventRepeat::noRepeat,
             "Today"},
            {"tomorrow", "2026-03-06 08:00", EventUnit::day, EventRepeat::noRepeat, "in 1 day"},
            {"in 1 week", "2026-03-12 09:00", EventUnit::week, EventRepeat::noRepeat, "in 1 week"},
            {"13 days is 1 week", "2026-03-18 09:00", EventUnit::week, EventRepeat::noRepeat,
             "in 1 week"},
            {"in 2 weeks", "2026-03-19 09:00", EventUnit::week, EventRepeat::noRepeat,
             "in 2 weeks"},
            {"40 days back is 1 month ago", "2026-01-24 09:00", EventUnit::month,
             EventRepeat::noRepeat, "1 month ago"},
            {"3 days ago", "2026-03-02 23:30", EventUnit::day, EventRepeat::noRepeat, "3 days ago"},
            {"a yearly date last month is ahead", "2025-02-10 09:00", EventUnit::month,
             EventRepeat::yearly, "in 11 months"},
            {"a year ago", "2025-03-05 09:00", EventUnit::year, EventRepeat::noRepeat,
             "1 year ago"},
        };
        // Nine rows in four zones make 36 cases, and a row expects the same words in each zone. In
        // Los Angeles 23:45 on 5 March is already 07:45 on 6 March in UTC, so a count by UTC dates
        // would give itself away there. "Tomorrow" at 08:00 is just 8 hours 15 minutes off, yet
        // counts as 1 day.
        for (const char* zone :
             {"UTC", "America/Los_Angeles", "Asia/Kolkata", "Pacific/Auckland"}) {
            for (const Row& row : rows) {
                QTest::addRow("%s, %s", zone, row.name)
                    << QByteArray(zone) << QStringLiteral("2026-03-05 23:45")
                    << QString::fromLatin1(row.date) << row.unit << row.repeat
                    << QString::fromLatin1(row.expected);
            }
        }
    }
    void badge()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QString, now);
        QFETCH(QString, date);
        QFETCH(EventUnit, unit);
        QFETCH(EventRepeat, repeat);
        QFETCH(QString, expected);
        // Replaces the UTC pin from init. It has to come before event(), which turns the row's
        // text into an instant using this zone.
        CalendarTestSupport::pin(zone, "en_US", now);
        m_store->setEvents({event(QStringLiteral("E"), date, unit, repeat)});
        // The event must be stored and on screen before the controller is built on the next line.
        m_store->navigate(Screen::detail(m_store->events().first()), false);
        const EventDetailController detail(m_store.get());
        QCOMPARE(detail.badgeText(), expected);
    }

    // A count text is accepted with exactly one %lld, plain or positional, and %% gives a percent
    // sign. Other conversions would read the number as another type, and in the printf family %n
    // writes through a pointer instead of reading a value.
    void countTextsRefuseOtherConversions_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("expected"); // empty: refused
        QTest::addRow("plain") << "in %lld days"
                               << "in 12 days";
        QTest::addRow("positional") << "vor %1$lld Tagen"
                                    << "vor 12 Tagen";
        QTest::addRow("percent sign") << "%lld%% done"
                                      << "12% done";
        QTest::addRow("int conversion") << "in %d days"
                                        << "";
        QTest::addRow("object conversion") << "in %@ days"
                                           << "";
        QTest::addRow("string conversion") << "in %s days"
                                           << "";
        QTest::addRow("write-back conversion") << "%n%lld"
                                               << "";
        QTest::addRow("two numbers") << "%lld of %lld"
                                     << "";
        QTest::addRow("no number") << "soon"
                                   << "";
        QTest::addRow("trailing percent") << "%lld %"
                                          << "";
    }
    void countTextsRefuseOtherConversions()
    {
        QFETCH(QString, format);
        QFETCH(QString, expected);
        // A refusal comes back as no value and is turned into an empty string here. No accepted
        // row expects an empty text, so the two can't be confused.
        const std::optional<QString> filled = DetailBadge::fillCount(format, 12);
        QCOMPARE(filled.value_or(QString()), expected);
    }

    void showsTheStoredEventAndFollowsIt()
    {
        Event e = event(QStringLiteral("Trip"), QStringLiteral("2026-03-08 10:00"), EventUnit::day);
        e.icon = QStringLiteral("airplane");
        m_store->setEvents({e});
        m_store->navigate(Screen::detail(e), false);
        EventDetailController detail(m_store.get());
        QCOMPARE(detail.name(), QStringLiteral("Trip"));
        QCOMPARE(detail.dateText(), QStringLiteral("Mar 8, 2026"));
        QCOMPARE(detail.badgeText(), QStringLiteral("in 3 days"));
        QCOMPARE(detail.icon(), QStringLiteral("airplane"));
        QVERIFY(!detail.hasImageData());
        QCOMPARE(detail.reminderText(), QString());

        // A change to the stored event (from the form, or a reload) shows.
        QSignalSpy changed(&detail, &EventDetailController::changed);
        // The copy keeps the id, which is what lets the controller go on showing it as the same
        // event.
        Event renamed = e;
        renamed.name = QStringLiteral("Journey");
        renamed.iconImageData = QByteArray("png");
        renamed.reminder = EventReminder::dayBefore;
        m_store->setEvents({renamed});
        // Three fields differ, but one replacement of the list gives one signal.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(detail.name(), QStringLiteral("Journey"));
        QCOMPARE(detail.reminderText(), QStringLiteral("Reminder: a day before, 09:00"));
        QVERIFY(detail.imageKey().startsWith(e.idText() + u'/'));

        // The clock moving past midnight changes the badge on refresh.
        Clock::advance(24LL * 3600 * 1000);
        // The clock now stands at noon on 6 March, so 8 March is 2 days away instead of 3.
        detail.refresh();
        QCOMPARE(detail.badgeText(), QStringLiteral("in 2 days"));

        // With its event gone the controller stays usable: edit and duplicate do nothing, so the
        // screen doesn't change and no event appears.
        m_store->setEvents({});
        QVERIFY(!detail.hasEvent());
        detail.edit();
        detail.duplicate();
        QCOMPARE(m_store->screen().kind(), Screen::Kind::detail);
        QVERIFY(m_store->events().isEmpty());
    }

    void duplicateShowsTheListWithTheCopy()
    {
        const Event e =
            event(QStringLiteral("A"), QStringLiteral("2026-04-01 10:00"), EventUnit::day);
        m_store->setEvents({e});
        m_store->navigate(Screen::detail(e), false);
        EventDetailController detail(m_store.get());
        detail.duplicate();
        QCOMPARE(m_store->screen(), Screen::list());
        // Nothing is left to go back to, so the list is a fresh start and not a step on from the
        // detail screen.
        QVERIFY(m_store->directionStack().isEmpty());
        QCOMPARE(m_store->events().size(), 2);
        // The original keeps its place and content; the copy is added at the end under an id of
        // its own.
        QCOMPARE(m_store->events().first(), e);
        QCOMPARE(m_store->events().last().name, e.name);
        QVERIFY(m_store->events().last().id != e.id);
        // Counts raw bytes in the file to show that both events were written. The spaces around
        // the colon are part of the match, so a change in how the file is laid out breaks this
        // line.
        QCOMPARE(m_home->readFile(m_home->localFile()).count("\"name\" : \"A\""), 2);
    }

    void editOpensTheFormAndBackReturnsHere()
    {
        const Event e =
            event(QStringLiteral("A"), QStringLiteral("2026-04-01 10:00"), EventUnit::day);
        m_store->setEvents({e});
        m_store->navigate(Screen::detail(e), false);
        EventDetailController detail(m_store.get());
        detail.edit();
        QCOMPARE(m_store->screen(), Screen::form(FormMode::makeEdit(e)));
        // Opening the form counts as a step forward and going back as a move from the left, which
        // is what the second check below sees.
        QCOMPARE(m_store->navigatedFromLeft(), false);
        m_store->navigateBack();
        QCOMPARE(m_store->screen(), Screen::detail(e));
        QCOMPARE(m_store->navigatedFromLeft(), true);
        // The same controller has lived through the trip to the form and still has its event.
        QCOMPARE(detail.name(), QStringLiteral("A"));
        detail.back();
        QCOMPARE(m_store->screen(), Screen::list());
    }

    // A hand-edited file may repeat an id. The row the user opened is the one
    // shown and edited; saving replaces the first with that id and deleting
    // removes both, as the store does for every caller.
    void repeatedIdsShowTheChosenRow()
    {
        const QByteArray file = R"([
 {"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","name":"First","date":"2026-04-01T10:00:00Z",
  "createdAt":"2026-01-01T00:00:00Z","manualSortOrder":0},
 {"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","name":"Second","date":"2026-05-01T10:00:00Z",
  "createdAt":"2026-01-02T00:00:00Z","manualSortOrder":1}])";
        QVERIFY(TempHome::writeFile(m_home->localFile(), file));
        // The store made in init came before this file, so a new one is made to load it.
        m_store = m_home->makeStore();
        QCOMPARE(m_store->events().size(), 2);
        const Event second = m_store->events().at(1);

        m_store->navigate(Screen::detail(second), false);
        EventDetailController detail(m_store.get());
        QCOMPARE(detail.name(), QStringLiteral("Second"));
        // 5 March to 1 May is 26 + 30 + 1 = 57 days. The first row, on 1 April, would give 27, so
        // the number also tells the rows apart.
        QCOMPARE(detail.badgeText(), QStringLiteral("in 57 days"));
        detail.edit();
        // Compares the whole event, since the id alone would match the first row too.
        QCOMPARE(m_store->screen().formMode().event(), second);
        m_store->navigateBack();
        QCOMPARE(detail.name(), QStringLiteral("Second"));

        m_store->deleteEvent(second);
        QVERIFY(!detail.hasEvent());
    }
};

// The controller needs no window, so a core application is enough.
QTEST_GUILESS_MAIN(EventDetailTest)
#include "EventDetailTest.moc"
