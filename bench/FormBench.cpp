// Opens the detail screen and the event form (new and edit) offscreen and
// reports the time to each one's first rendered frame next to the time to
// the list's first frame, measured the same way in the same run; the two
// screens should stay within 1.5 times the list's figure.
//
// Run: QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software build/bench/bench_form
#include "AppContext.h"
#include "Clock.h"
#include "EventStore.h"
#include "QuickBenchSupport.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickView>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(KestrumPlugin)

namespace {

QList<Event> makeEvents(int count)
{
    QList<Event> events;
    const QDateTime now = Clock::now();
    for (int i = 0; i < count; ++i) {
        Event event = makeEvent(QStringLiteral("Event %1").arg(i), now.addDays(i * 7 - 20));
        event.manualSortOrder = i;
        event.unit = EventUnit(i % 4);
        event.repeatRule = EventRepeat(i % 5);
        event.icon = i % 2 ? QStringLiteral("🎉") : QStringLiteral("star");
        events.append(event);
    }
    return events;
}

enum class Kind { list, detail, newForm, editForm };

// Milliseconds from creating the view to its first frame, with the store on
// the screen as the app would be when the view appears.
double openScreen(const QString& file, Kind kind, int height)
{
    QTemporaryDir home;
    QSettings settings(home.filePath(QStringLiteral("prefs.ini")), QSettings::IniFormat);
    EventStore store(&settings, home.path());
    store.setEvents(makeEvents(10));
    AppContext::setStore(&store);
    const Event first = store.events().first();
    switch (kind) {
    case Kind::list:
        break;
    case Kind::detail:
        store.navigate(Screen::detail(first), false);
        break;
    case Kind::newForm:
        store.navigate(Screen::form(FormMode::makeNew(EventType::date)), false);
        break;
    case Kind::editForm:
        store.navigate(Screen::form(FormMode::makeEdit(first)), false);
        break;
    }

    QElapsedTimer timer;
    timer.start();
    double elapsed = -1;
    {
        QQuickView view;
        view.engine()->addImportPath(QStringLiteral("qrc:/"));
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.resize(340, height);
        view.setSource(QUrl(QStringLiteral("qrc:/Kestrum/") + file));
        view.show();
        if (QuickBench::waitForFrame(&view)) {
            elapsed = double(timer.nsecsElapsed()) / 1e6;
        }
    }
    AppContext::setStore(nullptr);
    return elapsed;
}

} // namespace

int main(int argc, char** argv)
{
    QuickBench::chooseOffscreenSoftware();
    QGuiApplication app(argc, argv);
    Clock::setNow(QDateTime(QDate(2026, 3, 5), QTime(12, 0), Qt::UTC));
    QTextStream out(stdout);

    struct Case
    {
        const char* name;
        const char* file;
        Kind kind;
        int height;
    };
    const QList<Case> cases = {
        {"list", "list/EventListView.qml", Kind::list, 200},
        {"detail", "detail/EventDetailView.qml", Kind::detail, 230},
        {"form (new)", "form/EventFormView.qml", Kind::newForm, 340},
        {"form (edit)", "form/EventFormView.qml", Kind::editForm, 340},
    };
    // Each screen once to warm the engine's caches, then interleaved runs so
    // that a busy machine weighs on every screen alike.
    for (const Case& c : cases) {
        openScreen(QString::fromLatin1(c.file), c.kind, c.height);
    }
    constexpr int kRuns = 9;
    QList<QList<double>> times(cases.size());
    for (int run = 0; run < kRuns; ++run) {
        for (qsizetype i = 0; i < cases.size(); ++i) {
            times[i].append(
                openScreen(QString::fromLatin1(cases[i].file), cases[i].kind, cases[i].height));
        }
    }
    const double list = QuickBench::median(times[0]);
    for (qsizetype i = 0; i < cases.size(); ++i) {
        const double ms = QuickBench::median(times[i]);
        out << QStringLiteral("%1: first frame %2 ms (median of %3), %4 x the list\n")
                   .arg(QString::fromLatin1(cases[i].name), -12)
                   .arg(ms, 0, 'f', 1)
                   .arg(kRuns)
                   .arg(ms / list, 0, 'f', 2);
    }
    return 0;
}
