/*
 * Drives the event form through a real window, against a store kept in a temporary home. Before
 * each test the clock is pinned and a store holding one event is handed to AppContext; the test
 * then calls open(), which puts the store on the form screen and loads the QML. Keys, clicks and
 * the wheel are sent to the window, and results are read back from item properties, the controller
 * and the store. Teardown runs the other way, from the view down to the home.
 */
#include "AppContext.h"
#include "EventFormController.h"
#include "EventStore.h"
#include "ScreenView.h"
#include "StoreTestSupport.h"

#include <memory>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// A statically linked QML module needs this reference in the executable; without it the linker may
// drop the type registration and the form could not load.
Q_IMPORT_QML_PLUGIN(KestrumPlugin)

// The form rendered offscreen and used with keys and the mouse: which rows
// each mode shows, typing a name and saving, the save button held back by a
// blank name, the date stepped with the arrow keys and the wheel.
class EventFormViewTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TempHome> m_home;
    std::unique_ptr<EventStore> m_store;
    std::unique_ptr<QQuickView> m_view;
    Event m_event;

    // The mode is not passed to the view, so it can reach the form only through the store's
    // screen: navigate() has to come before the load, and init() must have set the store in
    // AppContext before that.
    void open(const FormMode& mode)
    {
        m_store->navigate(Screen::form(mode), false);
        const QString error =
            ScreenView::open(m_view, QStringLiteral("form/EventFormView.qml"), {340, 340});
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // Typed keys and active focus need an active window, and activation arrives
        // asynchronously, hence the wait.
        m_view->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(m_view.get()));
    }
    // Finds an item by its objectName at any depth under the root. The tests use the result
    // directly, so the warning is what tells which name was missing.
    QQuickItem* child(const char* name) const
    {
        auto* item = m_view->rootObject()->findChild<QQuickItem*>(QLatin1String(name));
        if (!item) {
            qWarning("no item named %s", name);
        }
        return item;
    }
    EventFormController* controller() const
    {
        return m_view->rootObject()->property("controller").value<EventFormController*>();
    }
    // Sends one press and release per character to the window, which passes them to the item with
    // active focus. A test must therefore focus the right field first.
    void type(const char* text) const
    {
        for (const char* c = text; *c; ++c) {
            QTest::keyClick(m_view.get(), *c);
        }
    }
    // The click is aimed at a point in the window, not at the item, so normal hit testing applies
    // and a disabled button does not react.
    void click(const char* name) const
    {
        QTest::mouseClick(m_view.get(), Qt::LeftButton, {}, ScreenView::centreOf(child(name)));
    }

private slots:
    void init()
    {
        // The pinned day is the date a new event starts with: modesShowTheirRows() expects it as
        // 3/5/2026.
        Clock::setNow(QDateTime(QDate(2026, 3, 5), QTime(12, 0), Qt::UTC));
        m_home = std::make_unique<TempHome>();
        m_store = m_home->makeStore();
        m_event = dateEvent(QStringLiteral("Launch"), utc(2026, 5, 1, 9));
        m_store->setEvents({m_event});
        AppContext::setStore(m_store.get());
    }
    void cleanup()
    {
        // The QML objects work on the store, so they go while it still exists; the context's
        // pointer is cleared before the store it points to is destroyed.
        m_view.reset();
        AppContext::setStore(nullptr);
        m_store.reset();
        m_home.reset();
        Clock::resetNow();
    }

    void modesShowTheirRows_data()
    {
        QTest::addColumn<bool>("edit");
        QTest::addRow("new") << false;
        QTest::addRow("edit") << true;
    }
    void modesShowTheirRows()
    {
        QFETCH(bool, edit);
        open(edit ? FormMode::makeEdit(m_event) : FormMode::makeNew(EventType::date));
        QCOMPARE(child("headerTitle")->property("text").toString(),
                 edit ? QStringLiteral("Edit Event") : QStringLiteral("New Event"));
        QCOMPARE(child("deleteButton")->isVisible(), edit);
        // Reminders are delivered, so a new event can have one from the start.
        QVERIFY(child("reminderRow")->isVisible());
        QCOMPARE(child("nameField")->property("text").toString(),
                 edit ? QStringLiteral("Launch") : QString());
        QCOMPARE(child("dateField")->property("text").toString(),
                 edit ? QStringLiteral("5/1/2026") : QStringLiteral("3/5/2026"));
        // The website rows start hidden in both modes, even for an existing event, and open on the
        // button. The retry allows for a change that is not immediate.
        QVERIFY(!child("websiteSection")->isVisible());
        click("websiteButton");
        QTRY_VERIFY(child("websiteSection")->isVisible());
    }

    void typeANameAndSave()
    {
        open(FormMode::makeNew(EventType::date));
        QQuickItem* save = child("saveButton");
        QVERIFY(!save->isEnabled());
        // Clicking the disabled button must add nothing: the count stays at the one event from
        // init().
        click("saveButton");
        QCOMPARE(m_store->events().size(), 1);

        QQuickItem* name = child("nameField");
        // Nothing has clicked the name field, so the focus seen here is what the form gives it on
        // opening.
        QTRY_VERIFY(name->hasActiveFocus());
        type("   ");
        QVERIFY(!save->isEnabled());
        // The three blanks are still in the field, so its text is now "   Moon landing ". The
        // stored name below has lost the blanks at both ends.
        type("Moon landing ");
        QVERIFY(save->isEnabled());
        click("saveButton");
        QCOMPARE(m_store->events().size(), 2);
        QCOMPARE(m_store->events().last().name, QStringLiteral("Moon landing"));
        QCOMPARE(m_store->screen(), Screen::list());
    }

    void dateStepsWithKeysAndWheel()
    {
        open(FormMode::makeEdit(m_event));
        QQuickItem* field = child("dateField");
        click("dateField");
        QTRY_VERIFY(field->hasActiveFocus());
        field->setProperty("cursorPosition", 0); // on the month
        QTest::keyClick(m_view.get(), Qt::Key_Up);
        QCOMPARE(field->property("text").toString(), QStringLiteral("6/1/2026"));
        // Repeating the key without moving the cursor shows that a step leaves the cursor on the
        // part it changed: 5, 6, then 7.
        QTest::keyClick(m_view.get(), Qt::Key_Up);
        QCOMPARE(field->property("text").toString(), QStringLiteral("7/1/2026"));

        // The wheel steps the part under the pointer: here the year.
        const QPointF over = field->mapToScene(QPointF(field->width() - 4, field->height() / 2));
        // An angle delta of -120 is one notch down, which lowers the year from 2026 to 2025. The
        // cursor is still on the month, so the pointer alone picks the part.
        QWheelEvent wheel(over, m_view->mapToGlobal(over.toPoint()), {}, QPoint(0, -120),
                          Qt::NoButton, {}, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(m_view.get(), &wheel);
        QCOMPARE(field->property("text").toString(), QStringLiteral("7/1/2025"));
        // Three date steps have left the event's 9:00 untouched.
        QCOMPARE(controller()->date().time(), QTime(9, 0));
    }

    // A date text that is not a date holds the save back, by button and by
    // Return, and the form says why under the field.
    void notADateSavesNothing()
    {
        open(FormMode::makeEdit(m_event));
        QQuickItem* field = child("dateField");
        click("dateField");
        QTRY_VERIFY(field->hasActiveFocus());
        // Clearing through the property leaves the focus where it is, so the typed text replaces
        // the old date instead of joining it.
        field->setProperty("text", QString());
        type("2/30/2026");
        QVERIFY(!child("saveButton")->isEnabled());
        QQuickItem* error = child("dateError");
        QVERIFY(error->isVisible());
        // The message holds the event's own date, 1 May, in year-month-day form.
        QVERIFY(error->property("text").toString().contains(QStringLiteral("2026-05-01")));
        click("saveButton");
        click("nameField");
        // Return is pressed in the name field, a way to save that does not pass through the
        // disabled button.
        QTest::keyClick(m_view.get(), Qt::Key_Return);
        QCOMPARE(m_store->screen().kind(), Screen::Kind::form);
        QCOMPARE(m_store->events().first().date, m_event.date);

        click("dateField");
        field->setProperty("text", QString());
        // The year-month-day form is accepted too, although the field shows month/day/year. Only
        // the day changes: the saved moment keeps 9:00.
        type("2026-12-20");
        QVERIFY(!error->isVisible());
        QVERIFY(child("saveButton")->isEnabled());
        click("saveButton");
        QCOMPARE(m_store->events().first().date, utc(2026, 12, 20, 9));
    }

    // A name longer than a text field usually takes, as a file may hold it,
    // stays whole when the person edits it.
    void longNameSurvivesAnEdit()
    {
        // A QML text input holds 32767 characters unless told otherwise, so 40000 would be cut at
        // that default.
        m_event.name = QString(40000, QLatin1Char('n'));
        m_store->setEvents({m_event});
        open(FormMode::makeEdit(m_event));
        QQuickItem* name = child("nameField");
        click("nameField");
        QTRY_VERIFY(name->hasActiveFocus());
        // The click put the cursor somewhere inside the name; moving it to the end makes the typed
        // x the 40001st character.
        name->setProperty("cursorPosition", 40000);
        type("x");
        QCOMPARE(controller()->name(), m_event.name + u'x');
        click("saveButton");
        QCOMPARE(m_store->events().first().name.size(), 40001);
    }
};

QTEST_MAIN(EventFormViewTest)
#include "EventFormViewTest.moc"
