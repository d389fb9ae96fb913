// The storage places of EventStore: where the event file lives, the switch
// between the two places, and the watch on the file in use.
#include "Clock.h"
#include "EventFile.h"
#include "EventJson.h"
#include "EventStore.h"
#include "FileWatch.h"
#include "StoreConsole.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <unistd.h>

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
    if (moving && QFileInfo::exists(oldFile) && !sameFile(oldFile, newFile)) {
        if (QString error = migrateEventFile(oldFile, newFile); !error.isEmpty()) {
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
        startFileSourceMonitoring();
        setIsSyncing(false);
    }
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
    if (QFileInfo::exists(oldFile) && !sameFile(oldFile, newFile)) {
        if (const QString error = migrateEventFile(oldFile, newFile); !error.isEmpty()) {
            StoreConsole::printLine(QStringLiteral("Failed to migrate storage: ") + error);
        }
    }
    load();
    stopMonitoringICloud();
    startFileSourceMonitoring();
}

QString EventStore::migrateEventFile(const QString& oldFile, const QString& newFile)
{
    // Copy, never move: the old place keeps its file.
    const EventFile::ReadResult source = EventFile::read(oldFile);
    if (!source.ok()) {
        return source.error;
    }
    // The old place wins over a file already in the new place, but not with
    // a file nobody can read: that would trade a good list for a broken one.
    if (const auto decoded = EventJson::decode(source.bytes, Clock::now()); !decoded.ok()) {
        return QStringLiteral("The file “%1” cannot be read, so it was not copied: %2")
            .arg(QDir::toNativeSeparators(oldFile), decoded.error);
    }
    if (QString error = EventFile::makeFolder(QFileInfo(newFile).absolutePath());
        !error.isEmpty()) {
        return error;
    }
    // The file in the new place may be the only copy of a list that this
    // app cannot read (written by a newer version, or damaged by a sync
    // tool): it is kept aside before the copy replaces it, or not replaced.
    if (const EventFile::ReadResult target = EventFile::read(newFile); target.exists) {
        const bool unreadable = m_unreadableFile == newFile || !target.ok() ||
                                !EventJson::decode(target.bytes, Clock::now()).ok();
        if (unreadable) {
            if (QString error = keepUnreadableAside(newFile); !error.isEmpty()) {
                return error;
            }
        }
    }
    // One atomic replacement instead of removing the new place's file first:
    // a copy that fails half-way then leaves that file as it was.
    QString error = EventFile::write(newFile, source.bytes);
    if (error.isEmpty() && m_unreadableFile == newFile) {
        m_unreadableFile.clear();
    }
    return error;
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
    const QString file = currentEventFile();
    // Without the folder there is only the home folder to watch; a failure
    // here just means the watch sits higher up until the folder appears.
    // The local folder waits for the first save, as it always has.
    if (file != localURL()) {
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
    if (isOwnSaveOnDisk()) {
        return;
    }
    // Restarting the timer folds a burst into one reload after its last event.
    m_reloadTimer->start();
}
