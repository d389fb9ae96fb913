#pragma once

#include <optional>
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QtGlobal>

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

    // The largest file read: far above any real list (a thousand events with
    // pictures take a few MiB), and small enough that a runaway file cannot
    // hold up the start or fill the memory. Larger files are refused unread.
    static constexpr qint64 kMaxBytes = 64 * 1024 * 1024;

    // Nothing at `path` is not an error: `exists` is false and `ok()` true.
    // A folder, a file above kMaxBytes or anything else that cannot be read
    // is one.
    [[nodiscard]] static ReadResult read(const QString& path);

    // Creates `folder` with any missing parents; empty when it exists after.
    [[nodiscard]] static QString makeFolder(const QString& folder);

    // Replaces the file at `path` by `bytes` (the folder must exist).
    [[nodiscard]] static QString write(const QString& path, const QByteArray& bytes);
    // The reason a write failed with `error` (an errno value), as the end of
    // a sentence: a file-size limit and a full disk in plain words.
    [[nodiscard]] static QString writeErrorText(int error);

    // What tells one version of a file from another without reading it: a
    // replacement by rename brings a new inode, a rewrite in place a new
    // size or change time.
    struct Stamp
    {
        quint64 device = 0;
        quint64 inode = 0;
        qint64 size = 0;
        qint64 modifiedNs = 0;
        qint64 changedNs = 0;
        friend bool operator==(const Stamp&, const Stamp&) = default;
    };
    // The stamp of what is at `path` now (following links); none when
    // nothing is there.
    [[nodiscard]] static std::optional<Stamp> stamp(const QString& path);

    // Removes what an interrupted write left beside the file at `path`: its
    // temporary files ("<name>.XXXXXX", six letters or digits), when they
    // are regular files last changed more than a minute before `now`. The
    // file itself and anything else are never touched. Returns the paths
    // removed.
    static QStringList removeStaleTemporaries(const QString& path, const QDateTime& now);

    struct KeepAsideResult
    {
        QString keptAs; // the copy's path on success
        QString error;
    };

    // Keeps the file at `path` next to itself as
    // "<name>.unreadable-<yyyyMMdd-HHmmss>.<suffix>", with `moment` in UTC
    // (and "-2", "-3", ... when that name is taken). The file stays at
    // `path` too: the copy is a second link to the same data where the file
    // system allows it (instant, and no second gigabyte for a huge file), a
    // real copy otherwise. Either way a later replacement of `path` leaves
    // the kept one as it was.
    [[nodiscard]] static KeepAsideResult keepAside(const QString& path, const QDateTime& moment);
};
