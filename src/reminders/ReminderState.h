#pragma once

#include <optional>
#include <QHash>
#include <QSet>
#include <QString>

// What this computer has reminded of: the delivered reminders (their keys,
// with the moment of delivery) and the wall-clock stamp of the last check.
// Kept in its own file, never in the event file: a sync folder must not
// carry one computer's reminders to another.
//
// The file is outside input too (a crash, a disk error, a person's editor):
// a file that cannot be read as this form is kept aside and replaced by a
// fresh state whose last check is now, so a damaged file never replays the
// past as a flood.
class ReminderState
{
public:
    enum class Loaded { fresh, read, damaged };

    explicit ReminderState(QString path);

    // $XDG_STATE_HOME/kestrum/reminders.json, $XDG_STATE_HOME defaulting to
    // ~/.local/state under `homeDir`.
    [[nodiscard]] static QString defaultPath(const QString& homeDir);

    // Reads the file. Missing: fresh, no last check. Damaged: renamed to
    // "<path>.damaged" (replacing an older one), fresh, last check now.
    Loaded load(qint64 nowWall);
    // Writes the whole file atomically; false with `error` filled on failure.
    bool save(QString* error = nullptr) const;

    [[nodiscard]] const QString& path() const { return m_path; }
    [[nodiscard]] std::optional<qint64> lastCheckedWall() const { return m_lastCheckedWall; }
    void setLastCheckedWall(qint64 wall) { m_lastCheckedWall = wall; }
    [[nodiscard]] const QSet<QString>& delivered() const { return m_keys; }
    void markDelivered(const QString& key, qint64 atMSecs);
    // Forgets deliveries more than a year before `nowMSecs`.
    void prune(qint64 nowMSecs);

private:
    bool read();

    QString m_path;
    std::optional<qint64> m_lastCheckedWall;
    QSet<QString> m_keys;
    QHash<QString, qint64> m_deliveredAt;
};
