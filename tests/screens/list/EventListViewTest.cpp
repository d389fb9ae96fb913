/*
 * Opens the list screen's QML in a real QQuickView and checks it through its items, synthetic
 * mouse and key input and grabbed pictures. A test fills the store, calls show(), and then looks
 * at the scene or at what came back into the store, such as the opened screen or the new order.
 * The store reaches the screen through AppContext, so init() sets it there before the view exists,
 * and cleanup() destroys the view before it withdraws the store. Rows are built and painted a
 * little after the data changes, which is why many checks retry instead of comparing once.
 */
#include "AppContext.h"
#include "DateCalculator.h"
#include "EventListController.h"
#include "EventStore.h"
#include "ListRowText.h"
#include "ListTestData.h"
#include "PeriodColors.h"
#include "PopoverHost.h"
#include "ScreenView.h"
#include "StoreTestSupport.h"
#include "Strings.h"

#include <memory>
#include <QAccessible>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// The QML module is linked in statically, so its plugin has to be named here; otherwise nothing
// refers to it and its QML types may not be available.
Q_IMPORT_QML_PLUGIN(KestrumPlugin)

using namespace ListTestData;

// The list screen rendered offscreen: which parts show for which data, the
// rows that are built, and a drag of one row onto another with the mouse.
class EventListViewTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TempHome> m_home;
    std::unique_ptr<EventStore> m_store;
    std::unique_ptr<QQuickView> m_view;

    // Works after show() only, since there is no view before it.
    EventListController* controller() const
    {
        return m_view->rootObject()->property("controller").value<EventListController*>();
    }
    // Searches the whole object tree under the root by objectName and gives null when nothing has
    // that name, so a test for an optional item has to check the result.
    QQuickItem* child(const char* name) const
    {
        return m_view->rootObject()->findChild<QQuickItem*>(QLatin1String(name));
    }
    // The delegates of the rows the list holds now (pooled ones left out).
    QList<QQuickItem*> rows() const
    {
        QQuickItem* list = child("eventList");
        QList<QQuickItem*> items;
        // A hidden list may still keep delegates from before; for the tests it has no rows.
        if (!list->isVisible()) {
            return items;
        }
        const int count = list->property("count").toInt();
        for (int i = 0; i < count; ++i) {
            QQuickItem* item = nullptr;
            QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, item),
                                      Q_ARG(int, i));
            // itemAtIndex gives null for a row the list has not built, which is normal for rows
            // far outside the visible part. The result can therefore be shorter than the list's
            // count: of 2000 events only those near the viewport appear.
            if (item) {
                items.append(item);
            }
        }
        return items;
    }
    // Progress rows are included with their own names, so a test that switches periods on has to
    // expect them among the events.
    QStringList rowNames() const
    {
        QStringList names;
        for (QQuickItem* row : rows()) {
            names.append(row->property("name").toString());
        }
        return names;
    }
    // Opens a window of 340 by 440. Tests that need the panel's natural height resize it
    // afterwards to the controller's wantedListHeight().
    void show()
    {
        const QString error =
            ScreenView::open(m_view, QStringLiteral("list/EventListView.qml"), {340, 440});
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // The panel's tint, which the root view draws behind every screen.
        m_view->setColor(QColor::fromRgbF(0.1f, 0.04f, 0.18f));
    }

private slots:
    void init()
    {
        Clock::setNow(QDateTime(QDate(2026, 3, 5), QTime(12, 0), Qt::UTC));
        m_home = std::make_unique<TempHome>();
        m_store = m_home->makeStore();
        // Has to come before show(), because the screen finds its store through this context.
        AppContext::setStore(m_store.get());
    }
    void cleanup()
    {
        // The scene goes first, while the store its objects work with is still alive; next the
        // context drops its pointer, and then the store itself can go.
        m_view.reset();
        AppContext::setStore(nullptr);
        m_store.reset();
        m_home.reset();
        Clock::resetNow();
    }

    void emptyList()
    {
        show();
        QVERIFY(child("emptyState")->isVisible());
        QVERIFY(!child("searchBar")->isVisible());
        QVERIFY(rows().isEmpty());
    }

    // Three events are the largest list tested without a search bar; with four, as in
    // searchFromFourEvents(), it appears.
    void threeEventsNoSearchBar()
    {
        m_store->setEvents(events({"Alpha", "Beta", "Gamma"}));
        show();
        QVERIFY(!child("emptyState")->isVisible());
        QVERIFY(!child("searchBar")->isVisible());
        // The delegates are built after the view opens, so the names are polled until they match.
        QTRY_COMPARE(rowNames(), QStringList({"Alpha", "Beta", "Gamma"}));
        QCOMPARE(rows().first()->height(), 54.0);
        // The picture is written for a person to look at. The test checks that it could be saved,
        // not what it shows.
        const QString out = QDir(QStringLiteral(KESTRUM_TEST_OUTPUT)).filePath("list-3.png");
        QVERIFY(m_view->grabWindow().save(out));
    }

    void eventsAndProgressRows()
    {
        QList<Event> list = events({"Dentist", "Anna's birthday", "Trip to Lisbon"});
        list[0].icon = QStringLiteral("\U0001F9B7");
        list[1].icon = QStringLiteral("\U0001F389\U0001F382");
        list[1].repeatRule = EventRepeat::yearly;
        // 300 days back with a yearly repeat puts the next occurrence 65 days ahead, so the row
        // shows a countdown although the stored date is past.
        list[1].date = Clock::now().addDays(-300);
        list[2].icon = QStringLiteral("airplane");
        list[2].unit = EventUnit::week;
        // 45 days in weeks are 6 weeks and 3 days, a distance that does not divide evenly into its
        // unit.
        list[2].date = Clock::now().addDays(45);
        m_store->setEvents(list);
        m_store->toggleProgress(TimeProgressPeriod::year);
        m_store->toggleProgress(TimeProgressPeriod::day);
        show();
        // Three events and two periods make five rows, with the progress rows in front of the
        // events.
        QTRY_COMPARE(rows().size(), 5);
        QCOMPARE(rows().first()->property("kind").toString(), QStringLiteral("progress"));
        const QString out = QDir(QStringLiteral(KESTRUM_TEST_OUTPUT)).filePath("list-mixed.png");
        QVERIFY(m_view->grabWindow().save(out));
    }

    // At the height the list asks the panel for, every row shows whole: the
    // rows are drawn as tall as the height counts them. The percentages
    // take one width, so bars of one- and two-digit values line up.
    void rowsFitTheHeightTheyAskForAndBarsLineUp()
    {
        // Replaces the time set by init(). At noon on 2 January 1.5 of 365 days have passed, about
        // 0.4 %, and half of the day: this gives the "0%" and "50%" expected below, one value with
        // one digit and one with two.
        Clock::setNow(QDateTime(QDate(2026, 1, 2), QTime(12, 0), Qt::UTC));
        m_store->setEvents(events({"Alpha", "Beta", "Gamma"}));
        m_store->toggleProgress(TimeProgressPeriod::year);
        m_store->toggleProgress(TimeProgressPeriod::day);
        show();
        QTRY_COMPARE(rows().size(), 5);
        // resize() takes whole pixels, while the next line compares with the value before the
        // cast, so the wanted height has to be a whole number.
        m_view->resize(340, int(controller()->wantedListHeight()));
        QTRY_COMPARE(m_view->rootObject()->height(), controller()->wantedListHeight());
        QQuickItem* list = child("eventList");
        QList<qreal> barWidths;
        for (QQuickItem* row : rows()) {
            const bool isEvent = row->property("kind").toString() == QStringLiteral("event");
            // With three events and two periods the rows alone come to 3 * 54 + 2 * 48 = 258
            // pixels. A new height in the QML has to be matched in the controller's sum, or the
            // last row is cut off.
            QCOMPARE(row->height(), isEvent ? 54.0 : 48.0);
            if (!isEvent) {
                barWidths.append(ScreenView::find(row, QStringLiteral("progressBar"))->width());
            }
        }
        // Until the list is laid out its contentHeight can be 0, and the comparison below would
        // then hold without proving anything.
        QTRY_VERIFY(list->property("contentHeight").toReal() > 0);
        QVERIFY2(list->property("contentHeight").toReal() <= list->height(),
                 qPrintable(QStringLiteral("%1 > %2")
                                .arg(list->property("contentHeight").toReal())
                                .arg(list->height())));
        const QStringList percentages{rows().at(0)->property("percentageText").toString(),
                                      rows().at(1)->property("percentageText").toString()};
        QCOMPARE(percentages, QStringList({"0%", "50%"}));
        QCOMPARE(barWidths.size(), 2);
        // The bar gets the width that the percentage text leaves it. If that text took its natural
        // width, the row with "0%" would have a longer bar than the one with "50%".
        QCOMPARE(barWidths.at(0), barWidths.at(1));
    }

    // Each row is one button for assistive technology: the row's label and
    // value as name and description, no parts of its own, and pressing it
    // opens the row.
    void rowsAreOneAccessibleButtonEach()
    {
        QList<Event> list = events({"Dentist"});
        list[0].date = Clock::now().addDays(-3);
        m_store->setEvents(list);
        m_store->toggleProgress(TimeProgressPeriod::year);
        show();
        QTRY_COMPARE(rows().size(), 2);
        // Worked out from the local copy, which has the same date and unit as the event in the
        // store, and at the same fixed time.
        const qint64 remaining = DateCalculator::remaining(list[0].nextOccurrence(), list[0].unit);
        // One entry for each row in the order of the list: the period first, then the event. The
        // loop below uses one index for both.
        const struct
        {
            QString name;
            QString description;
            Screen::Kind opens;
        } expected[] = {
            {displayName(TimeProgressPeriod::year),
             ListRowText::percentageText(DateCalculator::timeProgress(TimeProgressPeriod::year)),
             Screen::Kind::progressDetail},
            {QStringLiteral("Dentist"), ListRowText::accessibilityValue(remaining, list[0].unit),
             Screen::Kind::detail},
        };
        QAccessibleInterface* title = QAccessible::queryAccessibleInterface(
            m_view->rootObject()->findChild<QQuickItem*>(QStringLiteral("toolbarTitle")));
        // The title is exposed as a heading, so assistive technology can tell it from the buttons
        // around it.
        QCOMPARE(title->role(), QAccessible::Heading);
        QCOMPARE(title->text(QAccessible::Name), Strings::text("kestrum"));
        for (int i = 0; i < 2; ++i) {
            // The row is looked up again in each round, so no item pointer is kept across the
            // navigation done in the round before.
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(rows()[i]);
            QVERIFY(accessible);
            QCOMPARE(accessible->role(), QAccessible::Button);
            QCOMPARE(accessible->text(QAccessible::Name), expected[i].name);
            QCOMPARE(accessible->text(QAccessible::Description), expected[i].description);
            QCOMPARE(accessible->childCount(), 0);
            QAccessibleActionInterface* actions = accessible->actionInterface();
            QVERIFY(actions);
            QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
            // The press in the first round leaves the list. Going back before each press makes
            // sure that the screen compared afterwards was opened by this row.
            m_store->navigate(Screen::list(), true);
            actions->doAction(QAccessibleActionInterface::pressAction());
            QCOMPARE(m_store->screen().kind(), expected[i].opens);
        }
    }

    // At small fractions the fill's leading end keeps the track's round
    // shape: the corner pixel of the bar shows the track, not the fill.
    void progressFillIsClippedToTheRoundTrack()
    {
        // 2 March at noon: 1.5 days of 31 into the month, under 5 %.
        Clock::setNow(QDateTime(QDate(2026, 3, 2), QTime(12, 0), Qt::UTC));
        // The clock has just gone from 5 March back to 2 March. Progress values kept from before
        // would give the wrong fraction, so they are dropped before the row is made.
        DateCalculator::clearProgressCache();
        m_store->toggleProgress(TimeProgressPeriod::month);
        show();
        QTRY_COMPARE(rows().size(), 1);
        auto* bar = rows().first()->findChild<QQuickItem*>(QStringLiteral("progressBar"));
        QVERIFY(bar);
        // Waits for the layout and also makes the sample point valid: 1.5 / 31 is about 4.8 %, so
        // from a width of 100 the fill reaches past x = 4, where the inside pixel is taken.
        QTRY_VERIFY(bar->width() > 100);
        const QPoint corner = bar->mapToScene(QPointF(0, 0)).toPoint();
        const QPoint inside = bar->mapToScene(QPointF(4, 3)).toPoint();
        const QColor tint = PeriodColors::color(TimeProgressPeriod::month);
        // Adds up the differences of the three channels, which allows for blending and rounding:
        // 10 off in each is 30 and still near, 20 in one and 10 in the others is 40 and no longer
        // near.
        auto near = [](QColor a, QColor b) {
            return qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) +
                       qAbs(a.blue() - b.blue()) <
                   40;
        };
        // The canvas paints on its own schedule: wait for the fill.
        QImage shot;
        // The comma expression takes a new picture on each retry. Grabbed once before the macro,
        // the same image would be tested until the time ran out.
        QTRY_VERIFY2((shot = m_view->grabWindow(), near(shot.pixelColor(inside), tint)),
                     qPrintable(shot.pixelColor(inside).name()));
        // Uses the picture in which the fill was just found, so the corner cannot pass merely
        // because nothing has been painted yet.
        QVERIFY2(!near(shot.pixelColor(corner), tint), "the corner is round");
    }

    void searchFromFourEvents()
    {
        m_store->setEvents(events({"Alpha", "Beta", "Gamma", QStringLiteral("Ölfest")}));
        show();
        QTRY_VERIFY(child("searchBar")->isVisible());
        // Setting the root's property reaches the controller and the model at once, so those two
        // are compared directly; the delegates follow later and are polled. "olf" finds Ölfest
        // because case and accents are ignored.
        m_view->rootObject()->setProperty("searchText", QStringLiteral("olf"));
        QCOMPARE(controller()->searchText(), QStringLiteral("olf"));
        QCOMPARE(controller()->model()->count(), 1);
        QTRY_COMPARE(rowNames(), QStringList({QStringLiteral("Ölfest")}));
        // No name contains "zzz". The list is then empty because of the search and not for lack of
        // events, which has its own item, noResults, apart from emptyState.
        m_view->rootObject()->setProperty("searchText", QStringLiteral("zzz"));
        QTRY_VERIFY(child("noResults")->isVisible());
        m_view->rootObject()->setProperty("searchText", QString());
        QTRY_COMPARE(rows().size(), 4);
    }

    // "No Results" stands in the middle of the space below the search field
    // on a tall panel too, as the empty state does below the toolbar.
    void noResultsIsCentred()
    {
        QStringList names;
        // Twenty events make the wanted height large, so a text placed at a fixed distance from
        // the top would end up far from the middle.
        for (int i = 0; i < 20; ++i) {
            names.append(QStringLiteral("Event %1").arg(i));
        }
        m_store->setEvents(events(names));
        show();
        m_view->resize(340, int(controller()->wantedListHeight()));
        QTRY_COMPARE(m_view->rootObject()->height(), controller()->wantedListHeight());
        m_view->rootObject()->setProperty("searchText", QStringLiteral("zzz"));
        QQuickItem* noResults = child("noResults");
        QTRY_VERIFY(noResults->isVisible());
        QQuickItem* bar = child("searchBar");
        // Bar and text have different parents, so both are mapped to scene coordinates before they
        // are compared.
        const qreal top = bar->mapToScene(QPointF(0, bar->height())).y();
        const qreal centre = noResults->mapToScene(QPointF(0, noResults->height() / 2)).y();
        // The free space runs from the bar's lower edge to the bottom of the window. With the edge
        // at 90 and a height of 440, for example, the middle is 265, and centres from 257 to 273
        // are accepted.
        const qreal middle = (top + m_view->height()) / 2;
        QVERIFY2(std::abs(centre - middle) <= 8,
                 qPrintable(QStringLiteral("%1 against %2").arg(centre).arg(middle)));
    }

    // A search over a long list whose first rows vary (a long name, right to
    // left text, emoji, the extreme years): below the only match nothing is
    // drawn and nothing reacts, even though the list reuses its rows.
    void searchOverALongListLeavesNothingBelowTheMatch()
    {
        QStringList names{QStringLiteral("Quokka ") + QString(300, QLatin1Char('q')),
                          QStringLiteral("\u05D9\u05D5\u05DD \u05D4\u05D5\u05DC\u05D3\u05EA"),
                          QStringLiteral("\u0639\u064A\u062F \u0645\u064A\u0644\u0627\u062F"),
                          QStringLiteral("\U0001F389\U0001F382 Party")};
        // Filler names take their number from the current size, so the first one is "Event 4" at
        // index 4. None of them contains "quokka", which leaves the first entry as the single
        // match.
        while (names.size() < 2000) {
            names.append(QStringLiteral("Event %1").arg(names.size()));
        }
        QList<Event> list = events(names);
        // The extreme years go to the first two fillers, so they are among the rows built at the
        // start, along with the four special names.
        list[4].date = QDateTime(QDate(1, 1, 1), QTime(12, 0), Qt::UTC);
        list[5].date = QDateTime(QDate(9999, 12, 31), QTime(12, 0), Qt::UTC);
        m_store->setEvents(list);
        show();
        // The varied rows have to exist before the search starts; the point is what becomes of
        // their delegates once the filter takes the rows away.
        QTRY_VERIFY(rows().size() > 5);
        m_view->rootObject()->setProperty("searchText", QStringLiteral("quokka"));
        QTRY_COMPARE(rowNames(), QStringList({names.first()}));
        QQuickItem* match = rows().first();
        QQuickItem* listView = child("eventList");
        // The lower edge of the match in the list's own coordinates. The click and the examined
        // area are both measured from here.
        const qreal below = match->mapToItem(listView, QPointF(0, match->height())).y();
        // Makes sure that the click 30 pixels further down still lands inside the list; outside
        // it, the check would say nothing about leftover rows.
        QVERIFY(below + 30 < listView->height());
        // A click below the match opens nothing.
        QTest::mouseClick(
            m_view.get(), Qt::LeftButton, {},
            listView->mapToScene(QPointF(listView->width() / 2, below + 30)).toPoint());
        // Gives a wrongly triggered navigation time to arrive. The screen is expected to stay the
        // same, so there is no change to wait for.
        QTest::qWait(50);
        QCOMPARE(m_store->screen().kind(), Screen::Kind::list);
        // Nothing drawn below the match: the panel's tint alone.
        const QRect empty =
            QRectF(listView->mapToScene(QPointF(0, below + 2)),
                   listView->mapToScene(QPointF(listView->width(), listView->height())))
                .toAlignedRect()
                .intersected(QRect(QPoint(0, 0), m_view->size()));
        QImage shot;
        QTRY_VERIFY((shot = m_view->grabWindow(), !shot.isNull()));
        // The reference colour is read from the picture and not from the floats given in show(),
        // so rounding during rendering cannot cause a difference.
        const QRgb tint = shot.pixel(empty.topLeft());
        int drawn = 0;
        // bottom() and right() of a QRect are the last pixels inside it, so both loops include
        // them. The area was cut to the window before, which keeps pixel() within the image.
        for (int y = empty.top(); y <= empty.bottom(); ++y) {
            for (int x = empty.left(); x <= empty.right(); ++x) {
                drawn += shot.pixel(x, y) != tint ? 1 : 0;
            }
        }
        QCOMPARE(drawn, 0);
        // Nor does anything there take the pointer.
        for (QQuickItem* item :
             listView->property("contentItem").value<QQuickItem*>()->childItems()) {
            // Reused delegates remain children of the content item, so rows() would miss them. The
            // itemId property separates rows from other children, and invisible items are passed
            // over because they get no mouse events.
            if (item != match && item->property("itemId").isValid() && item->isVisible()) {
                QVERIFY2(!item->isEnabled(), qPrintable(item->property("name").toString()));
            }
        }
    }

    // A search text longer than its field scrolls inside it: nothing is
    // drawn over the magnifier or past the bar's end.
    void longSearchTextStaysInsideItsField()
    {
        // Four events are needed for the search bar to show at all.
        m_store->setEvents(events({"Alpha", "Beta", "Gamma", "Delta"}));
        show();
        QTRY_VERIFY(child("searchBar")->isVisible());
        QQuickItem* bar = child("searchBar");
        QQuickItem* field = ScreenView::find(bar, QStringLiteral("searchField"));
        field->forceActiveFocus();
        // The first picture already has one letter in the field, so whatever depends on the field
        // being empty or not looks the same in both pictures and the length of the text is the
        // difference.
        m_view->rootObject()->setProperty("searchText", QStringLiteral("W"));
        field->setProperty("cursorPosition", 1);
        const QRectF barRect = bar->mapRectToScene(QRectF(0, 0, bar->width(), bar->height()));
        const QRectF fieldRect =
            field->mapRectToScene(QRectF(0, 0, field->width(), field->height()));
        // Left of the field (the magnifier) and right of the bar.
        const QList<QRect> outside{QRectF(barRect.left(), barRect.top(),
                                          fieldRect.left() - barRect.left(), barRect.height())
                                       .toAlignedRect(),
                                   QRectF(barRect.right() + 1, barRect.top(),
                                          m_view->width() - barRect.right() - 1, barRect.height())
                                       .toAlignedRect()};
        QImage before;
        QTRY_VERIFY((before = m_view->grabWindow(), !before.isNull()));
        const QString longText(120, QLatin1Char('W'));
        m_view->rootObject()->setProperty("searchText", longText);
        // With the cursor at the end the field scrolls to the last letters, which pushes the start
        // of the text out to the left, towards the magnifier.
        field->setProperty("cursorPosition", longText.size());
        QTest::qWait(50);
        const QImage after = m_view->grabWindow();
        for (const QRect& area : outside) {
            // An exact comparison: one letter drawn outside the field changes pixels in one of the
            // two areas and fails the test.
            QCOMPARE(after.copy(area), before.copy(area));
        }
    }

    // The search text survives closing the panel; on reopening it is
    // selected, so that typing starts a new search instead of adding to the
    // old one, with or without rows found for it.
    void reopeningSelectsTheOldSearch_data()
    {
        // Qt Test runs the function without the _data suffix once for each row added here, with
        // init() and cleanup() around each run.
        QTest::addColumn<QString>("old");
        QTest::addRow("rows found") << "alp";
        QTest::addRow("nothing found") << QStringLiteral("ë");
    }
    void reopeningSelectsTheOldSearch()
    {
        QFETCH(QString, old);
        m_store->setEvents(events({"Alpha", "Beta", "Gamma", "Delta"}));
        show();
        QTRY_VERIFY(child("searchBar")->isVisible());
        m_view->rootObject()->setProperty("searchText", old);
        // Closing and showing the panel again is what selects the text. The view itself stays
        // open, so the old search is still in the field.
        PopoverHost::instance()->setPanelShown(false);
        PopoverHost::instance()->setPanelShown(true);
        // The key goes to the window and not to a particular item, so this also needs the field to
        // have the focus. It replaces the selection: "alp" becomes "b", where an unselected text
        // would become "alpb".
        QTest::keyClick(m_view.get(), Qt::Key_B, Qt::NoModifier);
        QTRY_COMPARE(m_view->rootObject()->property("searchText").toString(), QStringLiteral("b"));
        QTRY_COMPARE(rowNames(), QStringList({"Beta"}));
        // Then typing goes on after the new text.
        QTest::keyClick(m_view.get(), Qt::Key_E, Qt::NoModifier);
        // The selection must be gone after the first letter, otherwise "e" would replace "b"
        // instead of following it.
        QTRY_COMPARE(m_view->rootObject()->property("searchText").toString(), QStringLiteral("be"));
        // The host is one object shared by the whole process, so the panel is put back to hidden
        // for the tests that follow.
        PopoverHost::instance()->setPanelShown(false);
    }

    void typingGoesToTheSearchField()
    {
        m_store->setEvents(events({"Alpha", "Beta", "Gamma", "Delta"}));
        show();
        QQuickItem* list = child("eventList");
        // The list gets the focus first, to show that letters reach the search field even while
        // the arrow keys are moving through rows.
        list->forceActiveFocus();
        QTest::keyClick(m_view.get(), Qt::Key_Down);
        // The first Down lands on row 0, not on row 1: no row is highlighted before a key is
        // pressed.
        QCOMPARE(list->property("currentIndex").toInt(), 0);
        QTest::keyClick(m_view.get(), Qt::Key_B, Qt::NoModifier);
        QTest::keyClick(m_view.get(), Qt::Key_E, Qt::NoModifier);
        QTRY_COMPARE(m_view->rootObject()->property("searchText").toString(), QStringLiteral("be"));
        QTRY_COMPARE(rowNames(), QStringList({"Beta"}));
    }

    void returnOpensTheHighlightedRow()
    {
        m_store->setEvents(events({"Alpha", "Beta"}));
        show();
        // Waits for both rows, so that the key presses do not arrive while the list is still
        // empty.
        QTRY_COMPARE(rows().size(), 2);
        child("eventList")->forceActiveFocus();
        // The first press highlights Alpha, the second Beta, and Return then opens the highlighted
        // row.
        QTest::keyClick(m_view.get(), Qt::Key_Down);
        QTest::keyClick(m_view.get(), Qt::Key_Down);
        QTest::keyClick(m_view.get(), Qt::Key_Return);
        QTRY_COMPARE(m_store->screen().kind(), Screen::Kind::detail);
        QCOMPARE(m_store->screen().event().name, QStringLiteral("Beta"));
    }

    void scrollBarArrivesWithAnOverflowingList()
    {
        QStringList names;
        // Thirty rows of 54 pixels are 1620, far more than the window's 440, so the list has to
        // scroll.
        for (int i = 0; i < 30; ++i)
            names.append(QStringLiteral("Event %1").arg(i));
        m_store->setEvents(events(names));
        show();
        QQuickItem* loader = child("scrollBarLoader");
        QVERIFY(loader);
        // The loader exists from the start, but its item appears once the list overflows, so the
        // item and not the loader is waited for.
        QTRY_VERIFY(loader->property("item").value<QObject*>());
        auto* bar = loader->property("item").value<QQuickItem*>();
        QVERIFY(bar->height() > 0);
        // A scroll bar's size is the visible share of the content; 1.0 would mean that everything
        // fits.
        QVERIFY(bar->property("size").toReal() < 1.0);
    }

    // A toolbar button's tool tip loads on the first hover, from the shared
    // chrome, with the button's name.
    void toolbarButtonTipLoadsOnHover()
    {
        show();
        QQuickItem* button = child("settingsButton");
        QVERIFY(button);
        QObject* tip = nullptr;
        for (QQuickItem* item : button->findChildren<QQuickItem*>()) {
            // The loader is recognised by its class name, which needs no private Qt header. If the
            // button held several loaders, the last one found would be used.
            if (item->inherits("QQuickLoader")) {
                tip = item;
            }
        }
        QVERIFY(tip);
        QCOMPARE(tip->property("item").value<QObject*>(), nullptr);
        // A pointer that comes to rest on the button, then moves on it.
        QTest::mouseMove(m_view.get(), ScreenView::centreOf(button));
        QTest::qWait(50);
        // Entering the button is not enough to load the tip; it takes a movement while the pointer
        // is on it.
        QCOMPARE(tip->property("item").value<QObject*>(), nullptr);
        // The offset keeps the pointer on the button but changes its position, so it counts as a
        // movement.
        QTest::mouseMove(m_view.get(), ScreenView::centreOf(button) + QPoint(3, 1));
        QTRY_VERIFY(tip->property("item").value<QObject*>());
        QObject* shownTip = tip->property("item").value<QObject*>();
        QCOMPARE(shownTip->property("text").toString(), button->property("text").toString());
        QVERIFY(shownTip->property("shown").toBool());
        // A press puts it away, and moving on the button does not bring it
        // back over what the button opened.
        QTest::mousePress(m_view.get(), Qt::LeftButton, {},
                          ScreenView::centreOf(button) + QPoint(3, 1));
        // Checked right after the press and without a retry: the tip has to go before the button's
        // action puts something in its place.
        QVERIFY(!shownTip->property("shown").toBool());
        QTest::mouseRelease(m_view.get(), Qt::LeftButton, {},
                            ScreenView::centreOf(button) + QPoint(3, 1));
        // Another offset than before, so this is again a real movement over the button, the kind
        // that loaded the tip earlier.
        QTest::mouseMove(m_view.get(), ScreenView::centreOf(button) + QPoint(-2, 2));
        QTest::qWait(50);
        QVERIFY(!shownTip->property("shown").toBool());
    }

    void sortMenu()
    {
        m_store->setEvents(events({"Alpha", "Beta"}));
        // Starts from the order in the middle of the menu, so the check mark can be seen to leave
        // one entry and arrive at another.
        m_store->setSortOrder(SortOrder::earliestFirst);
        show();
        QTest::mouseClick(m_view.get(), Qt::LeftButton, {},
                          ScreenView::centreOf(child("sortButton")));
        // The open menu's items: the ones that can carry the check mark.
        QList<QQuickItem*> items;
        // An open menu is shown in the window's overlay, outside the screen's root item, so the
        // search starts at the content item and goes through its children level by level.
        QList<QQuickItem*> pending{m_view->contentItem()};
        while (!pending.isEmpty()) {
            QQuickItem* item = pending.takeFirst();
            // Items of other menus have no property named current, so asking whether it is valid
            // leaves the entries of the sort menu.
            if (item->inherits("QQuickMenuItem") && item->isVisible() &&
                item->property("current").isValid()) {
                items.append(item);
            }
            pending.append(item->childItems());
        }
        QTRY_COMPARE(items.size(), 3);
        // The order in which the walk finds items need not be the order on screen, so they are
        // sorted from top to bottom before they are used by index.
        std::sort(items.begin(), items.end(),
                  [](QQuickItem* a, QQuickItem* b) { return a->y() < b->y(); });
        QCOMPARE(items[0]->property("current").toBool(), false);
        QCOMPARE(items[1]->property("current").toBool(), true);
        QCOMPARE(items[2]->property("current").toBool(), false);
        QTest::mouseClick(m_view.get(), Qt::LeftButton, {}, ScreenView::centreOf(items[0]));
        QTRY_COMPARE(m_store->sortOrder(), SortOrder::manual);
        // The choice must be written to the settings and not just held by the store, so that it is
        // there on the next start.
        QCOMPARE(m_home->settings().value(QStringLiteral("sortOrder")).toString(),
                 QStringLiteral("manual"));
        QCOMPARE(items[0]->property("current").toBool(), true);
        QCOMPARE(items[1]->property("current").toBool(), false);
    }

    void clickOpensDetail()
    {
        m_store->setEvents(events({"Alpha", "Beta"}));
        show();
        QTRY_COMPARE(rows().size(), 2);
        // The second row is clicked, so opening the first row by mistake would fail on the name.
        QTest::mouseClick(m_view.get(), Qt::LeftButton, {}, ScreenView::centreOf(rows().at(1)));
        QTRY_COMPARE(m_store->screen().kind(), Screen::Kind::detail);
        QCOMPARE(m_store->screen().event().name, QStringLiteral("Beta"));
        QCOMPARE(m_store->navigatedFromLeft(), false);
    }

    // The menu of the last row of a full panel opens upwards, inside the
    // panel; its highlighted Delete reads white on red, not red on blue.
    void rowMenuNearTheBottomStaysInsideAndDeleteReads()
    {
        m_store->setEvents(events({"Alpha", "Beta", "Gamma"}));
        show();
        // At this height the third row ends near the bottom of the window, so a menu opening
        // downwards from it would not fit.
        m_view->resize(340, int(controller()->wantedListHeight()));
        QTRY_COMPARE(m_view->rootObject()->height(), controller()->wantedListHeight());
        QTRY_COMPARE(rows().size(), 3);
        QTest::mouseClick(m_view.get(), Qt::RightButton, {}, ScreenView::centreOf(rows().at(2)));
        QQuickItem* deleteItem = child("deleteItem");
        QVERIFY(deleteItem);
        QTRY_VERIFY(deleteItem->isVisible() && deleteItem->height() > 0);
        QTest::qWait(300); // the menu's opening transition
        // The item's parent spans the entries, so its top edge is used for the top of the menu,
        // while the lower limit is taken from Delete, the last entry.
        const QRectF menu = deleteItem->parentItem()->mapRectToScene(
            QRectF(QPointF(0, 0), deleteItem->parentItem()->size()));
        const QRectF item = deleteItem->mapRectToScene(QRectF(QPointF(0, 0), deleteItem->size()));
        QVERIFY2(item.bottom() <= m_view->height() && menu.top() >= 0,
                 qPrintable(QStringLiteral("%1..%2 in %3")
                                .arg(item.top())
                                .arg(item.bottom())
                                .arg(m_view->height())));

        // The menus sit behind a loader that the right click has filled by now: the path goes from
        // the loader to its item and from there to the menu for events.
        QObject* menus = child("rowMenus")->property("item").value<QObject*>();
        QObject* eventMenu = menus->property("eventMenu").value<QObject*>();
        // The divider takes an index of its own: 0 edit, 1 clone, 2 divider, 3 delete.
        eventMenu->setProperty("currentIndex", 3); // edit, clone, a divider, delete
        QTRY_VERIFY(deleteItem->property("highlighted").toBool());
        auto* text = ScreenView::find(deleteItem, QStringLiteral("menuItemText"));
        auto* background = ScreenView::find(deleteItem, QStringLiteral("menuItemBackground"));
        QVERIFY(text && background);
        // Both colours are read from the highlighted state, since the normal state has a different
        // pair.
        QCOMPARE(text->property("color").value<QColor>(), QColor(Qt::white));
        QCOMPARE(background->property("color").value<QColor>(), QColor(QStringLiteral("#ff453a")));
    }

    void deleteFromContextMenu()
    {
        m_store->setEvents(events({"Alpha", "Beta", "Gamma"}));
        show();
        QTRY_COMPARE(rows().size(), 3);
        const QPoint at = ScreenView::centreOf(rows().at(1));
        QTest::mouseClick(m_view.get(), Qt::RightButton, {}, at);
        QQuickItem* deleteItem = child("deleteItem");
        QVERIFY(deleteItem);
        // The centre is worked out from the item's size, so the menu must be laid out first; with
        // a width of 0 the click would miss.
        QTRY_VERIFY(deleteItem->isVisible() && deleteItem->width() > 0);
        const QPoint target = ScreenView::centreOf(deleteItem);
        // Where the item sits relative to the click (the end-to-end test clicks there).
        qInfo("delete item at %+d,%+d from the click", target.x() - at.x(), target.y() - at.y());
        QTest::mouseClick(m_view.get(), Qt::LeftButton, {}, target);
        // One click on the entry is enough, with no question in between, and the neighbours keep
        // their order.
        QTRY_COMPARE(rowNames(), QStringList({"Alpha", "Gamma"}));
    }

    void dragFirstOntoThird()
    {
        m_store->setEvents(events({"A", "B", "C"}));
        // Dragging changes the manual positions, so it needs this order; isDragEnabled() below
        // confirms that the controller allows it.
        m_store->setSortOrder(SortOrder::manual);
        show();
        QTRY_COMPARE(rowNames(), QStringList({"A", "B", "C"}));
        QVERIFY(controller()->isDragEnabled());
        const QPoint from = ScreenView::centreOf(rows().at(0));
        const QPoint to = ScreenView::centreOf(rows().at(2));
        QTest::mousePress(m_view.get(), Qt::LeftButton, {}, from);
        // Small steps with a pause of 10 ms let the drag start and the target follow the pointer.
        // Multiplying before dividing makes step 10 land exactly on the centre of the third row.
        for (int step = 1; step <= 10; ++step) {
            QTest::mouseMove(m_view.get(), from + (to - from) * step / 10, 10);
        }
        // Checked while the button is still down: the release below ends the drag and clears both
        // ids.
        QTRY_VERIFY(!controller()->draggingItemID().isEmpty());
        // The target is named by its row id, "event-" followed by the event's own id, the same
        // form that the model gives as ItemIdRole.
        QTRY_COMPARE(controller()->dropTargetID(),
                     QStringLiteral("event-") + m_store->events().at(2).idText());
        QTest::mouseRelease(m_view.get(), Qt::LeftButton, {}, to);
        QTRY_COMPARE(controller()->draggingItemID(), QString());
        QCOMPARE(controller()->dropTargetID(), QString());
        // A row dragged downwards goes behind the row it is dropped on: A onto C gives B, C, A and
        // not B, A, C.
        QTRY_COMPARE(rowNames(), QStringList({"B", "C", "A"}));
    }
};

QTEST_MAIN(EventListViewTest)
#include "EventListViewTest.moc"
