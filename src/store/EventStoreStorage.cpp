// The storage places of EventStore: where the event file lives, the switch
// between the two places, and the watch on the file in use.
#include "Clock.h"
#include "EventFile.h"
#include "EventJson.h"
#include "EventStore.h"
#include "FileWatch.h"
#include "StoreConsole.h"
#include "Strings.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <unistd.h>
#include <utility>

namespace {

const QString kICloudDrive = QStringLiteral("Library/Mobile Documents/com~apple~CloudDocs");
const QString kAppFolder = QStringLiteral("Kestrum");
const QString kFileName = QStringLiteral("events.json");

} // namespace

QString EventStore::localURL() const
{
    return QDir(m_homeDir).filePath(QStringLiteral(".kestrum/") + kFileName);
}

std::optional<QString> EventStore::iCloudURL() const
{
    if (!m_syncFolder.isEmpty() && QFileInfo(m_syncFolder).isDir()) {
        return QDir(m_syncFolder).filePath(kFileName);
    }
    return std::nullopt;
}

QString EventStore::suggestedSyncFolder() const
{
    if (!m_syncFolder.isEmpty() && QFileInfo(m_syncFolder).isDir()) {
        return m_syncFolder;
    }
    // A home folder shared with the platform the app came from may hold
    // its iCloud Drive copy: the natural first choice there.
    const QDir home(m_homeDir);
    for (const QString& folder : {kICloudDrive + QLatin1Char('/') + kAppFolder, kICloudDrive}) {
        if (QFileInfo(home.filePath(folder)).isDir()) {
            return home.filePath(folder);
        }
    }
    return {};
}

QString EventStore::setSyncFolder(const QString& folder)
{
    const QString cleaned = folder.isEmpty() ? QString() : QDir::cleanPath(folder);
    if (cleaned == m_syncFolder) {
        return {};
    }
    const bool moving = m_storageMethod == StorageMethod::iCloud && !cleaned.isEmpty();
    if (!cleaned.isEmpty()) {
        // Checked before anything changes: a folder that cannot take the
        // event file is refused, and the place in use stays as it was.
        if (QString error = checkWritableFolder(cleaned); !error.isEmpty()) {
            return error;
        }
    }
    const QString oldFile = currentEventFile();
    const QString newFile =
        moving ? QDir(cleaned).filePath(kFileName) : QString(); // the sync place's file
    QString joinNote;
    if (moving && QFileInfo::exists(oldFile) && !sameFile(oldFile, newFile)) {
        if (QString error = migrateEventFile(oldFile, newFile, &joinNote); !error.isEmpty()) {
            StoreConsole::printLine(QStringLiteral("Failed to migrate storage: ") + error);
            return error;
        }
    }
    m_syncFolder = cleaned;
    m_preferences.setSyncFolder(cleaned);
    emit syncFolderChanged();
    if (m_storageMethod == StorageMethod::iCloud && currentEventFile() != oldFile) {
        setIsSyncing(true);
        // The copy is made already; what is left is the reload and the watch.
        load();
        stopMonitoringICloud();
        followSyncFolder();
        startFileSourceMonitoring();
        setIsSyncing(false);
    }
    tellJoin(joinNote);
    return {};
}

QString EventStore::checkWritableFolder(const QString& folder)
{
    const QFileInfo info(folder);
    if (!info.isDir()) {
        return QStringLiteral("The folder “%1” does not exist.")
            .arg(QDir::toNativeSeparators(folder));
    }
    // Effective rights, and a read-only mount counts too.
    if (::faccessat(AT_FDCWD, QFile::encodeName(folder).constData(), W_OK | X_OK, AT_EACCESS) !=
        0) {
        return QStringLiteral("The folder “%1” cannot be written: %2")
            .arg(QDir::toNativeSeparators(folder), QString::fromLocal8Bit(std::strerror(errno)));
    }
    return {};
}

bool EventStore::sameFile(const QString& a, const QString& b)
{
    // Equal infos point at one file, also through links.
    const QFileInfo first(a);
    const QFileInfo second(b);
    return a == b || (first.exists() && second.exists() && first == second);
}

bool EventStore::iCloudAvailable() const
{
    return iCloudURL().has_value();
}

QString EventStore::currentEventFile() const
{
    if (m_storageMethod == StorageMethod::iCloud) {
        if (std::optional<QString> cloud = iCloudURL()) {
            return *cloud;
        }
    }
    return localURL();
}

void EventStore::switchStorage(StorageMethod method)
{
    if (method == m_storageMethod) {
        return;
    }
    const QString oldFile = currentEventFile();
    setIsSyncing(true);
    setStorageMethodField(method);
    m_preferences.setStorageMethod(method);
    moveToCurrentFile(oldFile);
    setIsSyncing(false);
}

void EventStore::moveToCurrentFile(const QString& oldFile)
{
    const QString newFile = currentEventFile();
    QString joinNote;
    if (QFileInfo::exists(oldFile) && !sameFile(oldFile, newFile)) {
        if (const QString error = migrateEventFile(oldFile, newFile, &joinNote); !error.isEmpty()) {
            StoreConsole::printLine(QStringLiteral("Failed to migrate storage: ") + error);
        }
    }
    load();
    stopMonitoringICloud();
    followSyncFolder();
    startFileSourceMonitoring();
    tellJoin(joinNote);
}

void EventStore::tellJoin(const QString& note)
{
    if (!note.isEmpty()) {
        StoreConsole::printLine(note);
        setMergeNote(note);
        setProblem(ProblemSource::notice, note);
    }
}

QString EventStore::migrateEventFile(const QString& oldFile, const QString& newFile,
                                     QString* joinNote)
{
    // Copy, never move: the old place keeps its file.
    const EventFile::ReadResult source = EventFile::read(oldFile);
    if (!source.ok()) {
        return source.error;
    }
    // Never a file nobody can read over a list: that would trade a good
    // list for a broken one.
    const EventJson::DecodeResult ours = EventJson::decode(source.bytes, Clock::now());
    if (!ours.ok()) {
        return QStringLiteral("The file “%1” cannot be read, so it was not copied: %2")
            .arg(QDir::toNativeSeparators(oldFile), ours.error);
    }
    if (QString error = EventFile::makeFolder(QFileInfo(newFile).absolutePath());
        !error.isEmpty()) {
        return error;
    }
    QByteArray bytes = source.bytes;
    // The file in the new place may be the only copy of a list that this
    // app cannot read (written by a newer version, or damaged by a sync
    // tool): it is kept aside before the copy replaces it, or not replaced.
    // A list it can read is joined (another computer's, or this one's from
    // before): the union by id, with a copy of both lists kept.
    if (const EventFile::ReadResult target = EventFile::read(newFile); target.exists) {
        const EventJson::DecodeResult theirs =
            target.ok() ? EventJson::decode(target.bytes, Clock::now()) : EventJson::DecodeResult{};
        const bool unreadable = m_unreadableFile == newFile || !target.ok() || !theirs.ok();
        if (unreadable) {
            if (QString error = keepUnreadableAside(newFile); !error.isEmpty()) {
                return error;
            }
        } else if (!theirs.events.isEmpty() && theirs.events != ours.events) {
            const QList<Event> joined =
                EventMerge::merge(std::nullopt, {ours.events, {}}, {theirs.events, {}}).events;
            bytes = EventJson::encode(joined);
            if (bytes.isEmpty()) {
                return QStringLiteral("An event has a date that cannot be written (it must be a "
                                      "valid date in the years 1 to 9999).");
            }
            if (QString error = keepJoinedLists(oldFile, source.bytes, newFile, target.bytes);
                !error.isEmpty()) {
                return error;
            }
            if (joinNote) {
                const auto count = [](qsizetype events) {
                    return Strings::format(events == 1 ? "event_count" : "event_count_plural",
                                           {qint64(events)});
                };
                *joinNote =
                    Strings::format(newFile == localURL() ? "joined_local" : "joined_sync_folder",
                                    {count(ours.events.size()), qint64(theirs.events.size())});
            }
        }
    }
    // One atomic replacement instead of removing the new place's file first:
    // a copy that fails half-way then leaves that file as it was.
    QString error = EventFile::write(newFile, bytes);
    if (error.isEmpty() && m_unreadableFile == newFile) {
        m_unreadableFile.clear();
    }
    return error;
}

QString EventStore::keepJoinedLists(const QString& oldFile, const QByteArray& oldBytes,
                                    const QString& newFile, const QByteArray& newBytes)
{
    if (QString error = EventFile::makeFolder(mergedFolder()); !error.isEmpty()) {
        return error;
    }
    const QString local = localURL();
    const auto place = [&](const QString& file) {
        if (file == local) {
            return QStringLiteral("this-computer");
        }
        return file == oldFile && newFile != local ? QStringLiteral("previous-sync-folder")
                                                   : QStringLiteral("sync-folder");
    };
    const QString moment = Clock::now().toUTC().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    for (const auto& [file, content] :
         {std::pair{oldFile, oldBytes}, std::pair{newFile, newBytes}}) {
        const QString name =
            QStringLiteral("events.before-join-%1.%2.json").arg(moment, place(file));
        QString target = QDir(mergedFolder()).filePath(name);
        for (int n = 2; QFileInfo::exists(target); ++n) {
            target = QDir(mergedFolder())
                         .filePath(QStringLiteral("events.before-join-%1-%2.%3.json")
                                       .arg(moment, QString::number(n), place(file)));
        }
        if (QString error = EventFile::write(target, content); !error.isEmpty()) {
            return error;
        }
    }
    return {};
}

bool EventStore::isWatching() const
{
    return m_fileWatch->isActive();
}

QString EventStore::watchedFile() const
{
    return m_fileWatch->isActive() ? m_fileWatch->filePath() : QString();
}

bool EventStore::isReloadPending() const
{
    return m_reloadTimer->isActive();
}

void EventStore::startFileSourceMonitoring()
{
    // While the sync folder is away the watch waits for it to return (the
    // local file is looked at by the 30 s check), and it is never made here:
    // on an unmounted share that would fill the disk below it.
    const QString file =
        m_syncFolderAway ? QDir(m_syncFolder).filePath(kFileName) : currentEventFile();
    // Without the folder there is only the home folder to watch; a failure
    // here just means the watch sits higher up until the folder appears.
    // The local folder waits for the first save, as it always has.
    if (!m_syncFolderAway && file != localURL()) {
        (void)EventFile::makeFolder(QFileInfo(file).absolutePath());
    }
    m_fileWatch->start(file);
}

void EventStore::stopMonitoringICloud()
{
    m_reloadTimer->stop();
    m_fileWatch->stop();
}

void EventStore::handleRemoteChange()
{
    if (!m_syncFolderAway && isOwnSaveOnDisk()) {
        return;
    }
    // Restarting the timer folds a burst into one reload after its last event.
    m_reloadTimer->start();
}
