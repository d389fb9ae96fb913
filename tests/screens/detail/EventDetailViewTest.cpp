/*
 * Loads the detail view's QML into a real window and checks it from outside, through item
 * properties, the accessibility interface and mouse clicks. The view gets its store through
 * AppContext, so init fills the store, navigates to the event and sets the context before it opens
 * the view. Clicks are then judged by the store's screen and events.
 */
#include "AppContext.h"
#include "EventStore.h"
#include "PopoverHost.h"
#include "ScreenView.h"
#include "StoreTestSupport.h"

#include <memory>
#include <QAccessible>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// Brings the statically linked QML module into this executable, so that the engine can find its
// types.
Q_IMPORT_QML_PLUGIN(KestrumPlugin)

// The detail screen rendered offscreen: what it shows, what a screen reader
// hears from the badge, and its buttons pressed with the mouse.
class EventDetailViewTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TempHome> m_home;
    std::unique_ptr<EventStore> m_store;
    std::unique_ptr<QQuickView> m_view;
    Event m_event;

    // Looks an item up by its objectName. A missing one gives a warning with the name and a null
    // pointer, so a typo can be found in the test's output.
    QQuickItem* child(const char* name) const
    {
        auto* item = m_view->rootObject()->findChild<QQuickItem*>(QLatin1String(name));
        if (!item) {
            qWarning("no item named %s", name);
        }
        return item;
    }
    void click(const char* name) const
    {
        QQuickItem* item = child(name);
        // A failed check leaves this helper but not the test that called it.
        QVERIFY(item);
        ScreenView::click(m_view.get(), item);
    }

private slots:
    void init()
    {
        Clock::setNow(QDateTime(QDate(2026, 3, 5), QTime(12, 0), Qt::UTC));
        m_home = std::make_unique<TempHome>();
        m_store = m_home->makeStore();
        m_event = dateEvent(QStringLiteral("Launch"), utc(2026, 3, 5, 18));
        m_event.icon = QStringLiteral("🚀");
        m_store->setEvents({m_event});
        m_store->navigate(Screen::detail(m_event), false);
        // Has to be set before the view opens, because the QML is given no store of its own.
        AppContext::setStore(m_store.get());
        const QString error =
            ScreenView::open(m_view, QStringLiteral("detail/EventDetailView.qml"), {340, 230});
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }
    void cleanup()
    {
        // The order matters: the view goes while its store still exists, and the context lets go
        // of the store before it is destroyed.
        m_view.reset();
        AppContext::setStore(nullptr);
        m_store.reset();
        m_home.reset();
        Clock::resetNow();
    }

    void showsTheEventAndItsBadge()
    {
        QCOMPARE(child("headerTitle")->property("text").toString(), QStringLiteral("Details"));
        QCOMPARE(child("detailName")->property("text").toString(), QStringLiteral("Launch"));
        QCOMPARE(child("detailDate")->property("text").toString(), QStringLiteral("Mar 5, 2026"));
        QCOMPARE(child("badgeText")->property("text").toString(), QStringLiteral("Today"));

        // The badge is read out as one element: its label, then the text.
        QQuickItem* badge = child("badge");
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(badge);
        QVERIFY(accessible);
        QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Days remaining"));
        QCOMPARE(accessible->text(QAccessible::Description), QStringLiteral("Today"));

        // The badge sits at the bottom, 16 above the edge, below the name.
        const QRectF box = badge->mapRectToScene(badge->boundingRect());
        // The window is 230 high, so the badge ends at 214.
        QCOMPARE(box.bottom(), 230.0 - 16);
        QVERIFY(box.top() > child("detailDate")
                                ->mapRectToScene(QRectF(0, 0, 1, child("detailDate")->height()))
                                .bottom());
    }

    void buttonsEditAndDuplicate()
    {
        click("editButton");
        QCOMPARE(m_store->screen(), Screen::form(FormMode::makeEdit(m_event)));
        // Returns to the detail screen, so that duplicating starts from there and not from the
        // form.
        m_store->navigateBack();
        click("duplicateButton");
        QCOMPARE(m_store->screen(), Screen::list());
        QCOMPARE(m_store->events().size(), 2);
    }
};

// A QQuickView needs a full GUI application.
QTEST_MAIN(EventDetailViewTest)
#include "EventDetailViewTest.moc"
