#include "SystemZoneWatch.h"

#include "Clock.h"

#include <QFile>
#include <QFileInfo>

namespace {

// "/usr/share/zoneinfo/Europe/Berlin" (or ".../zoneinfo/posix/...") names
// "Europe/Berlin"; a path outside a zoneinfo folder names nothing.
QByteArray idFromPath(const QString& path)
{
    static const QString folder = QStringLiteral("/zoneinfo/");
    const qsizetype at = path.lastIndexOf(folder);
    if (at < 0) {
        return {};
    }
    QString id = path.mid(at + folder.size());
    if (id.startsWith(QStringLiteral("posix/"))) {
        id.remove(0, 6);
    }
    return id.toUtf8();
}

} // namespace

SystemZoneWatch::Sources SystemZoneWatch::Sources::system()
{
    // Read once: a TZ that a library sets later is not the user's choice.
    static const QByteArray tz = qgetenv("TZ");
    Sources sources;
    sources.tzVariable = tz;
    return sources;
}

QByteArray SystemZoneWatch::resolve(const Sources& sources)
{
    if (!sources.tzVariable.isEmpty()) {
        QByteArray tz = sources.tzVariable;
        if (tz.startsWith(':')) {
            tz.remove(0, 1);
        }
        return tz.startsWith('/') ? idFromPath(QString::fromUtf8(tz)) : tz;
    }
    const QFileInfo localtime(sources.localtimePath);
    if (localtime.isSymLink()) {
        const QByteArray id = idFromPath(localtime.symLinkTarget());
        if (!id.isEmpty()) {
            return id;
        }
    }
    QFile timezone(sources.timezonePath);
    if (timezone.open(QIODevice::ReadOnly)) {
        return timezone.readLine(256).trimmed();
    }
    return {};
}

SystemZoneWatch::SystemZoneWatch(Sources sources, QObject* parent)
    : QObject(parent), m_sources(std::move(sources))
{
    if (!m_sources.tzVariable.isEmpty()) {
        return;
    }
    // The files are replaced rather than rewritten (a new link renamed over
    // the old one), and a watch on a symbolic link follows it to the zone
    // file, which never changes; so their folders are watched too.
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &SystemZoneWatch::refresh);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &SystemZoneWatch::refresh);
    rewatch();
    m_zoneId = resolve(m_sources);
    if (!m_zoneId.isEmpty()) {
        Clock::setTimeZone(m_zoneId);
    }
}

void SystemZoneWatch::rewatch()
{
    QStringList paths;
    for (const QString& path : {m_sources.localtimePath, m_sources.timezonePath}) {
        const QFileInfo info(path);
        paths << info.absolutePath();
        if (info.exists()) {
            paths << info.absoluteFilePath();
        }
    }
    paths.removeDuplicates();
    const QStringList watched = m_watcher.files() + m_watcher.directories();
    for (const QString& path : paths) {
        if (!watched.contains(path)) {
            m_watcher.addPath(path);
        }
    }
}

void SystemZoneWatch::refresh()
{
    rewatch(); // a replaced file drops out of the watch
    const QByteArray id = resolve(m_sources);
    if (id.isEmpty() || id == m_zoneId) {
        return; // some other file in the folder changed
    }
    m_zoneId = id;
    Clock::setTimeZone(id);
}
