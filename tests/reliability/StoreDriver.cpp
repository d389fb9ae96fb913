// One computer's store, driven line by line from standard input, for the
// soak over a real sync engine: the store as the app runs it (keeping in
// step with the sync folder), without a display.
//
// usage: kestrum-store-driver HOME SETTINGS_INI
// Commands, one per line, each answered by one line of JSON:
//   list                 -> [{"id": ..., "name": ...}, ...] in the manual order
//   add NAME             -> {"id": ..., "saved": true}
//   edit ID NAME         -> {"saved": ...}
//   delete ID            -> {"saved": ...}
//   move FROM_ID TO_ID   -> {"saved": ...}
//   problems             -> every line the panel would have shown, oldest first
//   quit
#include "Clock.h"
#include "EventStore.h"

#include <cstdio>
#include <iostream>
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QSocketNotifier>
#include <QStringList>
#include <unistd.h>

namespace {

// The answers go to the standard output the driver was started with; the
// store's own lines go to standard error.
FILE* g_replies = stdout;

void reply(const QJsonValue& value)
{
    const QByteArray line = value.isArray()
                                ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                                : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    std::fwrite(line.constData(), 1, size_t(line.size()), g_replies);
    std::fputc('\n', g_replies);
    std::fflush(g_replies);
}

const Event* find(const EventStore& store, const QString& id)
{
    for (const Event& event : store.events()) {
        if (event.idText() == id) {
            return &event;
        }
    }
    return nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::fflush(stdout);
    g_replies = ::fdopen(::dup(STDOUT_FILENO), "w");
    ::dup2(STDERR_FILENO, STDOUT_FILENO);
    if (argc != 3) {
        std::fputs("usage: kestrum-store-driver HOME SETTINGS_INI\n", stderr);
        return 2;
    }
    QSettings settings(QString::fromLocal8Bit(argv[2]), QSettings::IniFormat);
    EventStore store(&settings, QString::fromLocal8Bit(argv[1]));
    store.setSortOrder(SortOrder::manual);
    store.setKeepsInStep(true);
    QJsonArray problems;
    QObject::connect(&store, &EventStore::problemChanged, [&] {
        if (!store.problem().isEmpty()) {
            problems.append(store.problem());
        }
    });

    std::string buffer;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char chunk[4096];
        const ssize_t length = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (length <= 0) {
            QCoreApplication::quit();
            return;
        }
        buffer.append(chunk, size_t(length));
        for (size_t end; (end = buffer.find('\n')) != std::string::npos;) {
            const QString line = QString::fromStdString(buffer.substr(0, end));
            buffer.erase(0, end + 1);
            const QStringList words = line.split(u' ');
            const QString command = words.value(0);
            if (command == QLatin1String("quit")) {
                QCoreApplication::quit();
                return;
            }
            if (command == QLatin1String("list")) {
                QJsonArray list;
                for (const Event& event : store.sortedEvents()) {
                    list.append(QJsonObject{{"id", event.idText()}, {"name", event.name}});
                }
                reply(list);
            } else if (command == QLatin1String("problems")) {
                reply(problems);
            } else if (command == QLatin1String("add")) {
                Event event = makeEvent(words.value(1), Clock::now().addDays(30));
                const bool saved = store.add(event);
                reply(QJsonObject{{"id", event.idText()}, {"saved", saved}});
            } else if (const Event* event = find(store, words.value(1)); !event) {
                reply(QJsonObject{{"saved", false}, {"missing", true}});
            } else if (command == QLatin1String("edit")) {
                Event edited = *event;
                edited.name = words.value(2);
                const Event original = *event;
                reply(QJsonObject{{"saved", store.saveEdit(original, edited) !=
                                                EventStore::EditOutcome::failed}});
            } else if (command == QLatin1String("delete")) {
                const Event original = *event;
                reply(QJsonObject{{"saved", store.deleteEvent(original)}});
            } else if (command == QLatin1String("move")) {
                reply(QJsonObject{
                    {"saved", store.moveItem(QStringLiteral("event-") + words.value(1),
                                             QStringLiteral("event-") + words.value(2))}});
            } else {
                reply(QJsonObject{{"error", "unknown command"}});
            }
        }
    });
    return QCoreApplication::exec();
}
