/*
 * Checks the shell's start-up and how its panel is sized, shown and closed. Four tests build an
 * AppDelegate on the temporary home's settings, call applicationDidFinishLaunching and then
 * inspect the panel it hands out; the last one makes its own store and PanelWindow and needs no
 * delegate. Preferences are written before the delegate is built.
 */
#include "AppDelegate.h"

#include "AppContext.h"
#include "EventStore.h"
#include "PanelWindow.h"
#include "PopoverHost.h"
#include "StoreTestSupport.h"

#include <cmath>
#include <functional>
#include <memory>
#include <QApplication>
#include <QQuickItem>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(KestrumPlugin)

// The start-up sequence and the actions of the shell, on a desktop without a
// tray (the offscreen platform has none): the panel shows as a window.
class AppDelegateTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_home = std::make_unique<TempHome>(); }

    // Each delegate or store is local to its test, so it is gone before the settings it points to
    // are deleted here.
    void cleanup() { m_home.reset(); }

    void startUpWithoutATrayShowsTheWindow()
    {
        // The window mode expected below depends on there being no tray, so that is checked first.
        QVERIFY(!QSystemTrayIcon::isSystemTrayAvailable());
        AppDelegate delegate(&m_home->settings(), m_home->home());
        // Construction alone does not publish the shared instance; finishing the launch does.
        QCOMPARE(AppDelegate::shared(), nullptr);
        delegate.applicationDidFinishLaunching();
        QCOMPARE(AppDelegate::shared(), &delegate);
        PanelWindow* panel = delegate.popover();
        QCOMPARE(panel->mode(), PanelWindow::Mode::window);
        QCOMPARE(panel->title(), QStringLiteral("Kestrum"));
        QTRY_VERIFY(panel->isVisible());
        QCOMPARE(panel->width(), 340); // the height is the list's own
        QVERIFY(panel->rootView());
        QCOMPARE(panel->rootView()->width(), 340.0);
    }

    void thePreferenceGivesTheStartingSizeUnclamped()
    {
        // The preference is a JSON array of width and height. Both values differ from the usual
        // 340 by 440, so a match proves that they were read.
        m_home->settings().setValue(QStringLiteral("mainPopoverSize"), QByteArray("[320, 150]"));
        AppDelegate delegate(&m_home->settings(), m_home->home());
        delegate.applicationDidFinishLaunching();
        QCOMPARE(delegate.popover()->size(), QSize(320, 150));
        QCOMPARE(PopoverHost::instance()->contentHeight(), 150.0);
    }

    void viewsResizeThePanelThroughTheHost()
    {
        AppDelegate delegate(&m_home->settings(), m_home->home());
        delegate.applicationDidFinishLaunching();
        // Through the host the old height of 440 stays until the event loop runs, which
        // QTRY_COMPARE lets happen. The delegate's own call further down shows 600 at once.
        PopoverHost::instance()->animatePopoverHeight(387, false);
        QCOMPARE(delegate.popover()->height(), 440); // on the next turn
        QTRY_COMPARE(delegate.popover()->height(), 387);
        QCOMPARE(PopoverHost::instance()->contentHeight(), 387.0);
        delegate.animatePopoverHeight(600, true);
        QCOMPARE(delegate.popover()->height(), 600);
    }

    void openSettingsMovesToSettingsFromTheLeft()
    {
        AppDelegate delegate(&m_home->settings(), m_home->home());
        delegate.applicationDidFinishLaunching();
        delegate.openSettings();
        QCOMPARE(delegate.store()->screen().kind(), Screen::Kind::settings);
        QVERIFY(delegate.store()->navigatedFromLeft());
        QVERIFY(delegate.popover()->isVisible());
        // As tall as the settings' content.
        std::function<QQuickItem*(QQuickItem*)> find = [&](QQuickItem* item) -> QQuickItem* {
            if (item->objectName() == QLatin1String("screenLoader")) {
                return item;
            }
            for (QQuickItem* child : item->childItems()) {
                if (QQuickItem* found = find(child)) {
                    return found;
                }
            }
            return nullptr;
        };
        QQuickItem* loader = find(delegate.popover()->contentItem());
        QVERIFY(loader);
        // Gives 0 while the loader has no item, so the wait below goes on until the settings
        // screen is there.
        const auto wanted = [loader] {
            auto* screen = loader->property("item").value<QQuickItem*>();
            return screen ? screen->property("wantedHeight").toDouble() : 0.0;
        };
        QTRY_VERIFY(wanted() > 387);
        // The window's height is a whole number and the wanted one may not be, hence the pixel of
        // tolerance.
        QTRY_VERIFY(std::abs(delegate.popover()->height() - wanted()) <= 1);
    }

    void escapeClosesOnlyTheTransientPanel()
    {
        EventStore store(&m_home->settings(), m_home->home());
        AppContext::setStore(&store);
        // Runs on an early return from a failed check too. Locals are destroyed in reverse, so the
        // panel goes first, then the context lets go of the store, then the store itself.
        auto forget = qScopeGuard([] { AppContext::setStore(nullptr); });
        PanelWindow panel;
        QVERIFY(panel.loadContent());
        panel.setContentSize(QSize(340, 440));
        QSignalSpy closed(&panel, &PanelWindow::closed);
        panel.showBelow(QRect(600, 0, 22, 22));
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        QTest::keyClick(&panel, Qt::Key_Escape);
        QCOMPARE(closed.count(), 1);
        QVERIFY(!panel.isVisible());

        // The same panel, now in window mode, must stay visible on the key that closed it before.
        panel.setMode(PanelWindow::Mode::window);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        QTest::keyClick(&panel, Qt::Key_Escape);
        QVERIFY(panel.isVisible());
    }

private:
    std::unique_ptr<TempHome> m_home;
};

QTEST_MAIN(AppDelegateTest)
#include "AppDelegateTest.moc"
