#include "AppContext.h"
#include "DateCalculator.h"
#include "StoreTestSupport.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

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

    void show(const char* file)
    {
        m_view = std::make_unique<QQuickView>();
        m_view->engine()->addImportPath(QStringLiteral("qrc:/"));
        m_view->setResizeMode(QQuickView::SizeRootObjectToView);
        m_view->resize(340, 343);
        m_view->setSource(QUrl(QStringLiteral("qrc:/Kestrum/progress/") + QLatin1String(file)));
        QVERIFY2(m_view->status() == QQuickView::Ready,
                 qPrintable(m_view->errors().isEmpty() ? QString()
                                                       : m_view->errors().first().toString()));
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    }
    // Searched through the visual tree: a repeater's rows are not QObject
    // children of the view.
    static QQuickItem* find(QQuickItem* item, const QString& name)
    {
        if (item->objectName() == name) {
            return item;
        }
        for (QQuickItem* child : item->childItems()) {
            if (QQuickItem* found = find(child, name)) {
                return found;
            }
        }
        return nullptr;
    }
    QQuickItem* child(const QString& name) const { return find(m_view->rootObject(), name); }
    void click(QQuickItem* item)
    {
        QVERIFY(item);
        const QPoint centre =
            item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
        QTest::mouseClick(m_view.get(), Qt::LeftButton, {}, centre);
    }

private slots:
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
        m_view.reset();
        AppContext::setStore(nullptr);
        m_store.reset();
        m_home.reset();
        Clock::resetNow();
    }

    void aSwitchFlipsTheStoreOnceAndFollowsIt()
    {
        for (TimeProgressPeriod period : EnumCases<TimeProgressPeriod>::all) {
            m_store->toggleProgress(period);
        }
        show("TimeProgressView.qml");
        QStringList names;
        for (const char* period : {"year", "quarter", "month", "week", "day"}) {
            auto* row = child(QStringLiteral("toggleRow_") + QLatin1String(period));
            QVERIFY2(row, period);
            names.append(row->property("name").toString());
            QVERIFY(find(row, "switch")->property("checked").toBool());
        }
        QCOMPARE(names, QStringList({"Year", "Quarter", "Month", "Week", "Day"}));

        auto* weekSwitch = find(child("toggleRow_week"), "switch");
        QSignalSpy spy(m_store.get(), &EventStore::enabledProgressPeriodsChanged);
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
        m_store->navigate(Screen::progressDetail(TimeProgressPeriod::month), false);
        show("TimeProgressDetailView.qml");
        QCOMPARE(child("title")->property("text").toString(), QStringLiteral("2026 Month"));
        QCOMPARE(child("infoLine")->property("text").toString(),
                 QStringLiteral("Monthly · 5d/31d · passed"));
        QCOMPARE(child("percentage")->property("text").toString(), QStringLiteral("16.13%"));
        QCOMPARE(child("ring")->property("progress").toDouble(), 5.0 / 31);

        click(child("removeButton"));
        QCOMPARE(m_store->enabledProgressPeriods(), QSet<QString>{"day"});
        QCOMPARE(m_store->screen(), Screen::list());
    }
};

QTEST_MAIN(ProgressViewsTest)
#include "ProgressViewsTest.moc"
