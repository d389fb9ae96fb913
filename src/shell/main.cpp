#include "AppDelegate.h"
#include "AppIcon.h"
#include "CommandLine.h"
#include "DesktopNotifications.h"
#include "ReminderService.h"
#include "SessionPlatform.h"
#include "SingleInstance.h"
#include "StringsLanguage.h"
#include "Subcommands.h"
#include "SystemZoneWatch.h"

#include <optional>
#include <QApplication>
#include <QDir>
#include <QQuickWindow>
#include <QSettings>
#include <QTextStream>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(KestrumPlugin)

namespace {

void nameTheApplication()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Kestrum"));
    QCoreApplication::setApplicationName(QStringLiteral("Kestrum"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KESTRUM_VERSION));
}

struct OpenRequest
{
    bool isOpen = false;
    SingleInstance::Request request = SingleInstance::Request::panel;
    std::optional<int> exitCode; // help printed, or bad input
};

OpenRequest openRequest(int argc, char** argv)
{
    OpenRequest open;
    if (argc < 2 || qstrcmp(argv[1], "open") != 0) {
        return open;
    }
    open.isOpen = true;
    for (int i = 2; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (argument == "--settings") {
            open.request = SingleInstance::Request::settings;
        } else if (argument == "--help" || argument == "-h") {
            QTextStream(stdout) << "Usage: kestrum open [--settings]\n"
                                << "Opens the running Kestrum's panel (or its settings), or "
                                   "starts Kestrum with it open.\n";
            open.exitCode = 0;
            return open;
        } else {
            QTextStream(stderr) << "kestrum open: unexpected argument “"
                                << QString::fromLocal8Bit(argument)
                                << "” (see 'kestrum open --help')\n";
            open.exitCode = 2;
            return open;
        }
    }
    return open;
}

} // namespace

int main(int argc, char** argv)
{
    // Options first, without a display: `kestrum --help` works anywhere. No
    // application object for this: destroying one runs Qt's clean-up
    // routines, which would drop Qt Quick's accessibility support.
    nameTheApplication();
    // The subcommands for bars and scripts need no display and start no GUI.
    if (argc > 1 && Subcommands::handles(QString::fromLocal8Bit(argv[1]))) {
        return Subcommands::run(argc, argv);
    }
    // `kestrum open [--settings]` is the plain start: it hands over to the
    // running instance (opening its panel) or starts the app with it open.
    const OpenRequest open = openRequest(argc, argv);
    if (open.exitCode) {
        return *open.exitCode;
    }
    {
        // `open` took its own options already.
        QStringList arguments;
        for (int i = 0; i < (open.isOpen ? 1 : argc); ++i) {
            arguments << QString::fromLocal8Bit(argv[i]);
        }
        QTextStream out(stdout);
        QTextStream err(stderr);
        switch (CommandLine::parse(arguments, out, err)) {
        case CommandLine::Outcome::exitOk:
            return 0;
        case CommandLine::Outcome::exitError:
            return 2;
        case CommandLine::Outcome::run:
            break;
        }
    }
    const bool noDisplay = qEnvironmentVariableIsEmpty("DISPLAY") &&
                           qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
                           qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
    if (noDisplay) {
        QTextStream(stderr)
            << "Kestrum needs a graphical session: neither DISPLAY nor WAYLAND_DISPLAY is set.\n";
        return 1;
    }
    SessionPlatform::apply();
    // The panel is small: the software renderer draws it at once and spares
    // the start-up and memory of a GL driver. QT_QUICK_BACKEND still wins.
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND")) {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    }
    QApplication app(argc, argv);
    nameTheApplication();
    QApplication::setDesktopFileName(AppIcon::id());
    QApplication::setQuitOnLastWindowClosed(false);

    // A second start (autostart plus a click in the menu) opens the running
    // instance's panel instead of adding a second tray icon.
    SingleInstance instance(SingleInstance::defaultSocketPath());
    if (instance.claim(open.request) == SingleInstance::Role::secondary) {
        return 0;
    }

    // The panel's language as gettext would choose it; numbers and dates
    // follow the locale through ICU anyway.
    const QByteArray language = qgetenv("LANGUAGE");
    const QByteArray lcAll = qgetenv("LC_ALL");
    const QByteArray lcMessages = qgetenv("LC_MESSAGES");
    const QByteArray lang = qgetenv("LANG");
    Strings::useLanguage(Strings::languageFor(language.toStdString(), lcAll.toStdString(),
                                              lcMessages.toStdString(), lang.toStdString()));

    // "Today" follows the system's zone when it changes under the running app.
    SystemZoneWatch zoneWatch;

    QSettings settings;
    AppDelegate delegate(&settings, QDir::homePath());
    QObject::connect(&instance, &SingleInstance::activationRequested, &delegate,
                     &AppDelegate::openPanel);
    QObject::connect(&instance, &SingleInstance::settingsRequested, &delegate,
                     &AppDelegate::openSettings);
    delegate.applicationDidFinishLaunching();

    DesktopNotifications notifications;
    ReminderService reminders(delegate.store(), &settings,
                              ReminderState::defaultPath(QDir::homePath()), &notifications);
    QObject::connect(&reminders, &ReminderService::openEventRequested, &delegate,
                     [&delegate](const QUuid& id) { delegate.openEvent(id); });
    reminders.start();
    if (open.isOpen) {
        // After the view is built (next turn of the loop), as a hand-over would.
        QTimer::singleShot(0, &delegate, [&delegate, &open] {
            if (open.request == SingleInstance::Request::settings) {
                delegate.openSettings();
            } else {
                delegate.openPanel();
            }
        });
    }
    return QApplication::exec();
}
