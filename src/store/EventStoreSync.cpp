// The store's part in sharing the list between computers: a save merges a
// version of the event file it has not read instead of writing over it, and
// the list last read or written is kept as the base of that merge.
#include "Clock.h"
#include "EventFile.h"
#include "EventJson.h"
#include "EventMerge.h"
#include "EventStore.h"
#include "StoreConsole.h"
#include "Strings.h"
#include "SyncBase.h"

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

} // namespace

QString EventStore::syncBaseFile() const
{
    return SyncBase::path(m_homeDir);
}

void EventStore::adoptEventsFromFile(const QList<Event>& events)
{
    const QDateTime lastEdit = m_lastEditAt;
    setEvents(events);
    m_lastEditAt = lastEdit;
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
    const QDateTime theirsAt = QDateTime::fromMSecsSinceEpoch(stamp->modifiedNs / 1000000, Qt::UTC);
    const EventMerge::Result merged =
        EventMerge::merge(base, {m_events, m_lastEditAt}, {decoded.events, theirsAt});
    adoptEventsFromFile(merged.events);
    rememberFileState(path, stamp, decoded.events, file.bytes);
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
