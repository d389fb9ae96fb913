#pragma once

#include <memory>
#include <QObject>
#include <QString>

class QSocketNotifier;

// Tells when one file is written, created, deleted or renamed, through
// inotify on the Qt event loop.
//
// The watch sits on the file's folder and filters by the file's name, so it
// survives the file being replaced by a rename (how sync tools and our own
// atomic saves write), deleted and created again, or arriving when it was
// missing. When the folder itself goes away the watch moves to the nearest
// folder above that still exists and comes back down as the missing folders
// reappear; coming back counts as a change, since the file may have come too.
class FileWatch : public QObject
{
    Q_OBJECT

public:
    explicit FileWatch(QObject* parent = nullptr);
    ~FileWatch() override;

    // Stops any earlier watch and starts one for `filePath`. False when
    // nothing could be watched (no inotify, or no folder on the way exists).
    bool start(const QString& filePath);
    // Stops watching; nothing is reported after this returns.
    void stop();

    [[nodiscard]] bool isActive() const { return m_fd >= 0; }
    [[nodiscard]] const QString& filePath() const { return m_filePath; }
    // The folder inotify watches right now: the file's folder, or the
    // nearest existing one above it while that is missing. Empty when none.
    [[nodiscard]] const QString& watchedFolder() const { return m_watchedFolder; }

signals:
    // One signal per batch of events that concern the file.
    void changed();

private:
    // Places the inotify watch on the file's folder or the nearest existing
    // folder above it. True when it landed on the file's folder.
    bool arm();
    // One try of arm(): true when some folder is watched.
    bool armOnce();
    void readEvents();

    int m_fd = -1;
    int m_wd = -1;
    QString m_filePath;
    QString m_folder;
    QByteArray m_fileName;
    QString m_watchedFolder;
    // While an upper folder is watched: the name of its child on the way
    // down to the file's folder.
    QByteArray m_nextName;
    std::unique_ptr<QSocketNotifier> m_notifier;
};
