#pragma once

#include <QByteArray>
#include <QFileSystemWatcher>
#include <QObject>
#include <QString>

// Follows the system's time zone while the app runs: when /etc/localtime is
// replaced or re-linked, or /etc/timezone rewritten (travel, a change in the
// desktop's settings), it hands the new zone to Clock, which rebuilds the
// calendars and formatters and announces the change through ClockEvents.
// A TZ set when the process started stays authoritative: then nothing is
// watched.
class SystemZoneWatch : public QObject
{
    Q_OBJECT

public:
    // Where the system's zone is read from; tests point these at files of
    // their own.
    struct Sources
    {
        QByteArray tzVariable; // TZ as the process started with it
        QString localtimePath = QStringLiteral("/etc/localtime");
        QString timezonePath = QStringLiteral("/etc/timezone");

        // The real system's sources.
        [[nodiscard]] static Sources system();
    };

    // The IANA id of the zone the sources name: TZ when set (":" and a
    // leading zoneinfo folder stripped), else the zone /etc/localtime links
    // to, else the first line of /etc/timezone. Empty when none tells.
    [[nodiscard]] static QByteArray resolve(const Sources& sources);

    // Applies the zone the sources name now, then watches them.
    explicit SystemZoneWatch(Sources sources = Sources::system(), QObject* parent = nullptr);

    [[nodiscard]] QByteArray zoneId() const { return m_zoneId; }

private:
    void refresh();
    void rewatch();

    Sources m_sources;
    QByteArray m_zoneId;
    QFileSystemWatcher m_watcher;
};
