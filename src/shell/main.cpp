#include "AppDelegate.h"
#include "AppIcon.h"
#include "CommandLine.h"
#include "SessionPlatform.h"
#include "SingleInstance.h"
#include "SystemZoneWatch.h"

#include <QApplication>
#include <QDir>
#include <QQuickWindow>
#include <QSettings>
#include <QTextStream>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(KestrumPlugin)

namespace {

void nameTheApplication()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Kestrum"));
    QCoreApplication::setApplicationName(QStringLiteral("Kestrum"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KESTRUM_VERSION));
}

} // namespace

int main(int argc, char** argv)
{
    // Options first, without a display: `kestrum --help` works anywhere.
    {
        QCoreApplication options(argc, argv);
        nameTheApplication();
        QTextStream out(stdout);
        QTextStream err(stderr);
        switch (CommandLine::parse(QCoreApplication::arguments(), out, err)) {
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
        QTextStream(stdout)
            << "Kestrum needs a graphical session: neither DISPLAY nor WAYLAND_DISPLAY is set.\n"
               "To see the panel without one, render it to a PNG with the headless renderer:\n"
               "  build/tools/kestrum-render --screen list --out panel.png\n";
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
    QApplication::setWindowIcon(AppIcon::themed());
    QApplication::setQuitOnLastWindowClosed(false);

    // A second start (autostart plus a click in the menu) opens the running
    // instance's panel instead of adding a second tray icon.
    SingleInstance instance(SingleInstance::defaultSocketPath());
    if (instance.claim() == SingleInstance::Role::secondary) {
        return 0;
    }

    // "Today" follows the system's zone when it changes under the running app.
    SystemZoneWatch zoneWatch;
    QSettings settings;
    AppDelegate delegate(&settings, QDir::homePath());
    QObject::connect(&instance, &SingleInstance::activationRequested, &delegate,
                     &AppDelegate::openPanel);
    delegate.applicationDidFinishLaunching();
    return QApplication::exec();
}
