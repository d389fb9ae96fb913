#include "EventStore.h"

#include "Clock.h"
#include "EventFile.h"
#include "EventJson.h"
#include "FileWatch.h"
#include "StoreConsole.h"
#include "Strings.h"

#include <algorithm>
#include <limits>
#include <QDir>
#include <QFileInfo>
#include <QTimer>

namespace {

// How long after a save isLocalSave() stays set.
constexpr int kOwnSaveWindowMs = 200;
// How long the file must stay quiet before an outside change is read: sync
// tools write in bursts, and one reload after the last write is enough.
constexpr int kReloadDelayMs = 500;

// A reason ends the panel's sentence; some come with their own full stop.
QString withoutFullStop(QString reason)
{
    while (reason.endsWith(QLatin1Char('.'))) {
        reason.chop(1);
    }
    return reason;
}

// An edit made on a copy of `original`, laid over `current`, the same event as
// it is now (perhaps changed meanwhile from outside): the fields the edit
// changed come from `edited`, every other field keeps its current value.
Event editedOver(const Event& original, const Event& edited, const Event& current)
{
    Event result = current;
    const auto take = [&](auto Event::*field) {
        if (!(edited.*field == original.*field)) {
            result.*field = edited.*field;
        }
    };
    take(&Event::id);
    take(&Event::name);
    take(&Event::date);
    take(&Event::unit);
    take(&Event::repeatRule);
    take(&Event::reminder);
    take(&Event::icon);
    take(&Event::iconImageData);
    take(&Event::type);
    take(&Event::createdAt);
    take(&Event::manualSortOrder);
    return result;
}

} // namespace

EventStore::EventStore(QSettings* settings, const QString& homeDir, QObject* parent)
    : QObject(parent), m_preferences(settings), m_homeDir(homeDir),
      m_fileWatch(new FileWatch(this)), m_reloadTimer(new QTimer(this)),
      m_checkTimer(new QTimer(this))
{
    m_reloadTimer->setSingleShot(true);
    m_reloadTimer->setTimerType(Qt::PreciseTimer);
    m_reloadTimer->setInterval(kReloadDelayMs);
    connect(m_reloadTimer, &QTimer::timeout, this, &EventStore::reload);
    m_checkTimer->setInterval(checkIntervalMs);
    connect(m_checkTimer, &QTimer::timeout, this, &EventStore::checkFile);
    connect(m_fileWatch, &FileWatch::changed, this, &EventStore::handleRemoteChange);

    m_storageMethod = m_preferences.storageMethod();
    m_syncFolder = m_preferences.syncFolder();
    m_sortOrder = m_preferences.sortOrder();
    if (auto periods = m_preferences.enabledProgressPeriods()) {
        m_enabledProgressPeriods = std::move(*periods);
    }
    loadProgressSortOrders();
    removeStaleTemporaries();
    load();
    followSyncFolder();
    // Both places are watched: a sync tool replaces the sync folder's file,
    // and `kestrum add` or another program may write the local one.
    startFileSourceMonitoring();
}

EventStore::~EventStore() = default;

void EventStore::setReloadDelay(int milliseconds)
{
    m_reloadTimer->setInterval(milliseconds);
}

// --- state ---------------------------------------------------------------

void EventStore::setEvents(QList<Event> events)
{
    // The list held is the list as its file holds it, with whole seconds: a
    // fraction kept here would read as an edit of ours in a merge with another
    // computer's version, and a delete on either side would not hold.
    for (qsizetype i = 0; i < events.size(); ++i) {
        if (EventJson::hasFractionOfASecond(std::as_const(events).at(i))) {
            EventJson::dropFractionsOfASecond(events[i]);
        }
    }
    if (m_events != events) {
        holdVersions(events);
        m_events = std::move(events);
        m_lastEditAt = Clock::now();
        m_unsaved = true;
        emit eventsChanged();
    }
}

void EventStore::setScreen(const Screen& screen)
{
    // An equal screen is still stored (its payload may be newer) but is no
    // change for anyone watching.
    const bool changed = !(m_screen == screen);
    m_screen = screen;
    if (changed) {
        emit screenChanged();
    }
}

void EventStore::setNavigatedFromLeft(bool fromLeft)
{
    if (m_navigatedFromLeft != fromLeft) {
        m_navigatedFromLeft = fromLeft;
        emit navigatedFromLeftChanged();
    }
}

void EventStore::setIsSyncing(bool syncing)
{
    if (m_isSyncing != syncing) {
        m_isSyncing = syncing;
        emit isSyncingChanged();
    }
}

void EventStore::setStorageMethodField(StorageMethod method)
{
    if (m_storageMethod != method) {
        m_storageMethod = method;
        emit storageMethodChanged();
    }
}

void EventStore::setEnabledProgressPeriodsField(const QSet<QString>& periods)
{
    if (m_enabledProgressPeriods != periods) {
        m_enabledProgressPeriods = periods;
        emit enabledProgressPeriodsChanged();
    }
}

void EventStore::setProgressSortOrdersField(const QHash<QString, qint64>& orders)
{
    if (m_progressSortOrders != orders) {
        m_progressSortOrders = orders;
        emit progressSortOrdersChanged();
    }
}

void EventStore::setProblem(ProblemSource source, const QString& problem)
{
    m_problemSource = problem.isEmpty() ? ProblemSource::none : source;
    if (m_problem != problem) {
        m_problem = problem;
        emit problemChanged();
    }
}

bool EventStore::savePreferences()
{
    const QString error = m_preferences.flush();
    if (!error.isEmpty()) {
        StoreConsole::printLine(QStringLiteral("Failed to save events: ") + error);
        setProblem(ProblemSource::writing,
                   Strings::format("save_failed", {withoutFullStop(error)}));
    }
    return error.isEmpty();
}

void EventStore::loadProgressSortOrders()
{
    if (auto orders = m_preferences.progressSortOrders()) {
        setProgressSortOrdersField(*orders);
    }
}

// --- persistence -----------------------------------------------------------

void EventStore::load()
{
    const QString path = currentEventFile();
    // Taken before the read: a change in between then shows at the next save.
    const std::optional<EventFile::Stamp> stamp = EventFile::stamp(path);
    const EventFile::ReadResult file = EventFile::read(path);
    if (!file.exists) {
        rememberFileState(path, std::nullopt, std::nullopt, {});
        return;
    }
    QString error = file.error;
    if (error.isEmpty()) {
        EventJson::DecodeResult decoded = EventJson::decode(file.bytes, Clock::now());
        if (decoded.ok()) {
            const QList<Event> onDisk = decoded.events;
            const bool dropped = dropDeletedHere(decoded.events);
            if (m_unreadableFile == path) {
                m_unreadableFile.clear();
            }
            if (m_problemSource == ProblemSource::reading) {
                setProblem(ProblemSource::none, {});
                setSyncFolderAway(m_syncFolderAway);
            }
            adoptEventsFromFile(decoded.events);
            // What came back of a delete here is written away by the next save.
            m_unsaved = dropped;
            rememberFileState(path, stamp, onDisk, file.bytes);
            backfillManualSortOrder();
            return;
        }
        error = decoded.error;
    }
    rememberUnreadableFile(path, stamp);
    reportUnreadable(path, error);
}

void EventStore::reportUnreadable(const QString& path, const QString& error)
{
    StoreConsole::printLine(QStringLiteral("Failed to load events: ") + error);
    setProblem(
        ProblemSource::reading,
        Strings::format("load_failed", {QDir::toNativeSeparators(path), withoutFullStop(error)}));
}

bool EventStore::save()
{
    const QString path = currentEventFile();
    m_isLocalSave = true;
    mergeOutsideChange(path);
    const QString error = writeEventFile(path);
    if (error.isEmpty()) {
        settleProblemAfterSave();
    } else {
        StoreConsole::printLine(QStringLiteral("Failed to save events: ") + error);
        setProblem(ProblemSource::writing,
                   Strings::format("save_failed", {withoutFullStop(error)}));
    }
    // Not stored and never cancelled: after two quick saves the flag falls
    // 0.2 s after the first.
    QTimer::singleShot(kOwnSaveWindowMs, Qt::PreciseTimer, this, [this] { m_isLocalSave = false; });
    return error.isEmpty();
}

QString EventStore::writeEventFile(const QString& path)
{
    if (QString error = EventFile::makeFolder(QFileInfo(path).absolutePath()); !error.isEmpty()) {
        return error;
    }
    const QByteArray bytes = EventJson::encode(m_events);
    if (bytes.isEmpty()) {
        return QStringLiteral("An event has a date that cannot be written (it must be a valid "
                              "date in the years 1 to 9999).");
    }
    // The file we could not read may hold the only copy of the user's data;
    // it must survive this save. Without a copy there is no save.
    if (m_unreadableFile == path && QFileInfo::exists(path)) {
        if (QString error = keepUnreadableAside(path); !error.isEmpty()) {
            return error;
        }
    }
    if (QString error = EventFile::write(path, bytes); !error.isEmpty()) {
        return error;
    }
    m_unsaved = false;
    m_savedFile = path;
    m_savedStamp = EventFile::stamp(path);
    rememberFileState(path, m_savedStamp, m_events, bytes);
    if (m_unreadableFile == path) {
        m_unreadableFile.clear();
    }
    return {};
}

QString EventStore::keepUnreadableAside(const QString& path)
{
    const EventFile::KeepAsideResult kept = EventFile::keepAside(path, Clock::now());
    if (kept.error.isEmpty()) {
        StoreConsole::printLine(QStringLiteral("Kept the unreadable event file as ") +
                                QDir::toNativeSeparators(kept.keptAs));
    }
    return kept.error;
}

void EventStore::removeStaleTemporaries()
{
    // A sync tool would carry them to every computer; the folder of each
    // place is cleaned, whichever is in use.
    QStringList files{localURL()};
    if (std::optional<QString> cloud = iCloudURL()) {
        files.append(*cloud);
    }
    for (const QString& file : files) {
        for (const QString& removed : EventFile::removeStaleTemporaries(file, Clock::now())) {
            StoreConsole::printLine(QStringLiteral("Removed a stale temporary file: ") +
                                    QDir::toNativeSeparators(removed));
        }
    }
}

QString EventStore::keepAsideBeforeReplacing(const QString& path)
{
    if (m_unreadableFile.isEmpty() || !QFileInfo::exists(path) ||
        !sameFile(path, m_unreadableFile)) {
        return {};
    }
    if (QString error = keepUnreadableAside(m_unreadableFile); !error.isEmpty()) {
        return error;
    }
    // Its data is safe in the copy; what replaces it is no longer the
    // unreadable file.
    m_unreadableFile.clear();
    return {};
}

bool EventStore::isOwnSaveOnDisk() const
{
    // A sync tool may replace the file a moment after our save; going by a
    // time window would drop that change, going by the file does not.
    return m_savedStamp && m_savedFile == currentEventFile() &&
           EventFile::stamp(m_savedFile) == m_savedStamp;
}

// --- mutations ---------------------------------------------------------------

bool EventStore::add(const Event& event)
{
    Event added = event;
    added.manualSortOrder = nextManualSortOrder();
    QList<Event> events = m_events;
    events.append(added);
    setEvents(events);
    return save();
}

bool EventStore::update(const Event& event)
{
    const auto found = std::find_if(m_events.cbegin(), m_events.cend(),
                                    [&](const Event& e) { return e.id == event.id; });
    if (found == m_events.cend()) {
        return true;
    }
    QList<Event> events = m_events;
    events[found - m_events.cbegin()] = event;
    setEvents(events);
    return save();
}

EventStore::EditOutcome EventStore::saveEdit(const Event& original, const Event& edited)
{
    const auto found = std::find_if(m_events.cbegin(), m_events.cend(),
                                    [&](const Event& e) { return e.id == original.id; });
    QList<Event> events = m_events;
    if (found == m_events.cend()) {
        // Deleted elsewhere while the form was open: the person's edit
        // brings it back rather than vanishing.
        events.append(edited);
        setEvents(events);
        if (!save()) {
            return EditOutcome::failed;
        }
        setProblem(ProblemSource::notice, Strings::format("saved_again", {edited.name}));
        return EditOutcome::savedAgain;
    }
    events[found - m_events.cbegin()] = editedOver(original, edited, *found);
    setEvents(events);
    return save() ? EditOutcome::saved : EditOutcome::failed;
}

bool EventStore::clone(const Event& event)
{
    Event copy = event;
    copy.id = QUuid::createUuid();
    copy.createdAt = Clock::now();
    copy.manualSortOrder = nextManualSortOrder();
    QList<Event> events = m_events;
    events.append(copy);
    setEvents(events);
    return save();
}

bool EventStore::deleteEvent(const Event& event)
{
    if (m_keepsInStep) {
        m_deletedHere.insert(event.id);
    }
    QList<Event> events = m_events;
    events.removeIf([&](const Event& e) { return e.id == event.id; });
    setEvents(events);
    return save();
}

bool EventStore::toggleProgress(TimeProgressPeriod period)
{
    const QString key = rawValue(period);
    QSet<QString> periods = m_enabledProgressPeriods;
    QHash<QString, qint64> orders = m_progressSortOrders;
    if (periods.contains(key)) {
        periods.remove(key);
        orders.remove(key);
    } else {
        periods.insert(key);
        orders.insert(key, nextManualSortOrder());
    }
    setEnabledProgressPeriodsField(periods);
    setProgressSortOrdersField(orders);
    m_preferences.setEnabledProgressPeriods(m_enabledProgressPeriods);
    m_preferences.setProgressSortOrders(m_progressSortOrders);
    if (!savePreferences()) {
        return false;
    }
    // An earlier failed save of the list is tried again, so that the problem
    // line goes only once everything is on disk.
    return m_problemSource != ProblemSource::writing || save();
}

// --- manual positions ----------------------------------------------------

qint64 EventStore::nextManualSortOrder() const
{
    qint64 largest = -1;
    for (const Event& event : m_events) {
        if (event.type == EventType::date) {
            largest = std::max(largest, event.manualSortOrder);
        }
    }
    for (qint64 position : m_progressSortOrders) {
        largest = std::max(largest, position);
    }
    // Saturates instead of overflowing: an item placed at the very largest
    // position still sorts after every other there, as ties keep list order.
    return largest == std::numeric_limits<qint64>::max() ? largest : largest + 1;
}

void EventStore::backfillManualSortOrder()
{
    QList<TimeProgressPeriod> enabled;
    for (TimeProgressPeriod period : EnumCases<TimeProgressPeriod>::all) {
        if (m_enabledProgressPeriods.contains(rawValue(period))) {
            enabled.append(period);
        }
    }
    const bool someUnnumbered = std::any_of(enabled.cbegin(), enabled.cend(), [&](auto period) {
        return !m_progressSortOrders.contains(rawValue(period));
    });
    if (someUnnumbered) {
        QHash<QString, qint64> orders = m_progressSortOrders;
        for (qsizetype k = 0; k < enabled.size(); ++k) {
            orders.insert(rawValue(enabled.at(k)), orders.value(rawValue(enabled.at(k)), k));
        }
        setProgressSortOrdersField(orders);
        m_preferences.setProgressSortOrders(m_progressSortOrders);
    }

    QList<Event> dated;
    for (const Event& event : m_events) {
        if (event.type == EventType::date) {
            dated.append(event);
        }
    }
    const bool numbered = std::any_of(dated.cbegin(), dated.cend(),
                                      [](const Event& e) { return e.manualSortOrder != 0; });
    if (numbered || dated.size() < 2) {
        return;
    }
    std::stable_sort(dated.begin(), dated.end(),
                     [](const Event& a, const Event& b) { return a.createdAt < b.createdAt; });
    QList<Event> events = m_events;
    for (qsizetype i = 0; i < dated.size(); ++i) {
        const auto first = std::find_if(events.begin(), events.end(),
                                        [&](const Event& e) { return e.id == dated.at(i).id; });
        first->manualSortOrder = enabled.size() + i;
    }
    setEvents(events);
    save();
}
