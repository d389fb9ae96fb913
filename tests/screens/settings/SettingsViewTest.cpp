/*
 * Drives the settings screen with real clicks against a temporary home that is new for each test.
 * A test first writes the preferences it depends on, then calls show(), which builds the store
 * from them and opens the view on top. Results are read back from QML properties found by object
 * name, from the store, or from the login entry on disk.
 */
#include "AppContext.h"
#include "LoginItem.h"
#include "PanelDialogs.h"
#include "ScreenView.h"
#include "SettingsController.h"
#include "StoreTestSupport.h"

#include <cmath>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// A statically linked QML plugin is left out of the binary unless something refers to it; without
// this the module's types would not be found at run time.
Q_IMPORT_QML_PLUGIN(KestrumPlugin)

// The settings screen drawn offscreen and used with the mouse: what shows
// for which storage state, the launch-at-login switch writing its entry,
// and the status line's colours.
class SettingsViewTest : public QObject
{
    Q_OBJECT

private:
    // Declared in order of dependence: members are destroyed in reverse, so the view goes before
    // the store and the store before its home.
    std::unique_ptr<TempHome> m_home;
    std::unique_ptr<EventStore> m_store;
    std::unique_ptr<QQuickView> m_view;

    // Preferences must be in place before this call, as the store is made here. The view starts at
    // 340 by 387, a height the scrolling test relies on.
    void show()
    {
        m_store = m_home->makeStore();
        AppContext::setStore(m_store.get());
        const QString error =
            ScreenView::open(m_view, QStringLiteral("settings/SettingsView.qml"), {340, 387});
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }
    QQuickItem* child(const QString& name) const
    {
        return ScreenView::find(m_view->rootObject(), name);
    }
    SettingsController* controller() const
    {
        return m_view->rootObject()->property("controller").value<SettingsController*>();
    }
    void click(QQuickItem* item)
    {
        QVERIFY(item);
        ScreenView::click(m_view.get(), item);
    }

private slots:
    void init()
    {
        m_home = std::make_unique<TempHome>();
        // Code that follows XDG_CONFIG_HOME now writes inside the temporary home, which keeps the
        // launch-at-login test out of the user's own configuration.
        qputenv("XDG_CONFIG_HOME", m_home->path(QStringLiteral(".config")).toUtf8());
    }
    void cleanup()
    {
        // The order matters: the view goes while its store still exists, and the context drops its
        // pointer before the store is deleted. The runner is set through a static call, so it has
        // to be replaced or it would carry over into the next test.
        m_view.reset();
        AppContext::setStore(nullptr);
        m_store.reset();
        m_home.reset();
        PanelDialogs::setRunner({});
    }

    // The screen asks for the height of its content. Given less, the content
    // scrolls with a scroll bar in sight; given that height, all of it shows,
    // down to the quit button, and no bar.
    void sizedToItsContentScrollingBeyond()
    {
        show();
        const qreal wanted = m_view->rootObject()->property("wantedHeight").toReal();
        QVERIFY2(wanted > 387, qPrintable(QString::number(wanted)));
        QQuickItem* scroll = child(QStringLiteral("settingsScroll"));
        // Looked up again on each call, so the waiting checks below see the current item and
        // opacity.
        auto handle = [this] {
            return child(QStringLiteral("scrollBar"))->property("contentItem").value<QQuickItem*>();
        };
        QVERIFY(scroll->property("contentHeight").toReal() > scroll->height());
        QTRY_VERIFY(handle()->opacity() > 0.5);

        // Window heights are whole pixels, so a wanted height of 512.3 becomes 513; rounding down
        // would leave a fraction to scroll.
        m_view->resize(340, int(std::ceil(wanted)));
        QTRY_COMPARE(m_view->rootObject()->height(), std::ceil(wanted));
        QVERIFY(scroll->property("contentHeight").toReal() <= scroll->height() + 1);
        QTRY_COMPARE(handle()->opacity(), 0.0);
        QQuickItem* quit = child(QStringLiteral("quitButton"));
        // The button's bottom edge, mapped into the scroll area's coordinates, must not lie below
        // its end.
        QVERIFY(quit->mapToItem(scroll, QPointF(0, quit->height())).y() <= scroll->height());
    }

    void withoutASyncFolder()
    {
        show();
        QVERIFY(child("syncFolderNote")->isVisible());
        QVERIFY(!child("storagePicker")->isEnabled());
        QVERIFY(!child("syncFolderPath")->isVisible());
        QVERIFY(!child("statusLine")->isVisible());
        QStringList titles;
        for (QQuickItem* item : m_view->rootObject()->findChildren<QQuickItem*>()) {
            // The engine may append a generated suffix to a QML type's class name, so only the
            // beginning is compared.
            if (QString(item->metaObject()->className()).startsWith("SectionHeader")) {
                titles.append(item->property("title").toString());
            }
        }
        QCOMPARE(titles, QStringList({"GENERAL", "DATA", "ABOUT"}));
    }

    void withASyncFolderInUse()
    {
        m_home->chooseSyncFolder();
        m_home->makeSyncFolder();
        m_home->settings().setValue("storageMethod", "iCloud");
        show();
        QVERIFY(!child("syncFolderNote")->isVisible());
        QVERIFY(child("storagePicker")->isEnabled());
        QCOMPARE(child("storagePicker")->property("currentIndex").toInt(), 1);
        QCOMPARE(child("syncFolderPath")->property("text").toString(), m_home->syncFolder());

        click(child("segment0"));
        QCOMPARE(m_store->storageMethod(), StorageMethod::local);
        auto* status = child("statusLine");
        QVERIFY(status->isVisible());
        QCOMPARE(status->property("text").toString(),
                 QStringLiteral("Now storing events on this computer"));
        const QColor green = status->property("color").value<QColor>();
        QVERIFY(green.green() > green.red());

        // The runner answers in place of a file dialog. No file exists at that path, so the import
        // fails and the status line, already showing green, must turn red.
        PanelDialogs::answerWith(
            [](const PanelDialogs::Request&) { return QStringLiteral("/nonexistent/x.json"); });
        click(child("importRow"));
        const QColor red = status->property("color").value<QColor>();
        QVERIFY(red.red() > red.green());
    }

    void theLaunchAtLoginSwitch()
    {
        show();
        auto* toggle = child("launchAtLoginSwitch");
        QVERIFY(!toggle->property("checked").toBool());
        const LoginItem item = LoginItem::forThisApp();
        click(toggle);
        QVERIFY(toggle->property("checked").toBool());
        QVERIFY(item.isEnabled());
        click(toggle);
        QVERIFY(!toggle->property("checked").toBool());
        // Switching off has to remove the entry file itself, not just mark it as disabled.
        QVERIFY(!QFileInfo::exists(item.entryPath()));
    }
};

QTEST_MAIN(SettingsViewTest)
#include "SettingsViewTest.moc"
