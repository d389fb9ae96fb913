// The storage places of EventStore: where the event file lives, the switch
// between the two places, and the watch on the iCloud Drive copy.
#include "Clock.h"
#include "EventFile.h"
#include "EventJson.h"
#include "EventStore.h"
#include "FileWatch.h"
#include "StoreConsole.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>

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
    const QDir home(m_homeDir);
    const QString folder = home.filePath(kICloudDrive + QLatin1Char('/') + kAppFolder);
    if (QFileInfo(folder).isDir() || QFileInfo(home.filePath(kICloudDrive)).isDir()) {
        return QDir(folder).filePath(kFileName);
    }
    return std::nullopt;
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
    const QString newFile = currentEventFile();

    const QFileInfo oldInfo(oldFile);
    const QFileInfo newInfo(newFile);
    // Equal infos point at one file, also through links.
    if (oldInfo.exists() && oldFile != newFile && !(newInfo.exists() && oldInfo == newInfo)) {
        if (const QString error = migrateEventFile(oldFile, newFile); !error.isEmpty()) {
            StoreConsole::printLine(QStringLiteral("Failed to migrate storage: ") + error);
        }
    }
    load();
    stopMonitoringICloud();
    if (method == StorageMethod::iCloud) {
        startFileSourceMonitoring();
    }
    setIsSyncing(false);
}

QString EventStore::migrateEventFile(const QString& oldFile, const QString& newFile) const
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
    // One atomic replacement instead of removing the new place's file first:
    // a copy that fails half-way then leaves that file as it was.
    return EventFile::write(newFile, source.bytes);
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
    (void)EventFile::makeFolder(QFileInfo(file).absolutePath());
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
