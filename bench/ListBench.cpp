// Opens the list screen offscreen with 10 and with 10,000 events and reports:
// the time to the first rendered frame (the rows are built lazily, so the two
// should stay close), the model's share of it, and how many row delegates
// exist after opening and after scrolling the whole list (only the visible
// rows should ever be built, then reused). Also the cost of an opening of the
// panel a day later, which refreshes every row's clock-bound values (only the
// rows already built have values to recompute).
//
// Run: QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software build/bench/bench_list
#include "AppContext.h"
#include "Clock.h"
#include "EventListModel.h"
#include "EventStore.h"
#include "PopoverHost.h"
#include "QuickBenchSupport.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(KestrumPlugin)

namespace {

QList<Event> makeEvents(int count)
{
    QList<Event> events;
    events.reserve(count);
    const QDateTime now = Clock::now();
    for (int i = 0; i < count; ++i) {
        Event event = makeEvent(QStringLiteral("Event %1").arg(i), now.addDays(i % 900 - 300));
        event.manualSortOrder = i;
        event.unit = EventUnit(i % 4);
        event.repeatRule = EventRepeat(i % 5);
        events.append(event);
    }
    return events;
}

void collectRows(QQuickItem* item, QSet<QQuickItem*>& rows)
{
    if (item->objectName() == u"listRow") {
        rows.insert(item);
    }
    for (QQuickItem* child : item->childItems()) {
        collectRows(child, rows);
    }
}

struct Opening
{
    double modelMs = 0;
    double firstFrameMs = 0;
    int rowsAfterOpening = 0;
    int rowsAfterScrolling = 0;
    int scrollSteps = 0;
    double reopenMs = 0;
    int rowsSignalled = 0;
};

Opening openList(int eventCount, bool scroll)
{
    QTemporaryDir home;
    QSettings settings(home.filePath(QStringLiteral("prefs.ini")), QSettings::IniFormat);
    EventStore store(&settings, home.path());
    store.setEvents(makeEvents(eventCount));
    store.setSortOrder(SortOrder::manual);
    AppContext::setStore(&store);

    Opening result;
    QElapsedTimer modelTimer;
    modelTimer.start();
    {
        const EventListModel model(&store);
    }
    result.modelMs = double(modelTimer.nsecsElapsed()) / 1e6;

    QElapsedTimer timer;
    timer.start();
    QQuickView view;
    view.engine()->addImportPath(QStringLiteral("qrc:/"));
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(340, 700);
    view.setSource(QUrl(QStringLiteral("qrc:/Kestrum/list/EventListView.qml")));
    view.show();
    if (!QuickBench::waitForFrame(&view)) {
        QTextStream(stderr) << "no frame rendered\n";
    }
    result.firstFrameMs = double(timer.nsecsElapsed()) / 1e6;

    QSet<QQuickItem*> seen;
    collectRows(view.contentItem(), seen);
    result.rowsAfterOpening = int(seen.size());

    // The panel opened again the next day: the refresh and the frame after it.
    auto* model = view.rootObject()
                      ->property("controller")
                      .value<QObject*>()
                      ->property("model")
                      .value<EventListModel*>();
    QObject::connect(model, &QAbstractItemModel::dataChanged, model,
                     [&](const QModelIndex& from, const QModelIndex& to) {
                         result.rowsSignalled += to.row() - from.row() + 1;
                     });
    PopoverHost::instance()->setPanelShown(false);
    Clock::advance(24 * 3600 * 1000);
    QElapsedTimer reopen;
    reopen.start();
    PopoverHost::instance()->setPanelShown(true);
    view.update();
    QuickBench::waitForFrame(&view);
    result.reopenMs = double(reopen.nsecsElapsed()) / 1e6;
    PopoverHost::instance()->setPanelShown(false);
    Clock::advance(-24 * 3600 * 1000);
    if (scroll) {
        auto* list = view.rootObject()->findChild<QQuickItem*>(QStringLiteral("eventList"));
        const double contentHeight = list->property("contentHeight").toDouble();
        for (double y = 0; y < contentHeight; y += list->height() / 2) {
            list->setProperty("contentY", y);
            QCoreApplication::processEvents();
            collectRows(view.contentItem(), seen);
            ++result.scrollSteps;
        }
        result.rowsAfterScrolling = int(seen.size());
    }
    AppContext::setStore(nullptr);
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    QuickBench::chooseOffscreenSoftware();
    QGuiApplication app(argc, argv);
    Clock::setNow(QDateTime(QDate(2026, 3, 5), QTime(12, 0), Qt::UTC));
    QTextStream out(stdout);

    openList(10, false); // warm up the QML engine's caches once
    constexpr int kRuns = 5;
    for (int count : {10, 10000}) {
        QList<double> frames;
        QList<double> models;
        QList<double> reopens;
        Opening last;
        for (int run = 0; run < kRuns; ++run) {
            last = openList(count, run == kRuns - 1);
            frames.append(last.firstFrameMs);
            models.append(last.modelMs);
            reopens.append(last.reopenMs);
        }
        out << QStringLiteral("%1 events: first frame %2 ms (median of %3), model %4 ms, rows "
                              "built on opening %5, distinct rows after scrolling all %6 "
                              "(%7 steps); reopened a day later %8 ms, %9 rows refreshed\n")
                   .arg(count)
                   .arg(QuickBench::median(frames), 0, 'f', 1)
                   .arg(kRuns)
                   .arg(QuickBench::median(models), 0, 'f', 1)
                   .arg(last.rowsAfterOpening)
                   .arg(last.rowsAfterScrolling)
                   .arg(last.scrollSteps)
                   .arg(QuickBench::median(reopens), 0, 'f', 1)
                   .arg(last.rowsSignalled);
    }
    return 0;
}
