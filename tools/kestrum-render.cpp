// kestrum-render: draws the panel for one screen and one event file into a
// PNG, with no display. It works in a temporary home folder with temporary
// settings, so it never reads or writes the user's own.
//
//   kestrum-render --out panel.png [--screen list] [--events events.json]
//                  [--setting key=value ...] [--now 2026-03-05T12:00:00Z]
//
// Screens: list, settings, timeProgress, form, detail[:N], edit[:N],
// progressDetail:PERIOD, progressEdit:PERIOD (N counts from 0 in list order).

#include "AppContext.h"
#include "Clock.h"
#include "EventStore.h"
#include "PopoverHost.h"
#include "PopoverSizer.h"

#include <optional>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

// Renders one screen of the QML panel off screen, saves a grab of it as a PNG and prints the path
// and size. main fills a temporary home folder with the event file and settings, builds the store
// on top of them, and has parseScreen turn the screen text into a value checked against that
// store. The QML tree is then created inside a plain window whose size follows the sizer, the
// store navigates to the screen, and waitFor pumps events until there is something to grab. Bad
// arguments end with exit code 2, failures of files, folders or QML with 1.
Q_IMPORT_QML_PLUGIN(KestrumPlugin)

namespace {

// Splits the text at the first colon only, so "detail:2" gives the name "detail" and the argument
// "2". An empty result covers unknown names and arguments that match nothing; the caller reports
// both the same way.
std::optional<Screen> parseScreen(const QString& text, const EventStore& store)
{
    const QString name = text.section(u':', 0, 0);
    const QString argument = text.section(u':', 1);
    const QList<Event> events = store.sortedEvents();
    auto nthEvent = [&]() -> std::optional<Event> {
        // A bare "detail" means the first event. With three events, 0 to 2 are valid and
        // "detail:3" gives nothing; with an empty store every index fails.
        const int index = argument.isEmpty() ? 0 : argument.toInt();
        if (index < 0 || index >= events.size()) {
            return std::nullopt;
        }
        return events.at(index);
    };
    if (name == u"list") {
        return Screen::list();
    }
    if (name == u"settings") {
        return Screen::settings();
    }
    if (name == u"timeProgress") {
        return Screen::timeProgress();
    }
    if (name == u"form") {
        return Screen::form(FormMode::makeNew(EventType::date));
    }
    if (name == u"detail" || name == u"edit") {
        const auto event = nthEvent();
        if (!event) {
            return std::nullopt;
        }
        return name == u"detail" ? Screen::detail(*event)
                                 : Screen::form(FormMode::makeEdit(*event));
    }
    if (name == u"progressDetail" || name == u"progressEdit") {
        // There is no default period here, unlike the event index: an argument that fromRawValue
        // does not accept fails the whole parse.
        const auto period = fromRawValue<TimeProgressPeriod>(argument);
        if (!period) {
            return std::nullopt;
        }
        return name == u"progressDetail" ? Screen::progressDetail(*period)
                                         : Screen::progressEdit(*period);
    }
    return std::nullopt;
}

// Runs the event loop until `done` holds or the deadline passes.
bool waitFor(const std::function<bool()>& done, int deadlineMs)
{
    QElapsedTimer clock;
    clock.start();
    // The condition is tested before the clock, so one that already holds returns true without
    // processing an event. processEvents does not block when the queue is empty, so the loop
    // polls, and a slow handler can carry it past the deadline.
    while (!done()) {
        if (clock.elapsed() > deadlineMs) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // Headless whatever the caller's session: the offscreen platform and the
    // software renderer, and no slide so the picture shows the screen at rest.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt reads these variables while the application and its first window are set up, so they must
    // be set before QGuiApplication is constructed.
    qputenv("QT_QUICK_BACKEND", "software");
    qputenv("KESTRUM_REDUCE_MOTION", "1");
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kestrum-render"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Draws the Kestrum panel into a PNG."));
    parser.addHelpOption();
    const QCommandLineOption outOption(QStringLiteral("out"), QStringLiteral("PNG to write."),
                                       QStringLiteral("file"));
    const QCommandLineOption screenOption(
        QStringLiteral("screen"),
        QStringLiteral("list, settings, timeProgress, form, detail[:N], edit[:N], "
                       "progressDetail:PERIOD or progressEdit:PERIOD."),
        QStringLiteral("screen"), QStringLiteral("list"));
    const QCommandLineOption eventsOption(QStringLiteral("events"),
                                          QStringLiteral("Event file to show (copied)."),
                                          QStringLiteral("file"));
    const QCommandLineOption settingOption(QStringLiteral("setting"),
                                           QStringLiteral("A preference, key=value (repeatable)."),
                                           QStringLiteral("key=value"));
    const QCommandLineOption nowOption(
        QStringLiteral("now"),
        QStringLiteral("The moment to draw at (ISO 8601), so counts repeat."),
        QStringLiteral("moment"));
    parser.addOptions({outOption, screenOption, eventsOption, settingOption, nowOption});
    parser.process(app);

    QTextStream err(stderr);
    if (!parser.isSet(outOption)) {
        err << "kestrum-render: --out is required\n";
        return 2;
    }

    if (parser.isSet(nowOption)) {
        const QDateTime now = QDateTime::fromString(parser.value(nowOption), Qt::ISODate);
        if (!now.isValid()) {
            err << "kestrum-render: --now wants an ISO 8601 moment\n";
            return 2;
        }
        // A moment with an offset is converted: 12:00+02:00 becomes 10:00 UTC. Without an offset
        // or Z, Qt reads it as local time, so the result then depends on the machine's time zone.
        Clock::setNow(now.toUTC());
    }

    // Declared before the settings and the store, so it is destroyed after them and the folder
    // outlasts both.
    QTemporaryDir home;
    if (!home.isValid()) {
        err << "kestrum-render: cannot create a temporary folder\n";
        return 1;
    }
    // The settings screen reads the autostart entry: never the user's own.
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral(".config")).toUtf8());
    if (parser.isSet(eventsOption)) {
        // QFile::copy does not create missing folders, so the target's folder has to exist first.
        QDir(home.path()).mkpath(QStringLiteral(".kestrum"));
        const QString target = home.filePath(QStringLiteral(".kestrum/events.json"));
        if (!QFile::copy(parser.value(eventsOption), target)) {
            err << "kestrum-render: cannot read " << parser.value(eventsOption) << '\n';
            return 1;
        }
    }
    QSettings settings(home.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    for (const QString& pair : parser.values(settingOption)) {
        // Only the first equals sign separates, so "a=b=c" stores "b=c" under "a". A repeated key
        // keeps its last value.
        settings.setValue(pair.section(u'=', 0, 0), pair.section(u'=', 1));
    }
    settings.sync();

    EventStore store(&settings, home.path());
    const auto screen = parseScreen(parser.value(screenOption), store);
    if (!screen) {
        err << "kestrum-render: unknown screen " << parser.value(screenOption) << '\n';
        return 2;
    }
    // Set before the QML is created and cleared after root is deleted, so the pointer is valid for
    // the item tree's whole life.
    AppContext::setStore(&store);

    // The panel's size rules as on a 1440 x 900 screen.
    QQuickWindow window;
    PopoverSizer sizer(QSizeF(340, 440));
    window.resize(sizer.contentSize().toSize());
    QObject::connect(&sizer, &PopoverSizer::contentSizeChanged, &window,
                     [&window](QSizeF size) { window.resize(size.toSize()); });
    // Closes the sizing loop: a height request goes to the sizer, its contentSizeChanged resizes
    // the window, and the window's change signals run layout on root. The lambda holds sizer by
    // reference, so it is removed before main's locals go away.
    PopoverHost::instance()->setHandler(
        [&sizer](double height, bool immediate) { sizer.animatePopoverHeight(height, immediate); });

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/")); // the module's qmldir, as in the app
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/Kestrum/chrome/ContentView.qml")));
    auto* root = qobject_cast<QQuickItem*>(component.create());
    if (!root) {
        err << "kestrum-render: " << component.errorString() << '\n';
        return 1;
    }
    // This sets only the visual parent. Ownership of the created object stays here, hence the
    // explicit delete below.
    root->setParentItem(window.contentItem());
    auto layout = [&] {
        root->setHeight(window.height());
        // Root keeps its own width and is centred: 320 wide in a 340 window, it sits at x = 10.
        root->setX((window.width() - root->width()) / 2);
    };
    QObject::connect(&window, &QQuickWindow::heightChanged, root, layout);
    QObject::connect(&window, &QQuickWindow::widthChanged, root, layout);
    layout();
    window.setColor(QColor::fromRgbF(0.1f, 0.04f, 0.18f));
    window.show();

    store.navigate(*screen, false);
    // Let queued height requests land and a frame be drawn.
    bool swapped = false;
    QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&] { swapped = true; });
    // The result is ignored on purpose: if no frame arrives within five seconds, the grab is still
    // tried and a null image is caught below.
    waitFor([&] { return swapped; }, 5000);
    // A condition that never holds turns waitFor into a fixed pause of about 150 ms that keeps
    // handling events.
    waitFor([] { return false; }, 150);

    const QImage image = window.grabWindow();
    // Root goes first, while the engine, window and store it was built with still exist.
    delete root;
    AppContext::setStore(nullptr);
    PopoverHost::instance()->setHandler({});
    // The format is given explicitly, so the output is PNG whatever suffix the file name has.
    if (image.isNull() || !image.save(parser.value(outOption), "PNG")) {
        err << "kestrum-render: cannot write " << parser.value(outOption) << '\n';
        return 1;
    }
    QTextStream(stdout) << parser.value(outOption) << ' ' << image.width() << 'x' << image.height()
                        << '\n';
    return 0;
}
