#include "EventStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <QTextStream>

// Placeholder entry until the tray app lands: loads the store and lists it.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Kestrum"));
    QCoreApplication::setApplicationName(QStringLiteral("Kestrum"));
    QSettings settings;
    EventStore store(&settings, QDir::homePath());
    QTextStream out(stdout);
    out << "Kestrum: " << store.events().size() << " events in " << store.currentEventFile()
        << Qt::endl;
    for (const Event& event : store.sortedEvents()) {
        out << "  " << event.name << Qt::endl;
    }
    return 0;
}
