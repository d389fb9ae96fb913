#include "EventListController.h"
#include "EventListModel.h"
#include "EventStore.h"
#include "ListRefreshSchedule.h"
#include "ListRowText.h"
#include "ListTestData.h"
#include "PopoverHost.h"
#include "StoreTestSupport.h"

#include <memory>
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace ListTestData;

// The list shows the values of the moment: each opening of the panel
// recomputes them, and while it stays open they follow the clock across
// local midnight and the day's progress moves every minute. Only the roles
// that changed are reported; no row is rebuilt.
class ListClockTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TempHome> m_home;
    std::unique_ptr<EventStore> m_store;
    std::unique_ptr<EventListController> m_controller;
    std::unique_ptr<QAbstractItemModelTester> m_tester;

    EventListModel* model() const { return m_controller->model(); }
    QString rowValue(int row, int role) const { return model()->index(row).data(role).toString(); }
    static void pin(const QByteArray& zone, const QDateTime& local)
    {
        Clock::setTimeZone(zone);
        Clock::setNow(local);
    }
    // Events in 10 days from noon UTC on 5 March 2026, shown with a fresh list.
    void makeList(bool withDayProgress)
    {
        m_store->setEvents({namedEvent(QStringLiteral("Trip"), 0, 10)});
        if (withDayProgress) {
            m_store->toggleProgress(TimeProgressPeriod::day);
        }
        m_controller = std::make_unique<EventListController>(m_store.get());
        m_tester = std::make_unique<QAbstractItemModelTester>(
            model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    }
    int eventRow() const { return model()->rowCount() - 1; }

private slots:
    void init()
    {
        pin("UTC", QDateTime(QDate(2026, 3, 5), QTime(12, 0), Qt::UTC));
        m_home = std::make_unique<TempHome>();
        m_store = m_home->makeStore();
    }
    void cleanup()
    {
        PopoverHost::instance()->setPanelShown(false);
        m_tester.reset();
        m_controller.reset();
        m_store.reset();
        m_home.reset();
        Clock::resetNow();
        Clock::setTimeZone("UTC");
    }

    void eachOpeningShowsThatMomentsValues()
    {
        makeList(false);
        PopoverHost::instance()->setPanelShown(true);
        QCOMPARE(rowValue(0, EventListModel::CountTextRole), ListRowText::countText(10));
        PopoverHost::instance()->setPanelShown(false);
        QVERIFY(!m_controller->refreshSchedule()->isRunning());

        // The next morning, a few minutes after midnight.
        Clock::setNow(QDateTime(QDate(2026, 3, 6), QTime(0, 5), Qt::UTC));
        QSignalSpy changed(model(), &QAbstractItemModel::dataChanged);
        QSignalSpy reset(model(), &QAbstractItemModel::modelReset);
        PopoverHost::instance()->setPanelShown(true);
        QCOMPARE(rowValue(0, EventListModel::CountTextRole), ListRowText::countText(9));
        QCOMPARE(rowValue(0, EventListModel::AccessibilityValueRole),
                 ListRowText::accessibilityValue(9, EventUnit::day));
        QCOMPARE(changed.count(), 1);
        const auto roles = changed.first().at(2).value<QList<int>>();
        QVERIFY(roles.contains(EventListModel::CountTextRole));
        QVERIFY(!roles.contains(EventListModel::NameRole));
        QCOMPARE(reset.count(), 0);
        QVERIFY(m_controller->refreshSchedule()->isRunning());
    }

    void nextMidnight_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<qint64>("expected");
        QTest::addRow("UTC") << QByteArray("UTC")
                             << QDateTime(QDate(2026, 3, 5), QTime(23, 59, 59, 700), Qt::UTC)
                             << qint64(300);
        QTest::addRow("Berlin, local midnight is 23:00 UTC")
            << QByteArray("Europe/Berlin") << QDateTime(QDate(2026, 3, 5), QTime(22, 0), Qt::UTC)
            << qint64(3'600'000);
        QTest::addRow("just after midnight waits a whole day")
            << QByteArray("UTC") << QDateTime(QDate(2026, 3, 5), QTime(0, 0, 0, 1), Qt::UTC)
            << qint64(86'400'000 - 1);
        // São Paulo skipped 00:00-01:00 on 4 November 2018: that day began at
        // 01:00 local, 03:00 UTC.
        QTest::addRow("midnight skipped")
            << QByteArray("America/Sao_Paulo")
            << QDateTime(QDate(2018, 11, 4), QTime(2, 59), Qt::UTC) << qint64(60'000);
        // The day after a 23-hour day is found by date, not by adding 24 h.
        QTest::addRow("after a short day")
            << QByteArray("Europe/Berlin") << QDateTime(QDate(2026, 3, 28), QTime(23, 30), Qt::UTC)
            << qint64(22 * 3'600'000 + 30 * 60'000);
    }
    void nextMidnight()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QDateTime, now);
        QFETCH(qint64, expected);
        pin(zone, now);
        QCOMPARE(ListRefreshSchedule::msUntilNextLocalMidnight(), expected);
    }

    // The timer is real and the instant it aims at comes from the pinned
    // clock: moved past midnight, the clock is followed when the timer fires.
    void openPanelFollowsMidnight()
    {
        pin("Europe/Berlin", QDateTime(QDate(2026, 3, 5), QTime(22, 59, 59, 700), Qt::UTC));
        makeList(false);
        PopoverHost::instance()->setPanelShown(true);
        const QString before = rowValue(0, EventListModel::CountTextRole);
        QCOMPARE(before, ListRowText::countText(10));
        QVERIFY(!m_controller->refreshSchedule()->isFollowingDayProgress());
        QSignalSpy changed(model(), &QAbstractItemModel::dataChanged);
        Clock::advance(400);
        QTRY_COMPARE(rowValue(0, EventListModel::CountTextRole), ListRowText::countText(9));
        QCOMPARE(changed.count(), 1);
        // Re-armed for the next midnight, a day away.
        QVERIFY(m_controller->refreshSchedule()->isRunning());
        QVERIFY(ListRefreshSchedule::msUntilNextLocalMidnight() > 86'000'000);
    }

    void dayProgressMovesEveryMinute()
    {
        pin("UTC", QDateTime(QDate(2026, 3, 5), QTime(11, 59, 59, 800), Qt::UTC));
        makeList(true);
        PopoverHost::instance()->setPanelShown(true);
        QCOMPARE(rowValue(0, EventListModel::PercentageTextRole), QStringLiteral("49%"));
        QVERIFY(m_controller->refreshSchedule()->isFollowingDayProgress());
        QCOMPARE(ListRefreshSchedule::msUntilNextMinute(), 200);
        QSignalSpy changed(model(), &QAbstractItemModel::dataChanged);
        Clock::advance(300);
        QTRY_COMPARE(rowValue(0, EventListModel::PercentageTextRole), QStringLiteral("50%"));
        // Only the progress row, and only its clock-bound roles.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().at(0).toModelIndex().row(), 0);
        QCOMPARE(changed.first().at(1).toModelIndex().row(), 0);
        const auto roles = changed.first().at(2).value<QList<int>>();
        QVERIFY(roles.contains(EventListModel::ProgressRole));
        QVERIFY(roles.contains(EventListModel::PercentageTextRole));
        QVERIFY(!roles.contains(EventListModel::CountTextRole));
        QCOMPARE(rowValue(eventRow(), EventListModel::CountTextRole), ListRowText::countText(10));

        // Without the day's row there is nothing to follow by the minute.
        m_store->toggleProgress(TimeProgressPeriod::day);
        QVERIFY(!m_controller->refreshSchedule()->isFollowingDayProgress());
    }

    void aNewZoneRefreshesAnOpenList()
    {
        makeList(false);
        // 05:00 UTC stays on the 15th at UTC+14, while noon UTC "now" moves
        // to the 6th there.
        m_store->setEvents({makeEvent(QStringLiteral("Trip"),
                                      QDateTime(QDate(2026, 3, 15), QTime(5, 0), Qt::UTC))});
        PopoverHost::instance()->setPanelShown(true);
        QCOMPARE(rowValue(0, EventListModel::CountTextRole), ListRowText::countText(10));
        // Noon UTC is already tomorrow at UTC+14; the clock announces the
        // new zone and the open list follows.
        Clock::setTimeZone("Pacific/Kiritimati");
        QCOMPARE(rowValue(0, EventListModel::CountTextRole), ListRowText::countText(9));
    }
};

QTEST_MAIN(ListClockTest)
#include "ListClockTest.moc"
