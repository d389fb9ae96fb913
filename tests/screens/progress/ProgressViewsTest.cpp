/*
 * Loads the real QML screens into a QQuickView and checks them through object names, item
 * properties and mouse clicks. The views reach the store through AppContext, so init() registers
 * it there before show() loads a screen, and child() works only after show(). Each test then
 * compares both ends of a click: what the store holds and what the item displays.
 */
#include "AppContext.h"
#include "DateCalculator.h"
#include "ScreenView.h"
#include "StoreTestSupport.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// A statically linked QML plugin is not found by searching the disk. This line pulls it into the
// program so that its types can be imported.
Q_IMPORT_QML_PLUGIN(KestrumPlugin)

// The two time-progress screens drawn offscreen and used with the mouse: a
// switch flips the store once and then shows the store's state; the custom
// row does nothing; the detail shows its texts and its remove button
// returns to the list without the period.
class ProgressViewsTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TempHome> m_home;
    std::unique_ptr<EventStore> m_store;
    std::unique_ptr<QQuickView> m_view;

    // The view is opened at 340 by 343, and an empty string from open() means success. Otherwise
    // the text becomes the failure message.
    void show(const char* file)
    {
        const QString error =
            ScreenView::open(m_view, QStringLiteral("progress/") + QLatin1String(file), {340, 343});
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }
    QQuickItem* child(const QString& name) const
    {
        return ScreenView::find(m_view->rootObject(), name);
    }
    void click(QQuickItem* item)
    {
        QVERIFY(item);
        ScreenView::click(m_view.get(), item);
    }

private slots:
    // The moment is fixed because the detail's figures depend on it: 5 March gives 5 of 31 days.
    void init()
    {
        Clock::setNow(QDateTime(QDate(2026, 3, 5), QTime(12, 0), Qt::UTC));
        DateCalculator::clearProgressCache();
        m_home = std::make_unique<TempHome>();
        m_store = m_home->makeStore();
        AppContext::setStore(m_store.get());
    }
    void cleanup()
    {
        // The view goes first because its items still use the store. The pointer in AppContext is
        // cleared next, before the store it names is destroyed.
        m_view.reset();
        AppContext::setStore(nullptr);
        m_store.reset();
        m_home.reset();
        Clock::resetNow();
    }

    void aSwitchFlipsTheStoreOnceAndFollowsIt()
    {
        // All periods start enabled, so every switch has to show checked. A switch that ignored
        // the store and kept an unchecked default would fail in the loop below.
        for (TimeProgressPeriod period : EnumCases<TimeProgressPeriod>::all) {
            m_store->toggleProgress(period);
        }
        show("TimeProgressView.qml");
        QStringList names;
        for (const char* period : {"year", "quarter", "month", "week", "day"}) {
            auto* row = child(QStringLiteral("toggleRow_") + QLatin1String(period));
            QVERIFY2(row, period);
            names.append(row->property("name").toString());
            QVERIFY(ScreenView::find(row, QStringLiteral("switch"))->property("checked").toBool());
        }
        QCOMPARE(names, QStringList({"Year", "Quarter", "Month", "Week", "Day"}));

        auto* weekSwitch = ScreenView::find(child("toggleRow_week"), QStringLiteral("switch"));
        QSignalSpy spy(m_store.get(), &EventStore::enabledProgressPeriodsChanged);
        // The second click brings the week back, which shows that the switch follows the store in
        // both directions.
        click(weekSwitch);
        QCOMPARE(spy.count(), 1);
        QVERIFY(!m_store->enabledProgressPeriods().contains("week"));
        QVERIFY(!weekSwitch->property("checked").toBool());
        click(weekSwitch);
        QCOMPARE(spy.count(), 2);
        QVERIFY(weekSwitch->property("checked").toBool());

        // The custom row is inert.
        click(child("customProgressRow"));
        QCOMPARE(spy.count(), 2);
        QCOMPARE(m_store->screen(), Screen::list());
    }

    void theDetailShowsItsTextsAndRemoves()
    {
        m_store->toggleProgress(TimeProgressPeriod::month);
        m_store->toggleProgress(TimeProgressPeriod::day);
        // The view is given no period by the test; the store's current screen is what names the
        // month.
        m_store->navigate(Screen::progressDetail(TimeProgressPeriod::month), false);
        show("TimeProgressDetailView.qml");
        QCOMPARE(child("title")->property("text").toString(), QStringLiteral("2026 Month"));
        QCOMPARE(child("infoLine")->property("text").toString(),
                 QStringLiteral("Monthly · 5d/31d · passed"));
        QCOMPARE(child("percentage")->property("text").toString(), QStringLiteral("16.13%"));
        // The ring gets the unrounded fraction 5 / 31, while the text beside it is rounded to
        // 16.13%.
        QCOMPARE(child("ring")->property("progress").toDouble(), 5.0 / 31);

        click(child("removeButton"));
        QCOMPARE(m_store->enabledProgressPeriods(), QSet<QString>{"day"});
        QCOMPARE(m_store->screen(), Screen::list());
    }
};

// QQuickView needs a QGuiApplication, so the guiless main would not do here.
QTEST_MAIN(ProgressViewsTest)
#include "ProgressViewsTest.moc"
