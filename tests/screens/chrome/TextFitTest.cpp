/*
 * Loads the root QML view once per language and screen, saves a picture of it and walks the item
 * tree looking for text that does not fit. The store reaches the QML through AppContext, so it is
 * set there before the view is created and stays until the view is gone. Tests move between
 * screens by calling navigate() on that store, as nothing is clicked. Clock, language, locale and
 * motion are process-wide settings, fixed before the view is built and reset after each row.
 */
#include "AppContext.h"
#include "Clock.h"
#include "EventStore.h"
#include "PopoverHost.h"
#include "StoreTestSupport.h"
#include "StringsLanguage.h"

#include <memory>
#include <QDir>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// Pulls in the statically linked QML module; without it the linker could drop the plugin and its
// types would be unknown to the engine.
Q_IMPORT_QML_PLUGIN(KestrumPlugin)

// Every screen of the panel in English and German, drawn offscreen and kept
// as a picture: no visible text is cut. A text on one line is as wide as
// its words, a wrapping one is not truncated, and each stays inside the
// panel.
class TextFitTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // With motion on, the picture taken 100 ms after the move would catch the screen halfway
        // through its slide, and its texts would count as running past the panel.
        qputenv("KESTRUM_REDUCE_MOTION", "1");
        // A fixed now keeps the day counts, and so the widths of the texts, the same on every run.
        // It has to come before the Clock::now() calls below.
        Clock::setNow(QDateTime(QDate(2026, 3, 5), QTime(12, 0), Qt::UTC));
        m_home = std::make_unique<TempHome>();
        m_store = m_home->makeStore();
        Event birthday = makeEvent(QStringLiteral("Anna"), Clock::now().addDays(-300));
        birthday.repeatRule = EventRepeat::yearly;
        birthday.icon = QStringLiteral("gift");
        // 45 days are 6 weeks and 3 days, so this event is not a whole number of its unit.
        Event trip = makeEvent(QStringLiteral("Lisbon"), Clock::now().addDays(45));
        trip.unit = EventUnit::week;
        m_store->setEvents(
            {birthday, trip, makeEvent(QStringLiteral("Dentist"), Clock::now().addDays(3))});
        m_store->toggleProgress(TimeProgressPeriod::year);
        m_store->toggleProgress(TimeProgressPeriod::day);
        AppContext::setStore(m_store.get());
    }
    void cleanup()
    {
        // The item goes while its engine and window still exist. AppContext lets go of the store
        // before the store is destroyed, so it never holds a dangling pointer.
        delete m_item;
        m_item = nullptr;
        m_window.reset();
        m_engine.reset();
        AppContext::setStore(nullptr);
        m_store.reset();
        m_home.reset();
        Strings::useLanguage("en");
        Clock::setLocale("en_US");
        Clock::resetNow();
        qunsetenv("KESTRUM_REDUCE_MOTION");
    }

    void noTextIsCut_data()
    {
        QTest::addColumn<QByteArray>("language");
        QTest::addColumn<QString>("screen");
        for (const char* language : {"en", "de"}) {
            // Two languages times seven screens give 14 rows. "list" has no branch in the test
            // because the view is left on its starting screen.
            for (const char* screen :
                 {"list", "detail", "new", "edit", "timeProgress", "progressDetail", "settings"}) {
                QTest::addRow("%s %s", language, screen)
                    << QByteArray(language) << QString::fromLatin1(screen);
            }
        }
    }
    void noTextIsCut()
    {
        QFETCH(QByteArray, language);
        QFETCH(QString, screen);
        // Language and locale are set before show(), so the texts are built in them from the
        // start.
        Strings::useLanguage(language.toStdString());
        Clock::setLocale(language == "de" ? "de_DE" : "en_US");
        show();
        const Event first = m_store->sortedEvents().first();
        if (screen == u"detail") {
            m_store->navigate(Screen::detail(first), false);
        } else if (screen == u"new") {
            m_store->navigate(Screen::form(FormMode::makeNew(EventType::date)), false);
        } else if (screen == u"edit") {
            m_store->navigate(Screen::form(FormMode::makeEdit(first)), false);
        } else if (screen == u"timeProgress") {
            m_store->navigate(Screen::timeProgress(), false);
        } else if (screen == u"progressDetail") {
            m_store->navigate(Screen::progressDetail(TimeProgressPeriod::day), false);
        } else if (screen == u"settings") {
            m_store->navigate(Screen::settings(), false);
        }
        // Layout happens in the event loop, not inside navigate(), so the sizes are read only
        // after it has had time to run.
        QTest::qWait(100);
        const QImage shot = m_window->grabWindow();
        // Saved before the checks, so a failing row leaves its picture too, for example
        // screen-de-settings.png.
        QVERIFY(shot.save(QDir(QStringLiteral(KESTRUM_TEST_OUTPUT))
                              .filePath(QStringLiteral("screen-%1-%2.png")
                                            .arg(QString::fromLatin1(language), screen))));

        int checked = 0;
        QStringList cut;
        checkTexts(m_item, checked, cut);
        // Guards against an empty walk: a screen without visible texts has no cut ones either and
        // would otherwise pass.
        QVERIFY(checked > 2);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
    }

private:
    void show()
    {
        m_engine = std::make_unique<QQmlEngine>();
        m_engine->addImportPath(QStringLiteral("qrc:/"));
        m_window = std::make_unique<QQuickWindow>();
        // Tall enough for every screen's content: cuts at the bottom are
        // the scrolling's business.
        m_window->resize(340, 900);
        QQmlComponent component(m_engine.get(),
                                QUrl(QStringLiteral("qrc:/Kestrum/chrome/ContentView.qml")));
        QObject* object = component.create();
        QVERIFY2(object, qPrintable(component.errorString()));
        m_item = qobject_cast<QQuickItem*>(object);
        // This sets only the visual parent and does not hand over ownership, which is why
        // cleanup() deletes the item itself.
        m_item->setParentItem(m_window->contentItem());
        m_item->setHeight(900);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void checkTexts(QQuickItem* item, int& checked, QStringList& cut) const
    {
        // An item's own opacity does not show up in its children's opacity value, so the walk has
        // to stop here or it would check texts that nobody can see.
        if (!item->isVisible() || item->opacity() <= 0) {
            return;
        }
        // The type is matched by name and read through properties because QQuickText is not part
        // of Qt's public C++ interface.
        if (item->inherits("QQuickText") && !item->property("text").toString().isEmpty()) {
            ++checked;
            const QString text = item->property("text").toString();
            const qreal implicitWidth = item->implicitWidth();
            // 0 is Text.NoWrap.
            const bool wraps = item->property("wrapMode").toInt() != 0;
            // Uses the narrower of box and words, so empty space in a wide box is not reported: 80
            // points of text in a 400-point label count as 80.
            const QRectF inScene = item->mapRectToScene(
                QRectF(0, 0, std::min(item->width(), implicitWidth), item->height()));
            // Each text gets at most one message. Half a point is allowed for rounding: 100.4 in a
            // width of 100 passes, 100.6 does not. A wrapping text may be wider than its box when
            // unwrapped, so for it the truncated flag decides.
            if (!wraps && implicitWidth > item->width() + 0.5) {
                cut.append(QStringLiteral("\"%1\" wants %2, has %3")
                               .arg(text)
                               .arg(implicitWidth)
                               .arg(item->width()));
            } else if (item->property("truncated").toBool()) {
                cut.append(QStringLiteral("\"%1\" is truncated").arg(text));
            } else if (inScene.left() < -0.5 || inScene.right() > m_window->width() + 0.5) {
                cut.append(QStringLiteral("\"%1\" runs past the panel (%2..%3)")
                               .arg(text)
                               .arg(inScene.left())
                               .arg(inScene.right()));
            }
        }
        // Children are visited for text items as well, so nested texts are not missed.
        for (QQuickItem* child : item->childItems()) {
            checkTexts(child, checked, cut);
        }
    }

    std::unique_ptr<TempHome> m_home;
    std::unique_ptr<EventStore> m_store;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    // A plain pointer that this class owns; null while no view is loaded, which makes the delete
    // in cleanup() harmless then.
    QQuickItem* m_item = nullptr;
};

QTEST_MAIN(TextFitTest)
#include "TextFitTest.moc"
