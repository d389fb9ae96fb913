#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// The event file on disk. Reads are whole-file; every write replaces its
// target atomically (a temporary file renamed over it), so a reader never sees
// half a file and a failed write leaves the old one as it was. Failures come
// back as a description for the one-line messages.
class EventFile
{
public:
    EventFile() = delete;

    struct ReadResult
    {
        bool exists = false;
        QByteArray bytes;
        QString error; // empty on success
        [[nodiscard]] bool ok() const { return error.isEmpty(); }
    };

    // Nothing at `path` is not an error: `exists` is false and `ok()` true.
    // A folder or any other thing that cannot be read is one.
    [[nodiscard]] static ReadResult read(const QString& path);

    // Creates `folder` with any missing parents; empty when it exists after.
    [[nodiscard]] static QString makeFolder(const QString& folder);

    // Replaces the file at `path` by `bytes` (the folder must exist).
    [[nodiscard]] static QString write(const QString& path, const QByteArray& bytes);

    struct KeepAsideResult
    {
        QString keptAs; // the copy's path on success
        QString error;
    };

    // Copies the file at `path` next to itself as
    // "<name>.unreadable-<yyyyMMdd-HHmmss>.<suffix>", with `moment` in UTC
    // (and "-2", "-3", ... when that name is taken).
    [[nodiscard]] static KeepAsideResult keepAside(const QString& path, const QDateTime& moment);
};
