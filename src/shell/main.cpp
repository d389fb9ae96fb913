#include "AppDelegate.h"
#include "SystemZoneWatch.h"

#include <QApplication>
#include <QDir>
#include <QQuickWindow>
#include <QSettings>
#include <QTextStream>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(KestrumPlugin)

int main(int argc, char** argv)
{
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
    // The panel is small: the software renderer draws it at once and spares
    // the start-up and memory of a GL driver. QT_QUICK_BACKEND still wins.
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND")) {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    }
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Kestrum"));
    QApplication::setApplicationName(QStringLiteral("Kestrum"));
    QApplication::setQuitOnLastWindowClosed(false);

    // "Today" follows the system's zone when it changes under the running app.
    SystemZoneWatch zoneWatch;
    QSettings settings;
    AppDelegate delegate(&settings, QDir::homePath());
    delegate.applicationDidFinishLaunching();
    return QApplication::exec();
}
