// The store's part in sharing the list between computers: a save merges a
// version of the event file it has not read instead of writing over it, and
// the list last read or written is kept as the base of that merge.
#include "Clock.h"
#include "ConflictCopy.h"
#include "EventFile.h"
#include "EventJson.h"
#include "EventMerge.h"
#include "EventStore.h"
#include "FileWatch.h"
#include "StoreConsole.h"
#include "Strings.h"
#include "SyncBase.h"

#include <limits>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTimer>

namespace {

QString noteFor(const EventMerge::Report& report)
{
    QStringList parts;
    if (report.added > 0) {
        parts.append(Strings::format("merged_added", {qint64(report.added)}));
    }
    if (report.changed > 0) {
        parts.append(Strings::format("merged_changed", {qint64(report.changed)}));
    }
    if (report.deleted > 0) {
        parts.append(Strings::format("merged_deleted", {qint64(report.deleted)}));
    }
    return Strings::format("merged_changes", {parts.join(QStringLiteral(", "))});
}

// A free name for `name` in `folder`: the name itself, else with "-2", "-3",
// ... before its suffix.
QString freeName(const QDir& folder, const QString& name)
{
    const QFileInfo info(name);
    const QString suffix = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
    QString target = folder.filePath(name);
    for (int n = 2; QFileInfo::exists(target); ++n) {
        target = folder.filePath(info.completeBaseName() + u'-' + QString::number(n) + suffix);
    }
    return target;
}

} // namespace

QString EventStore::mergedFolder() const
{
    return QDir(m_homeDir).filePath(QStringLiteral(".kestrum/merged"));
}

void EventStore::setKeepsInStep(bool keeps)
{
    m_keepsInStep = keeps;
    holdVersions(m_events);
    if (keeps) {
        followSyncFolder();
        absorbConflictCopies();
        m_checkTimer->start();
    } else {
        m_checkTimer->stop();
    }
}

void EventStore::checkFile()
{
    // One stat: a file that is still the version last read or written
    // (or still missing) needs nothing more. While the sync folder is away
    // a second one looks for it.
    const bool changed = EventFile::stamp(m_knownFile) != m_knownStamp ||
                         (m_syncFolderAway && QFileInfo(m_syncFolder).isDir());
    if (changed && !m_reloadTimer->isActive()) {
        m_reloadTimer->start();
    }
}

void EventStore::reload()
{
    if (followSyncFolder()) {
        // The list was just written to its new place.
    } else if (m_unsaved && m_knownFile == currentEventFile()) {
        // The change here is not on disk: the save merges the file's
        // version into it (against the list last read) and writes both.
        save();
    } else {
        load();
        if (m_unsaved) {
            save();
        }
    }
    if (m_keepsInStep) {
        absorbConflictCopies();
    }
}

void EventStore::holdVersions(const QList<Event>& events)
{
    if (!m_keepsInStep) {
        return;
    }
    // The manual position is no version of its own: merges renumber it.
    for (Event held : events) {
        held.manualSortOrder = 0;
        QList<Event>& versions = m_versionsHeld[held.id];
        if (!versions.contains(held)) {
            versions.append(held);
        }
    }
}

bool EventStore::dropDeletedHere(QList<Event>& events) const
{
    if (m_deletedHere.isEmpty()) {
        return false;
    }
    return events.removeIf([&](const Event& event) {
        if (!m_deletedHere.contains(event.id)) {
            return false;
        }
        Event held = event;
        held.manualSortOrder = 0;
        return m_versionsHeld.value(event.id).contains(held);
    }) > 0;
}

bool EventStore::followSyncFolder()
{
    const QString awayBase = SyncBase::awayPath(m_homeDir);
    if (m_storageMethod != StorageMethod::iCloud || m_syncFolder.isEmpty()) {
        // What was kept here while the folder was away is the local list now.
        if (QFileInfo::exists(awayBase)) {
            SyncBase::remove(awayBase);
        }
        setSyncFolderAway(false);
        return false;
    }
    if (!m_keepsInStep) {
        return false;
    }
    const bool wasAway = m_syncFolderAway;
    if (!iCloudAvailable()) {
        if (!wasAway) {
            keepListHere();
        }
        setSyncFolderAway(true);
    } else if (wasAway || QFileInfo::exists(awayBase)) {
        bringListBack();
    }
    if (m_syncFolderAway == wasAway) {
        return false;
    }
    // Away, the watch waits on the nearest folder above the sync folder.
    m_fileWatch->stop();
    startFileSourceMonitoring();
    return true;
}

void EventStore::keepListHere()
{
    const QString local = localURL();
    const QString awayBase = SyncBase::awayPath(m_homeDir);
    if (!QFileInfo::exists(awayBase)) {
        std::optional<QList<Event>> base = m_base;
        if (m_knownFile == local && base) {
            // At a start without the folder the local file may be weeks
            // old: only the records the sync folder's list held too (as
            // last read there) count as the past of the list kept here, so
            // that what came later there is not taken for deleted here.
            QSet<QUuid> synced;
            for (const Event& event : SyncBase::read(syncBaseFile()).value_or(QList<Event>())) {
                synced.insert(event.id);
            }
            base->removeIf([&](const Event& event) { return !synced.contains(event.id); });
        }
        QByteArray bytes = EventJson::encode(base.value_or(QList<Event>()));
        if (bytes.isEmpty()) {
            bytes = QByteArrayLiteral("[]");
        }
        // Without it the return merges by the union: nothing is lost, a
        // delete may come back.
        if (const QString error = SyncBase::write(awayBase, bytes); !error.isEmpty()) {
            StoreConsole::printLine(QStringLiteral("Failed to save events: ") + error);
        }
    }
    if (m_knownFile != local) {
        // The local file holds the list from before the sync folder took
        // it over: the current list replaces it rather than merging with it.
        m_knownFile = local;
        m_knownStamp = EventFile::stamp(local);
        m_base.reset();
        save();
    }
}

void EventStore::bringListBack()
{
    const QString local = localURL();
    const QString awayBase = SyncBase::awayPath(m_homeDir);
    if (!m_syncFolderAway && m_knownFile != local) {
        // A start with the folder back: the list kept here is in the local file.
        const std::optional<EventFile::Stamp> stamp = EventFile::stamp(local);
        const EventFile::ReadResult file = EventFile::read(local);
        EventJson::DecodeResult decoded;
        if (file.ok()) {
            decoded = EventJson::decode(file.bytes, Clock::now());
        }
        if (const QString error = file.ok() ? decoded.error : file.error; !error.isEmpty()) {
            reportUnreadable(local, error);
            return;
        }
        if (file.exists) {
            adoptEventsFromFile(decoded.events);
            m_unsaved = true;
            if (stamp) {
                m_lastEditAt = QDateTime::fromMSecsSinceEpoch(stamp->modifiedNs / 1000000, Qt::UTC);
            }
        }
    }
    // The save merges the folder's file into the list against the list the
    // one kept here came from.
    m_knownFile = *iCloudURL();
    m_knownStamp.reset();
    m_base = SyncBase::read(awayBase);
    m_syncFolderAway = false;
    if (save()) {
        SyncBase::remove(awayBase);
    }
}

void EventStore::setSyncFolderAway(bool away)
{
    m_syncFolderAway = away;
    const bool quiet = m_problemSource == ProblemSource::none ||
                       m_problemSource == ProblemSource::notice ||
                       m_problemSource == ProblemSource::away;
    if (away && quiet) {
        setProblem(ProblemSource::away, Strings::text("sync_folder_away"));
    } else if (!away && m_problemSource == ProblemSource::away) {
        setProblem(ProblemSource::none, {});
    }
}

void EventStore::settleProblemAfterSave()
{
    // A merge on the way is told; nothing else is left to tell but a
    // folder that is away.
    setProblem(ProblemSource::notice, m_mergeNote);
    if (m_syncFolderAway) {
        setSyncFolderAway(true);
    }
}

void EventStore::absorbConflictCopies()
{
    const std::optional<QString> syncFile = iCloudURL();
    if (m_storageMethod != StorageMethod::iCloud || !syncFile) {
        return;
    }
    const QDir folder = QFileInfo(*syncFile).absoluteDir();
    // A file whose version here is unknown counts as older than any copy.
    const qint64 knownNs = m_knownFile == *syncFile && m_knownStamp
                               ? m_knownStamp->modifiedNs
                               : std::numeric_limits<qint64>::min();
    EventMerge::Report total;
    QStringList merged;
    QString unreadable;
    for (const QString& name :
         ConflictCopy::findIn(folder.path(), QFileInfo(*syncFile).fileName())) {
        const QString copy = folder.filePath(name);
        const std::optional<EventFile::Stamp> stamp = EventFile::stamp(copy);
        const EventFile::ReadResult file = EventFile::read(copy);
        if (file.ok() && file.bytes.isEmpty()) {
            // No list yet: the tool is still making it (a copy that arrives
            // from another computer can stand empty for a moment). Merged
            // in a later round, untold.
            continue;
        }
        EventJson::DecodeResult decoded;
        if (file.ok()) {
            decoded = EventJson::decode(file.bytes, Clock::now());
        }
        if (const QString error = file.ok() ? decoded.error : file.error; error.isEmpty()) {
            dropDeletedHere(decoded.events);
        } else {
            StoreConsole::printLine(QStringLiteral("Failed to merge a conflict copy: “%1”: %2")
                                        .arg(QDir::toNativeSeparators(copy), error));
            unreadable = Strings::format("conflict_copy_unreadable",
                                         {QDir::toNativeSeparators(copy), error});
            continue;
        }
        // A copy is no later version of the file but a sibling of it: the
        // list both came from is lost, so nothing counts as deleted (the
        // union by id) and on one id the file changed later wins.
        const bool copyIsLater = !stamp || knownNs <= stamp->modifiedNs;
        const QList<Event> before = m_events;
        const EventMerge::Result result =
            copyIsLater ? EventMerge::merge(std::nullopt, {m_events, {}}, {decoded.events, {}})
                        : EventMerge::merge(std::nullopt, {decoded.events, {}}, {m_events, {}});
        adoptEventsFromFile(result.events);
        const EventMerge::Report report = EventMerge::compare(before, result.events);
        total.added += report.added;
        total.changed += report.changed;
        total.deleted += report.deleted;
        merged.append(copy);
    }
    // Until the merge is on disk the copies stay: the next try merges them again.
    if (!merged.isEmpty() && save()) {
        moveMergedCopies(merged, total);
    }
    // Told last, so that the note of a merge does not hide it.
    if (!unreadable.isEmpty()) {
        setProblem(ProblemSource::reading, unreadable);
    }
}

void EventStore::moveMergedCopies(const QStringList& merged, const EventMerge::Report& total)
{
    if (const QString error = EventFile::makeFolder(mergedFolder()); !error.isEmpty()) {
        StoreConsole::printLine(QStringLiteral("Failed to move a merged conflict copy: ") + error);
        return;
    }
    for (const QString& copy : merged) {
        // Across file systems this copies and then removes.
        QFile file(copy);
        if (!file.rename(freeName(QDir(mergedFolder()), QFileInfo(copy).fileName()))) {
            StoreConsole::printLine(
                QStringLiteral("Failed to move a merged conflict copy: “%1”: %2")
                    .arg(QDir::toNativeSeparators(copy), file.errorString()));
        }
    }
    setMergeNote(total.isEmpty() ? QString() : noteFor(total));
    setProblem(ProblemSource::notice, m_mergeNote);
}

QString EventStore::syncBaseFile() const
{
    return SyncBase::path(m_homeDir);
}

void EventStore::adoptEventsFromFile(const QList<Event>& events)
{
    const QDateTime lastEdit = m_lastEditAt;
    const bool unsaved = m_unsaved;
    setEvents(events);
    m_lastEditAt = lastEdit;
    m_unsaved = unsaved;
}

void EventStore::rememberFileState(const QString& path,
                                   const std::optional<EventFile::Stamp>& stamp,
                                   const std::optional<QList<Event>>& events,
                                   const QByteArray& bytes)
{
    m_knownFile = path;
    m_knownStamp = stamp;
    m_base = events;
    if (path == localURL()) {
        return;
    }
    // Only the sync folder's file is merged across a restart; a base that
    // belongs to no file must not stand for the next folder's.
    if (!events) {
        SyncBase::remove(syncBaseFile());
    } else if (const QString error = SyncBase::write(syncBaseFile(), bytes); !error.isEmpty()) {
        // Without it the next start merges by the union: nothing is lost,
        // a delete may come back.
        StoreConsole::printLine(QStringLiteral("Failed to save events: ") + error);
    }
}

void EventStore::rememberUnreadableFile(const QString& path,
                                        const std::optional<EventFile::Stamp>& stamp)
{
    // A save keeps it aside before it replaces it, and reads it no more.
    m_unreadableFile = path;
    m_knownFile = path;
    m_knownStamp = stamp;
    m_base.reset();
}

void EventStore::mergeOutsideChange(const QString& path)
{
    const std::optional<EventFile::Stamp> stamp = EventFile::stamp(path);
    if (!stamp || (m_knownFile == path && m_knownStamp == stamp)) {
        setMergeNote({});
        return;
    }
    const EventFile::ReadResult file = EventFile::read(path);
    EventJson::DecodeResult decoded;
    if (file.ok()) {
        decoded = EventJson::decode(file.bytes, Clock::now());
    }
    const QString error = file.ok() ? decoded.error : file.error;
    if (!error.isEmpty()) {
        rememberUnreadableFile(path, stamp);
        StoreConsole::printLine(QStringLiteral("Failed to load events: ") + error);
        return;
    }
    const std::optional<QList<Event>> base =
        m_knownFile == path ? m_base : std::optional<QList<Event>>();
    const QList<Event> onDisk = decoded.events;
    dropDeletedHere(decoded.events);
    const QDateTime theirsAt = QDateTime::fromMSecsSinceEpoch(stamp->modifiedNs / 1000000, Qt::UTC);
    const EventMerge::Result merged =
        EventMerge::merge(base, {m_events, m_lastEditAt}, {decoded.events, theirsAt});
    adoptEventsFromFile(merged.events);
    rememberFileState(path, stamp, onDisk, file.bytes);
    setMergeNote(path == localURL() || merged.report.isEmpty() ? QString()
                                                               : noteFor(merged.report));
}

void EventStore::setMergeNote(const QString& note)
{
    if (m_mergeNote != note) {
        m_mergeNote = note;
        emit mergeNoteChanged();
    }
}
