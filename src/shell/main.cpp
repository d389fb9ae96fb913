#include "AppDelegate.h"
#include "AppIcon.h"
#include "CommandLine.h"
#include "SessionPlatform.h"
#include "SingleInstance.h"
#include "StringsLanguage.h"
#include "Subcommands.h"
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
    // Options first, without a display: `kestrum --help` works anywhere. No
    // application object for this: destroying one runs Qt's clean-up
    // routines, which would drop Qt Quick's accessibility support.
    nameTheApplication();
    // The subcommands for bars and scripts need no display and start no GUI.
    if (argc > 1 && Subcommands::handles(QString::fromLocal8Bit(argv[1]))) {
        return Subcommands::run(argc, argv);
    }
    {
        QStringList arguments;
        for (int i = 0; i < argc; ++i) {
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
    QApplication::setWindowIcon(AppIcon::themed());
    QApplication::setQuitOnLastWindowClosed(false);

    // A second start (autostart plus a click in the menu) opens the running
    // instance's panel instead of adding a second tray icon.
    SingleInstance instance(SingleInstance::defaultSocketPath());
    if (instance.claim() == SingleInstance::Role::secondary) {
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
    delegate.applicationDidFinishLaunching();
    return QApplication::exec();
}
