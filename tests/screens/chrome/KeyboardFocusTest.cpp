/*
 * Drives the whole ContentView by key presses alone and checks where the focus goes, what it is
 * called and whether its ring is drawn. Each test goes through show, which loads the view into an
 * active window, marks the panel as shown and navigates to the wanted screen; only then do keys
 * have a target. focusName turns the focused item into the name that the tables list, and
 * verifyOneRingAtTheFocus checks the ring around it. Results of an action are read from the store
 * that init publishes through AppContext.
 */
#include "AppContext.h"
#include "EventEnums.h"
#include "EventStore.h"
#include "PopoverHost.h"
#include "StoreTestSupport.h"
#include "Strings.h"

#include <functional>
#include <memory>
#include <QAccessible>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// Refers to the static plugin so that the linker keeps the module ContentView.qml belongs to.
Q_IMPORT_QML_PLUGIN(KestrumPlugin)

namespace {

// Looks the expected names up by key, so the tables compare against the strings table and need no
// edit when a text is reworded.
QString text(const char* key)
{
    return Strings::text(key);
}

// Midnight UTC in the fixed year 2030, so the dates depend neither on the clock nor on the local
// time zone.
QDateTime day(int month, int dayOfMonth)
{
    return QDateTime(QDate(2030, month, dayOfMonth), QTime(0, 0), Qt::UTC);
}

// The screens of the panel by name, for the data tables.
Screen screenNamed(const QString& name, const Event& event)
{
    if (name == QLatin1String("detail")) {
        return Screen::detail(event);
    }
    if (name == QLatin1String("newForm")) {
        return Screen::form(FormMode::makeNew(EventType::date));
    }
    if (name == QLatin1String("editForm")) {
        return Screen::form(FormMode::makeEdit(event));
    }
    if (name == QLatin1String("timeProgress")) {
        return Screen::timeProgress();
    }
    if (name == QLatin1String("progressDetail")) {
        return Screen::progressDetail(TimeProgressPeriod::month);
    }
    if (name == QLatin1String("settings")) {
        return Screen::settings();
    }
    // Any name not handled above ends here, so a misspelt screen in a data table tests the list
    // instead of failing.
    return Screen::list();
}

} // namespace

// Keyboard-only use of the whole panel in an offscreen window: Tab and
// Shift+Tab visit every control of a screen in reading order, each stop
// shows exactly one focus ring and only when the keyboard brought the focus,
// Space and Enter act, and Escape goes back one screen.
class KeyboardFocusTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Without slides a new screen is in place at once, and the geometry checks don't meet it
        // half way.
        qputenv("KESTRUM_REDUCE_MOTION", "1");
        m_home = std::make_unique<TempHome>();
        m_store = m_home->makeStore();
        QList<Event> events;
        // Gives Alpha to Delta the first of March to June. Names, dates and storage order all
        // agree, so Alpha comes first under each of them.
        int month = 3;
        for (const char* name : {"Alpha", "Bravo", "Charlie", "Delta"}) {
            events.append(makeEvent(QString::fromLatin1(name), day(month++, 1)));
        }
        m_store->setEvents(events);
        // Alpha, the first row, is the event that the row tests expect to open.
        m_event = events.first();
        AppContext::setStore(m_store.get());
        // The panel takes the height each screen asks for, as in the app.
        PopoverHost::instance()->setHandler([this](double height, bool) {
            // The view can ask for a height while it is still being created, before show has set
            // m_item, and again after cleanup has cleared it.
            if (m_item) {
                m_item->setHeight(height);
            }
        });
        m_engine = std::make_unique<QQmlEngine>();
        m_engine->addImportPath(QStringLiteral("qrc:/"));
        m_window = std::make_unique<QQuickWindow>();
        m_window->resize(340, 440);
    }

    void cleanup()
    {
        // Nothing else owns the item, and it has to go while the engine its bindings use is still
        // there.
        delete m_item;
        m_item = nullptr;
        m_window.reset();
        m_engine.reset();
        PopoverHost::instance()->setHandler({});
        // The host is shared by all tests; the next show has to start from a hidden panel for its
        // own call to be a change.
        PopoverHost::instance()->setPanelShown(false);
        AppContext::setStore(nullptr);
        m_store.reset();
        m_home.reset();
    }

    // Stops are accessible names in the order Tab should reach them, as focusName returns them. A
    // list row carries the prefix "row ", and only the current row counts as a stop, so four
    // events add one entry.
    void tabVisitsEveryControlInReadingOrder_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<bool>("empty");
        QTest::addColumn<QStringList>("stops");
        const QStringList toolbar{text("settings"), text("sort"), text("add_event")};
        QTest::addRow("list") << "list" << false
                              << (toolbar +
                                  QStringList{text("search"), QStringLiteral("row Alpha")});
        // With no events, the search field and the rows drop out of the round and the button of
        // the empty state takes their place.
        QTest::addRow("empty list")
            << "list" << true << (toolbar + QStringList{text("add_event_button")});
        QTest::addRow("detail") << "detail" << false
                                << QStringList{text("back"), text("clone"), text("edit")};
        // A new event's save button is off until it has a name, and off
        // buttons take no focus.
        QTest::addRow("new form") << "newForm" << false
                                  << QStringList{
                                         text("back"),          text("choose_image"),
                                         text("fetch_favicon"), text("text_icon_placeholder"),
                                         text("type_name"),     text("date"),
                                         text("unit"),          text("repeat"),
                                         text("reminder")};
        QTest::addRow("edit form")
            << "editForm" << false
            << QStringList{
                   text("back"),         text("delete"),        text("save"),
                   text("choose_image"), text("fetch_favicon"), text("text_icon_placeholder"),
                   text("type_name"),    text("date"),          text("unit"),
                   text("repeat"),       text("reminder")};
        QStringList periods{text("back")};
        // Takes one stop from each period, so a period added to the enum is expected here without
        // an edit.
        for (TimeProgressPeriod period : EnumCases<TimeProgressPeriod>::all) {
            periods.append(displayName(period));
        }
        QTest::addRow("time progress") << "timeProgress" << false << periods;
        QTest::addRow("progress detail")
            << "progressDetail" << false << QStringList{text("back"), text("remove")};
        // The storage picker is off while no sync folder is chosen.
        QTest::addRow("settings") << "settings" << false
                                  << QStringList{text("back"),        text("launch_at_login"),
                                                 text("remind_at"),   text("choose_sync_folder"),
                                                 text("export_json"), text("export_calendar"),
                                                 text("import_json"), text("quit_app")};
    }

    void tabVisitsEveryControlInReadingOrder()
    {
        QFETCH(QString, screen);
        QFETCH(bool, empty);
        QFETCH(QStringList, stops);
        // Done before show, so that the screen comes up empty and doesn't have to change under the
        // focus.
        if (empty) {
            m_store->setEvents({});
        }
        show(screenNamed(screen, m_event));

        // Wherever the focus starts, Tab goes round the stops in order, each
        // named for assistive technology and marked by one ring.
        QStringList forward;
        // Two rounds are sure to hold one complete round from the first stop on. With 5 stops
        // there are 10 presses; the first stop turns up at index 4 at the latest, and indexes 4 to
        // 8 are then a full round.
        for (qsizetype i = 0; i < stops.size() * 2; ++i) {
            QTest::keyClick(m_window.get(), Qt::Key_Tab);
            forward.append(focusName());
            verifyOneRingAtTheFocus();
        }
        const qsizetype start = forward.indexOf(stops.first());
        QVERIFY2(start >= 0, qPrintable(forward.join(QStringLiteral(" | "))));
        QCOMPARE(forward.mid(start, stops.size()), stops);

        QStringList backward;
        for (qsizetype i = 0; i < stops.size(); ++i) {
            // Qt reports Shift+Tab as its own key, Backtab, with the Shift modifier still set.
            QTest::keyClick(m_window.get(), Qt::Key_Backtab, Qt::ShiftModifier);
            // Prepending turns the backward walk into reading order again.
            backward.prepend(focusName());
        }
        // Shift+Tab walks the same ring of stops the other way.
        QCOMPARE(QSet<QString>(backward.begin(), backward.end()),
                 QSet<QString>(stops.begin(), stops.end()));
        // The walk can begin anywhere, so the list is rotated to start at the first stop. Visiting
        // B, A, C backwards gives C, A, B; the first stop is at 1, and A, B followed by C is the
        // expected order. The set comparison above has already shown that the first stop is
        // present.
        const qsizetype back = backward.indexOf(stops.first());
        QCOMPARE(backward.mid(back) + backward.mid(0, back), stops);
    }

    // Focus the app gives (opening the panel, a new event's name field) or
    // that typing moves draws no ring; the keyboard's own moves do.
    void ringOnlyForKeyboardFocus_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<bool>("empty");
        // An object name, unlike the accessible names in the Tab table: the list has the focus
        // here before any row is current.
        QTest::addColumn<QString>("startsAt");
        QTest::addColumn<int>("key");
        QTest::addRow("list") << "list" << false << "eventList" << int(Qt::Key_Down);
        QTest::addRow("empty list") << "list" << true << "addEventButton" << int(Qt::Key_Tab);
        QTest::addRow("new form") << "newForm" << false << "nameField" << int(Qt::Key_Tab);
    }

    void ringOnlyForKeyboardFocus()
    {
        QFETCH(QString, screen);
        QFETCH(bool, empty);
        QFETCH(QString, startsAt);
        QFETCH(int, key);
        if (empty) {
            m_store->setEvents({});
        }
        show(screenNamed(screen, m_event));
        // Focus may arrive only after the event loop has run; the pointer has to be set before the
        // next line reads a name from it.
        QTRY_VERIFY(m_window->activeFocusItem());
        QTRY_COMPARE(m_window->activeFocusItem()->objectName(), startsAt);
        // The focus is already in place here, so a ring would mean that it is drawn for focus the
        // user didn't move.
        QCOMPARE(visibleRings().size(), 0);
        // Arrow keys in the list, or Tab, bring the ring.
        QTest::keyClick(m_window.get(), Qt::Key(key));
        verifyOneRingAtTheFocus();
    }

    // tabs counts the Tab presses between the screen's first focus and the control. For the list,
    // 0 means that the row is reached by the Down key instead.
    void spaceAndEnterAct_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<int>("tabs");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("expected");
        const int detail = int(Screen::Kind::detail);
        // The rows use both Key_Return, the main key, and Key_Enter, the one on the number pad, as
        // Qt tells the two apart.
        QTest::addRow("a row by Enter") << "list" << 0 << int(Qt::Key_Return) << detail;
        QTest::addRow("a row by Space") << "list" << 0 << int(Qt::Key_Space) << detail;
        // A screen comes in with its first control focused.
        QTest::addRow("back by Space")
            << "detail" << 0 << int(Qt::Key_Space) << int(Screen::Kind::list);
        // The detail screen starts on back; two Tabs pass clone and arrive at edit.
        QTest::addRow("edit by Enter")
            << "detail" << 2 << int(Qt::Key_Enter) << int(Screen::Kind::form);
        // The list starts with the focus in the rows, the last stop, so one Tab wraps round to
        // settings, the first.
        QTest::addRow("settings by Enter")
            << "list" << 1 << int(Qt::Key_Return) << int(Screen::Kind::settings);
    }

    void spaceAndEnterAct()
    {
        QFETCH(QString, screen);
        QFETCH(int, tabs);
        QFETCH(int, key);
        QFETCH(int, expected);
        show(screenNamed(screen, m_event));
        if (tabs == 0 && screen == u"list") {
            QTest::keyClick(m_window.get(), Qt::Key_Down); // the first row
        }
        for (int i = 0; i < tabs; ++i) {
            QTest::keyClick(m_window.get(), Qt::Key_Tab);
        }
        QTest::keyClick(m_window.get(), Qt::Key(key));
        QCOMPARE(int(m_store->screen().kind()), expected);
        // The kind alone would also accept another event's detail; the whole screen has to match
        // Alpha's.
        if (expected == int(Screen::Kind::detail)) {
            QCOMPARE(m_store->screen(), Screen::detail(m_event));
        }
    }

    // The Menu key and Shift+F10 open the current row's menu, whose first
    // item the keyboard then reaches; Escape closes it again.
    void menuKeyOpensTheRowMenu_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addRow("Menu") << int(Qt::Key_Menu) << int(Qt::NoModifier);
        QTest::addRow("Shift+F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier);
    }

    void menuKeyOpensTheRowMenu()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        show(Screen::list());
        // The menu belongs to the current row, so a row has to be made current first.
        QTest::keyClick(m_window.get(), Qt::Key_Down); // the first row
        QTest::keyClick(m_window.get(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        auto* loader = m_item->findChild<QObject*>(QStringLiteral("rowMenus"));
        QVERIFY(loader);
        // The menus sit behind a loader whose item may appear only after the key press, hence the
        // wait before anything is read from it.
        QTRY_VERIFY(loader->property("item").value<QObject*>());
        auto* menu =
            loader->property("item").value<QObject*>()->property("eventMenu").value<QObject*>();
        QVERIFY(menu);
        // Keys sent before the menu is open could still go to the list behind it.
        QTRY_VERIFY(menu->property("opened").toBool());
        // Only the end is compared, so the item's id may have something in front of the event's
        // own id.
        QVERIFY(menu->property("itemId").toString().endsWith(m_event.idText()));
        // The first press only highlights the first item; Return then triggers it, and the form it
        // opens shows which item that was.
        QTest::keyClick(m_window.get(), Qt::Key_Down);
        QTest::keyClick(m_window.get(), Qt::Key_Return); // edit
        QCOMPARE(m_store->screen().kind(), Screen::Kind::form);
    }

    void spaceFlipsASwitch()
    {
        show(Screen::timeProgress());
        // The period has to be off at first, or Space would turn it off and the next check would
        // fail for the wrong reason.
        QVERIFY(!m_store->enabledProgressPeriods().contains(QStringLiteral("year")));
        // The screen comes in on back.
        QTest::keyClick(m_window.get(), Qt::Key_Tab); // this year's switch
        QTest::keyClick(m_window.get(), Qt::Key_Space);
        QVERIFY(m_store->enabledProgressPeriods().contains(QStringLiteral("year")));
        // Return has to flip the same switch back, which shows that both keys act and that the
        // focus stayed on it.
        QTest::keyClick(m_window.get(), Qt::Key_Return);
        QVERIFY(!m_store->enabledProgressPeriods().contains(QStringLiteral("year")));
    }

    void escapeGoesBackOneScreen_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<int>("expected");
        const int list = int(Screen::Kind::list);
        QTest::addRow("detail") << "detail" << list;
        QTest::addRow("new form") << "newForm" << list;
        // The form goes back to the event's detail although show opened it straight from the list,
        // so the target depends on the form and not on the screen before it.
        QTest::addRow("edit form") << "editForm" << int(Screen::Kind::detail);
        QTest::addRow("time progress") << "timeProgress" << list;
        QTest::addRow("progress detail") << "progressDetail" << list;
        QTest::addRow("settings") << "settings" << list;
        // On the list the key is left to the panel window, which closes.
        QTest::addRow("list") << "list" << list;
    }

    void escapeGoesBackOneScreen()
    {
        QFETCH(QString, screen);
        QFETCH(int, expected);
        show(screenNamed(screen, m_event));
        QTest::keyClick(m_window.get(), Qt::Key_Escape);
        QCOMPARE(int(m_store->screen().kind()), expected);
        // The screen come back to takes the keys again.
        QTest::keyClick(m_window.get(), Qt::Key_Tab);
        // An empty name would mean that no item has the focus, or one without an accessible name;
        // either way the keyboard user would be lost after Escape.
        QVERIFY(!focusName().isEmpty());
    }

private:
    // Brings the panel up in the order a user meets it: view in the window, window active, panel
    // shown, then the move to the screen. Keys sent before the window is active would not reach
    // the focused item.
    void show(const Screen& screen)
    {
        QQmlComponent component(m_engine.get(),
                                QUrl(QStringLiteral("qrc:/Kestrum/chrome/ContentView.qml")));
        QObject* object = component.create();
        QVERIFY2(object, qPrintable(component.errorString()));
        m_item = qobject_cast<QQuickItem*>(object);
        QVERIFY(m_item);
        m_item->setParentItem(m_window->contentItem());
        // Requests made during creation found m_item null and were dropped, so the view starts
        // from its implicit height; later requests reach it through the handler.
        m_item->setHeight(m_item->implicitHeight());
        m_window->show();
        m_window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        PopoverHost::instance()->setPanelShown(true);
        // The view starts on the list, so navigating there is left out and the focus stays as
        // opening the panel set it.
        if (!(screen == Screen::list())) {
            m_store->navigate(screen, false);
        }
        QTest::qWait(50); // a new form focuses its name once in the window
    }

    // What a screen reader would call the focused control; the list holds
    // the keys through its current row.
    QString focusName() const
    {
        QQuickItem* focus = m_window->activeFocusItem();
        if (!focus) {
            return {};
        }
        // An item without an accessible interface gets an empty name, which matches no expected
        // stop, so an unnamed control fails the Tab test.
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(focus);
        const QString name = accessible ? accessible->text(QAccessible::Name) : QString();
        // The prefix keeps an event's row apart from a control that happens to have the same name.
        return focus->objectName() == QLatin1String("listRow") ? QStringLiteral("row ") + name
                                                               : name;
    }

    // Walks the visual tree from the window's content item, because rows made by views and
    // repeaters need not be QObject children. A hidden item ends its branch, since nothing below
    // it can be visible.
    QList<QQuickItem*> visibleRings() const
    {
        QList<QQuickItem*> found;
        // A std::function, because the lambda has to call itself by name.
        std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
            if (!item->isVisible()) {
                return;
            }
            if (item->objectName() == QLatin1String("focusRing")) {
                found.append(item);
            }
            for (QQuickItem* child : item->childItems()) {
                walk(child);
            }
        };
        walk(m_window->contentItem());
        return found;
    }

    void verifyOneRingAtTheFocus() const
    {
        QQuickItem* focus = m_window->activeFocusItem();
        QVERIFY(focus);
        const QList<QQuickItem*> rings = visibleRings();
        // Counts over the whole window, so a ring left behind on the previous control fails here
        // as well as a missing one.
        QVERIFY2(rings.size() == 1,
                 qPrintable(QStringLiteral("%1 rings at %2").arg(rings.size()).arg(focusName())));
        const QPointF centre = focus->mapToScene(QPointF(focus->width() / 2, focus->height() / 2));
        QQuickItem* ring = rings.first();
        // Ring and control can have different parents, so both are compared in scene coordinates.
        const QRectF drawn = ring->mapRectToScene(QRectF(0, 0, ring->width(), ring->height()));
        QVERIFY2(drawn.contains(centre), qPrintable(focusName()));
        // Allows one pixel for rounding: a control 100 wide needs a ring of at least 99. This
        // rules out a small ring that merely lies over the centre.
        QVERIFY(drawn.width() >= focus->width() - 1);
        // In sight: not scrolled out of any view that clips it.
        for (QQuickItem* view = focus->parentItem(); view; view = view->parentItem()) {
            // Only clipping ancestors can cut the control off. Each of them has to contain the
            // centre, as a view scrolled into sight may itself lie outside an outer one.
            if (view->clip()) {
                const QRectF shown =
                    view->mapRectToScene(QRectF(0, 0, view->width(), view->height()));
                QVERIFY2(shown.contains(centre),
                         qPrintable(focusName() + QStringLiteral(" hidden")));
            }
        }
    }

    std::unique_ptr<TempHome> m_home;
    std::unique_ptr<EventStore> m_store;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    // Set by show and deleted in cleanup; the height handler checks it for null.
    QQuickItem* m_item = nullptr;
    // A copy of Alpha, which stays usable for building screens after a test has emptied the store.
    Event m_event;
};

QTEST_MAIN(KeyboardFocusTest)
#include "KeyboardFocusTest.moc"
