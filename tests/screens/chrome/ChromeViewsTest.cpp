/*
 * Builds QML in a 340 x 440 window, either a short snippet or the whole ContentView, then clicks,
 * types or navigates the store and checks positions, texts, the store's screen and the heights
 * asked of PopoverHost. init makes a new home, store, engine and window for each test and
 * publishes the store through AppContext. load and loadContentView both end in attach, which
 * leaves the root item in m_item; child, click and shownScreen work on that item, so a test has to
 * load something first.
 */
#include "AppContext.h"
#include "EventStore.h"
#include "PopoverHost.h"
#include "StoreTestSupport.h"
#include "Strings.h"

#include <memory>
#include <QAccessible>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QtQml/qqmlextensionplugin.h>

// A statically linked QML plugin is kept by the linker only if something refers to it; without
// this, import Kestrum finds no module.
Q_IMPORT_QML_PLUGIN(KestrumPlugin)

// The shared chrome and the root view, driven as a user would in an
// offscreen window.
class ChromeViewsTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Undoes the "1" that reducedMotionShowsTheNewScreenInPlace leaves in the process
        // environment; the slide tests expect to catch the loader at 400 or -400.
        qputenv("KESTRUM_REDUCE_MOTION", "");
        m_home = std::make_unique<TempHome>();
        m_store = m_home->makeStore();
        m_event =
            makeEvent(QStringLiteral("Launch"), QDateTime(QDate(2030, 5, 1), QTime(0, 0), Qt::UTC));
        m_store->setEvents({m_event});
        // AppContext gets a bare pointer while m_store keeps ownership, so cleanup takes the
        // pointer back before it destroys the store.
        AppContext::setStore(m_store.get());
        m_heights.clear();
        // Records each height asked for, in order, so tests can check both the values and that no
        // further request came. The handler captures this test object, and cleanup replaces it
        // with an empty one.
        PopoverHost::instance()->setHandler(
            [this](double height, bool) { m_heights.append(height); });
        m_engine = std::make_unique<QQmlEngine>();
        m_engine->addImportPath(QStringLiteral("qrc:/"));
        m_window = std::make_unique<QQuickWindow>();
        m_window->resize(340, 440);
    }

    void cleanup()
    {
        // setParentItem in attach gives the item a visual parent but no owner, so it is deleted by
        // hand, and before the engine its bindings run in. A test that loaded nothing deletes a
        // null pointer, which does nothing.
        delete m_item;
        m_item = nullptr;
        m_window.reset();
        m_engine.reset();
        PopoverHost::instance()->setHandler({});
        // The host is a single instance shared by all tests, so the shown state that
        // openingGivesTheListTheKeyboard sets would carry over to the next one.
        PopoverHost::instance()->setPanelShown(false);
        AppContext::setStore(nullptr);
        m_store.reset();
        m_home.reset();
    }

    void headerTitleIsCentredWhateverSitsAtTheEnds_data()
    {
        // The width of an item placed at the header's right end. A title centred in the space left
        // over would move as this grows from 0 to 140.
        QTest::addColumn<int>("trailingWidth");
        QTest::addRow("nothing") << 0;
        QTest::addRow("narrow") << 24;
        QTest::addRow("wide") << 140;
    }

    void headerTitleIsCentredWhateverSitsAtTheEnds()
    {
        QFETCH(int, trailingWidth);
        load(QStringLiteral("import QtQuick\nimport Kestrum\n"
                            "ScreenHeader { width: 340; title: 'A title'\n"
                            "  Rectangle { width: %1; height: 12 } }")
                 .arg(trailingWidth));
        auto* title = child(QStringLiteral("headerTitle"));
        auto* back = child(QStringLiteral("backButton"));
        // The middle of the title in the root item's coordinates. The header is 340 wide, so the
        // target is 170 and anything from 169.5 to 170.5 passes.
        const QPointF centre = title->mapToItem(m_item, QPointF(title->width() / 2, 0));
        // Centred to the pixel grid (the title snaps to whole pixels).
        QVERIFY2(qAbs(centre.x() - m_item->width() / 2) <= 0.5,
                 qPrintable(QString::number(centre.x())));
        // A back button without width would leave the left end empty and make the centring prove
        // less.
        QVERIFY(back->width() > 0);
    }

    void headerBackButtonSignalsBack()
    {
        load(QStringLiteral("import QtQuick\nimport Kestrum\nScreenHeader { width: 340 }"));
        // The signal is declared in QML and has no C++ member to point to, so the spy finds it by
        // its signature string.
        QSignalSpy back(m_item, SIGNAL(back()));
        click(child(QStringLiteral("backButton")));
        QCOMPARE(back.count(), 1);
    }

    void searchBarClearButtonFollowsTheText()
    {
        load(QStringLiteral("import QtQuick\nimport Kestrum\nSearchBar { width: 308 }"));
        auto* clear = child(QStringLiteral("clearButton"));
        QVERIFY(!clear->isVisible());
        // The text is set through the property, not typed, so the button has to follow the
        // property itself.
        m_item->setProperty("text", QStringLiteral("a"));
        QVERIFY(clear->isVisible());
        click(clear);
        QCOMPARE(m_item->property("text").toString(), QString());
        QVERIFY(!clear->isVisible());
    }

    // What assistive technology reads: the header's title as a named heading,
    // the clear button by a text from the strings table.
    void headerAndClearButtonHaveNames()
    {
        load(QStringLiteral("import QtQuick\nimport Kestrum\n"
                            "Column { ScreenHeader { width: 340; title: 'Settings' }\n"
                            "  SearchBar { width: 308; text: 'a' } }"));
        QAccessibleInterface* title =
            QAccessible::queryAccessibleInterface(child(QStringLiteral("headerTitle")));
        QVERIFY(title);
        QCOMPARE(title->role(), QAccessible::Heading);
        QCOMPARE(title->text(QAccessible::Name), QStringLiteral("Settings"));
        QAccessibleInterface* clear =
            QAccessible::queryAccessibleInterface(child(QStringLiteral("clearButton")));
        QVERIFY(clear);
        QCOMPARE(clear->text(QAccessible::Name), Strings::text("clear"));
        QVERIFY(clear->text(QAccessible::Name) != QStringLiteral("clear")); // not the bare key
    }

    // Opening the panel puts the keyboard in the list: typed text reaches the
    // search field and the arrow keys move the highlight, with no click first.
    void openingGivesTheListTheKeyboard()
    {
        QList<Event> list;
        for (const char* name : {"Dentist", "Launch", "Laundry", "Trip"}) {
            list.append(makeEvent(QString::fromLatin1(name),
                                  QDateTime(QDate(2030, 5, 1), QTime(0, 0), Qt::UTC)));
        }
        m_store->setEvents(list);
        loadContentView();
        // An item gets active focus, and with it key events, only in an active window.
        m_window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        // This call alone has to move the focus; the test sends no click before it.
        PopoverHost::instance()->setPanelShown(true);
        QTRY_VERIFY(m_window->activeFocusItem());
        QCOMPARE(m_window->activeFocusItem()->objectName(), QStringLiteral("eventList"));
        // One press has to land on the first row, index 0, not on the second.
        QTest::keyClick(m_window.get(), Qt::Key_Down);
        QCOMPARE(m_window->activeFocusItem()->property("currentIndex").toInt(), 0);
        // The keys go to the window while the list holds the focus, so the text arrives in
        // searchText only if the list screen passes typing on.
        for (char key : {'l', 'a', 'u', 'n'}) {
            QTest::keyClick(m_window.get(), key);
        }
        auto* listScreen =
            qvariant_cast<QQuickItem*>(child(QStringLiteral("screenLoader"))->property("item"));
        QCOMPARE(listScreen->property("searchText").toString(), QStringLiteral("laun"));
    }

    void emptyStateOpensTheFormForANewDateFromTheRight()
    {
        load(QStringLiteral("import QtQuick\nimport Kestrum\n"
                            "EmptyStateView { width: 340; height: 300 }"));
        // The button acts on the store that AppContext holds, so the outcome is read from the
        // store and not from the view.
        click(child(QStringLiteral("addEventButton")));
        QCOMPARE(m_store->screen(), Screen::form(FormMode::makeNew(EventType::date)));
        QVERIFY(!m_store->navigatedFromLeft());
    }

    void openingAnEventSlidesItInFromTheRightAndAsksForItsHeight()
    {
        loadContentView();
        auto* loader = child(QStringLiteral("screenLoader"));
        m_store->navigate(Screen::detail(m_event), false);
        // Checked before the event loop runs again, so the slide is still at its starting point,
        // 400 to the right; the last check then waits for it to reach 0.
        QCOMPARE(loader->x(), 400.0);
        QCOMPARE(m_heights, QList<double>{230});
        QTRY_COMPARE_WITH_TIMEOUT(loader->x(), 0.0, 5000);
    }

    void goingBackSlidesInFromTheLeftAndLeavesTheHeightToTheList()
    {
        loadContentView();
        auto* loader = child(QStringLiteral("screenLoader"));
        m_store->navigate(Screen::detail(m_event), false);
        // Goes back at once, while the first slide is still at its start; the new slide must begin
        // at -400 and not carry on from 400.
        m_store->navigateBack();
        QCOMPARE(loader->x(), -400.0);
        // The list asks for its own height; the root view adds none of the
        // fixed screen heights.
        QCOMPARE(m_heights.value(0), 230.0);
        for (double height : m_heights.mid(1)) {
            QVERIFY(!QList<double>({230, 340, 280, 300, 387, 343}).contains(height));
        }
    }

    void theSameScreenAgainNeitherSlidesNorResizes()
    {
        loadContentView();
        auto* loader = child(QStringLiteral("screenLoader"));
        m_store->navigate(Screen::settings(), true);
        // The first slide has to be over, or the later check for 0 could not tell a new slide from
        // the old one.
        QTRY_COMPARE_WITH_TIMEOUT(loader->x(), 0.0, 5000);
        // The settings ask for the height of their content.
        QTRY_VERIFY(!m_heights.isEmpty());
        const QList<double> asked = m_heights;
        QCOMPARE(asked.last(), shownScreen()->property("wantedHeight").toDouble());
        // 387 is the largest of the fixed heights listed in the test above, so this height can't
        // be one of them.
        QVERIFY(asked.last() > 387);
        // Same screen, other direction: a slide would put the loader at 400 straight away.
        m_store->navigate(Screen::settings(), false);
        QCOMPARE(loader->x(), 0.0);
        // Gives a request that was put off to the event loop time to reach m_heights before the
        // lists are compared.
        QTest::qWait(20);
        QCOMPARE(m_heights, asked);
    }

    void aDetailWhoseEventIsGoneMovesToTheListFromTheRight()
    {
        loadContentView();
        m_store->navigate(Screen::detail(m_event), false);
        m_store->setEvents({});
        QTRY_COMPARE(m_store->screen().kind(), Screen::Kind::list);
        QVERIFY(!m_store->navigatedFromLeft());
    }

    void progressEditIsEmptyAndAsksFor300()
    {
        loadContentView();
        m_store->navigate(Screen::progressEdit(TimeProgressPeriod::day), false);
        auto* loader = child(QStringLiteral("screenLoader"));
        auto* shown = qvariant_cast<QQuickItem*>(loader->property("item"));
        QVERIFY(shown);
        QVERIFY(shown->childItems().isEmpty());
        QCOMPARE(m_heights, QList<double>{300});
    }

    void searchTextSurvivesOtherScreens()
    {
        loadContentView();
        auto* loader = child(QStringLiteral("screenLoader"));
        // Reads the loader's item anew on each call, because navigating can replace the list and
        // leave a stored pointer dangling.
        auto listView = [loader] { return qvariant_cast<QQuickItem*>(loader->property("item")); };
        listView()->setProperty("searchText", QStringLiteral("lau"));
        // The root view holds a copy of the text, which is where a list shown later can get it
        // back from.
        QCOMPARE(m_item->property("searchText").toString(), QStringLiteral("lau"));
        m_store->navigate(Screen::detail(m_event), false);
        m_store->navigateBack();
        QCOMPARE(m_store->screen().kind(), Screen::Kind::list);
        QCOMPARE(listView()->property("searchText").toString(), QStringLiteral("lau"));
    }

    void reducedMotionShowsTheNewScreenInPlace()
    {
        qputenv("KESTRUM_REDUCE_MOTION", "1");
        loadContentView();
        m_store->navigate(Screen::settings(), true);
        // Compared without waiting: with motion on, the loader would be at -400 here, since the
        // navigation comes from the left.
        QCOMPARE(child(QStringLiteral("screenLoader"))->x(), 0.0);
        QTRY_VERIFY(!m_heights.isEmpty());
        QCOMPARE(m_heights.last(), shownScreen()->property("wantedHeight").toDouble());
    }

private:
    void load(const QString& qml)
    {
        QQmlComponent component(m_engine.get());
        // The component is compiled from the string; the URL serves as its name in error messages
        // and as the base for relative paths.
        component.setData(qml.toUtf8(), QUrl(QStringLiteral("qrc:/test/View.qml")));
        attach(component);
    }

    void loadContentView()
    {
        QQmlComponent component(m_engine.get(),
                                QUrl(QStringLiteral("qrc:/Kestrum/chrome/ContentView.qml")));
        attach(component);
        m_heights.clear(); // the list's own request on appearing is not the root view's
    }

    void attach(QQmlComponent& component)
    {
        // create returns null when the QML has errors, and the component's error text then becomes
        // the failure message.
        QObject* object = component.create();
        QVERIFY2(object, qPrintable(component.errorString()));
        m_item = qobject_cast<QQuickItem*>(object);
        QVERIFY(m_item);
        m_item->setParentItem(m_window->contentItem());
        // A snippet such as SearchBar { width: 308 } sets no height; without one, its centre would
        // not be a proper place to click.
        if (m_item->height() <= 0) {
            m_item->setHeight(m_item->implicitHeight());
        }
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    QQuickItem* shownScreen()
    {
        return qvariant_cast<QQuickItem*>(child(QStringLiteral("screenLoader"))->property("item"));
    }

    // Searches the QObject children of the root item at any depth, not the root itself. A missing
    // name aborts the whole run through qFatal, so callers use the result without checking for
    // null.
    QQuickItem* child(const QString& name)
    {
        auto* found = m_item->findChild<QQuickItem*>(name);
        if (!found) {
            qFatal("no item named %s", qPrintable(name));
        }
        return found;
    }

    void click(QQuickItem* item)
    {
        // The root item's scene coordinates are the window's, so the mapped centre can be passed
        // to mouseClick as it is.
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, centre.toPoint());
    }

    std::unique_ptr<TempHome> m_home;
    std::unique_ptr<EventStore> m_store;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    // Owned by the test and deleted in cleanup; null until attach has run.
    QQuickItem* m_item = nullptr;
    Event m_event;
    QList<double> m_heights;
};

// Runs each private slot as a test, with init before and cleanup after every data row, so rows
// share no store or window.
QTEST_MAIN(ChromeViewsTest)
#include "ChromeViewsTest.moc"
