// The saving helper of the reliability tests: a store in the given home
// folder that saves SavedStates one after another until it is killed.
//
//   kestrum-save-loop HOME SETTINGS [once]
//
// It loads what is there first; a file it cannot read ends it with status 3,
// so the killing test learns of a torn file from the next start as well.
// "ready N" on standard output tells that state N, the first after the
// loaded one, is on disk. With "once" it saves that one state and quits.
// Saves run from the event loop, so a watch on the cloud place sees them.

#include "EventStore.h"
#include "SavedStates.h"

#include <cstdio>
#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <QTimer>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: kestrum-save-loop HOME SETTINGS [once]\n");
        return 2;
    }
    QSettings settings(QString::fromLocal8Bit(argv[2]), QSettings::IniFormat);
    EventStore store(&settings, QString::fromLocal8Bit(argv[1]));
    const QString file = store.currentEventFile();
    const int loaded = SavedStates::numberOf(store.events());
    if (QFile::exists(file) && (loaded < 0 || store.events() != SavedStates::state(loaded))) {
        std::fprintf(stderr, "could not read %s back\n", qPrintable(file));
        return 3;
    }
    int n = loaded + 1;
    store.setEvents(SavedStates::state(n));
    store.save();
    std::printf("ready %d\n", n);
    std::fflush(stdout);
    if (argc > 3 && qstrcmp(argv[3], "once") == 0) {
        return 0;
    }

    QTimer next;
    QObject::connect(&next, &QTimer::timeout, [&] {
        store.setEvents(SavedStates::state(++n));
        store.save();
    });
    next.start(0);
    return app.exec();
}
