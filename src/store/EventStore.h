#pragma once

#include "Event.h"
#include "EventFile.h"
#include "EventMerge.h"
#include "ListItem.h"
#include "Screen.h"
#include "StoreEnums.h"
#include "StorePreferences.h"

#include <optional>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

class FileWatch;
class QSettings;
class QTimer;

// The one store of the app: the events, the preferences it mirrors, the
// manual order, the navigation state, and the event file on disk. Confined to
// the main thread. Every field notifies only on a real change.
//
// Failures never stop the app: each prints one line on standard output, the
// store keeps its last state, and problem() tells the person why (the panel
// shows it) until a later save succeeds. An event file that exists but cannot be
// read is never overwritten blindly: a save or a storage switch that would
// replace it first keeps a copy next to it ("events.unreadable-<UTC time>.json"),
// and does not replace it when that copy cannot be made.
class EventStore : public QObject
{
    Q_OBJECT

public:
    // `settings` holds the preferences and `homeDir` stands for the user's
    // home folder; both come from outside so tests use temporary ones. The
    // store does not own `settings`.
    EventStore(QSettings* settings, const QString& homeDir, QObject* parent = nullptr);
    ~EventStore() override;

    // --- state -----------------------------------------------------------
    [[nodiscard]] const QList<Event>& events() const { return m_events; }
    // Times are kept to the whole second, as the file holds them. Notifies
    // only on a change; does not save.
    void setEvents(QList<Event> events);
    [[nodiscard]] const Screen& screen() const { return m_screen; }
    [[nodiscard]] bool navigatedFromLeft() const { return m_navigatedFromLeft; }
    [[nodiscard]] const QSet<QString>& enabledProgressPeriods() const
    {
        return m_enabledProgressPeriods;
    }
    [[nodiscard]] StorageMethod storageMethod() const { return m_storageMethod; }
    [[nodiscard]] SortOrder sortOrder() const { return m_sortOrder; }
    [[nodiscard]] const QHash<QString, qint64>& progressSortOrders() const
    {
        return m_progressSortOrders;
    }
    [[nodiscard]] bool isSyncing() const { return m_isSyncing; }
    // True from the start of a save until 0.2 s after it. The watch does not
    // go by it: it tells the store's own saves by the file they left (see
    // isOwnSaveOnDisk), so an outside change right after a save still counts.
    [[nodiscard]] bool isLocalSave() const { return m_isLocalSave; }
    // The fromLeft of each forward move not yet undone, oldest first.
    [[nodiscard]] const QList<bool>& directionStack() const { return m_directionStack; }

    // What went wrong with the event file or the preferences, as a sentence
    // for the panel with its reason: the last save that failed (its change
    // lives in memory only) or the event file that could not be read. Empty
    // while all is well; a later successful save clears it, and so does a
    // successful read for a problem that came from reading.
    [[nodiscard]] const QString& problem() const { return m_problem; }
    // Whether problem() only tells of something done differently than asked
    // (an event saved again after it was deleted elsewhere), not a failure.
    [[nodiscard]] bool problemIsNotice() const
    {
        return m_problemSource == ProblemSource::notice || m_problemSource == ProblemSource::away;
    }

    // --- persistence and mutations -----------------------------------------
    void load();
    // False when the file could not be written (the line was printed and
    // problem() says why). The mutations below save at once and answer the
    // same way; their change stays in memory either way.
    bool save();
    bool add(const Event& event);
    bool update(const Event& event);
    enum class EditOutcome { saved, savedAgain, failed };
    // Saves a form's edit of `original` as `edited`. When the event changed
    // from outside meanwhile (a sync reload while the form was open), only
    // the fields the edit changed are taken from it. When it was deleted
    // meanwhile, it is added back with the same id (savedAgain), and the
    // store's notice says so until the next save.
    EditOutcome saveEdit(const Event& original, const Event& edited);
    bool clone(const Event& event);
    bool deleteEvent(const Event& event);
    bool toggleProgress(TimeProgressPeriod period);
    [[nodiscard]] qint64 nextManualSortOrder() const;
    // Before something other than a save replaces the file at `path` (an
    // export chosen to go over it): when that is the event file that could
    // not be read, a copy is kept beside it first, as a save does. Empty on
    // success or when there is nothing to keep, else the description; then
    // the file must not be replaced.
    [[nodiscard]] QString keepAsideBeforeReplacing(const QString& path);

    // --- storage places ----------------------------------------------------
    // ".kestrum/events.json" in the home folder.
    [[nodiscard]] QString localURL() const;
    // The second place (StorageMethod::iCloud) is a sync folder the user
    // picks: a folder that a sync client keeps in step with other computers.
    // "events.json" in it, when a folder is chosen and exists; looked up
    // afresh at every call, so a folder that disappears falls back to the
    // local file until it is back (see isSyncFolderAway).
    [[nodiscard]] std::optional<QString> iCloudURL() const;
    [[nodiscard]] bool iCloudAvailable() const;
    void switchStorage(StorageMethod method);
    // The chosen sync folder (the preference "syncFolder"), or empty.
    [[nodiscard]] const QString& syncFolder() const { return m_syncFolder; }
    // Remembers another sync folder. While the sync place is in use this
    // moves to it as a storage switch does: the current file is copied over
    // (never moved), the list read from the new place and the watch moved.
    // A folder that is missing or cannot be written, or that the copy fails
    // for, is refused: the description comes back and nothing changes.
    QString setSyncFolder(const QString& folder);
    // Where a folder dialog for the sync folder should start: the chosen
    // folder when it exists, else the iCloud Drive folder of the platform
    // the app came from when a home folder holds one, else empty.
    [[nodiscard]] QString suggestedSyncFolder() const;
    // The event file that load, save, switch and watch use right now.
    [[nodiscard]] QString currentEventFile() const;
    // Whether the event file is being watched for outside changes (only with
    // iCloud storage), and the file the watch follows.
    [[nodiscard]] bool isWatching() const;
    [[nodiscard]] QString watchedFile() const;
    // Whether an outside change is waiting for its delayed reload.
    [[nodiscard]] bool isReloadPending() const;
    // How long the file must stay quiet before an outside change is read
    // (0.5 s). Tests and benchmarks that make thousands of changes shorten it.
    void setReloadDelay(int milliseconds);

    // --- several computers -------------------------------------------------
    // A save never writes over a change it has not read: when the event file
    // is not the version last read or written, its list is merged with ours
    // (three-way, against the list last read or written, see EventMerge) and
    // the merge is written. What a merge in the sync folder brought, as a
    // sentence for the panel ("Merged changes from another computer: 2
    // added, 1 changed"); empty until then, and again after a save that
    // merged nothing.
    [[nodiscard]] const QString& mergeNote() const { return m_mergeNote; }
    // Merges the sync tools' conflict copies of the sync folder's file (see
    // ConflictCopy) into the list, saves, and then moves them out of the sync
    // folder into mergedFolder(): kept, never deleted, and gone for the other
    // computers. A copy that cannot be read stays where it is, reported.
    void absorbConflictCopies();
    // Turned on (the app does; the command line only reads):
    // absorbConflictCopies() runs at once and after every reload from the
    // watch, and checkFile() runs every checkIntervalMs.
    void setKeepsInStep(bool keeps);
    // Looks whether the event file changed without the watch telling (a
    // network mount, where inotify does not see other computers' writes):
    // one stat against the stamp last read or written. A change is reloaded
    // after the quiet time, as one the watch saw. The app calls it each time
    // the panel opens.
    void checkFile();
    static constexpr int checkIntervalMs = 30000;
    // While the store keeps in step: the sync place is chosen but its folder
    // is gone (a disk unplugged, a share not mounted). The list stays as it
    // was, never swapped for the older local file, and is written to the
    // local file; the panel's line says so. When the folder returns (the
    // watch sits on the nearest folder above it, and the 30 s check looks
    // too), the list kept here is merged with the folder's file against the
    // list it came from, and saved there. A start without the folder shows
    // the local file and merges it the same way when the folder appears.
    [[nodiscard]] bool isSyncFolderAway() const { return m_syncFolderAway; }
    // Whether the list holds a change of this computer that is not on disk
    // yet (a save that failed or has not happened): a reload then merges the
    // file into the list instead of replacing it.
    [[nodiscard]] bool hasUnsavedChange() const { return m_unsaved; }
    // ".kestrum/merged" in the home folder.
    [[nodiscard]] QString mergedFolder() const;
    // The base of the merge for the sync folder's file, kept on this computer.
    [[nodiscard]] QString syncBaseFile() const;

    // --- ordering ----------------------------------------------------------
    [[nodiscard]] QList<Event> sortedEvents() const;
    [[nodiscard]] QList<ListItem> sortedListItems() const;
    [[nodiscard]] qint64 itemSortOrder(const ListItem& item) const;
    void setSortOrder(SortOrder order);
    // False when the new order could not be saved; a move that changes
    // nothing (unknown ids, one onto itself) is no failure.
    bool moveItem(const QString& fromID, const QString& toID);

    // --- navigation --------------------------------------------------------
    void navigate(const Screen& to, bool fromLeft);
    void navigateBack();
    void navigateToRoot();

signals:
    void eventsChanged();
    void screenChanged();
    void navigatedFromLeftChanged();
    void enabledProgressPeriodsChanged();
    void storageMethodChanged();
    void sortOrderChanged();
    void progressSortOrdersChanged();
    void isSyncingChanged();
    void syncFolderChanged();
    void mergeNoteChanged();
    void problemChanged();

private:
    enum class ProblemSource { none, reading, writing, notice, away };
    void setProblem(ProblemSource source, const QString& problem);
    // Writes the preferences out; false (with the problem set) when that failed.
    bool savePreferences();

    void setScreen(const Screen& screen);
    void setNavigatedFromLeft(bool fromLeft);
    void setIsSyncing(bool syncing);
    void setStorageMethodField(StorageMethod method);
    void setEnabledProgressPeriodsField(const QSet<QString>& periods);
    void setProgressSortOrdersField(const QHash<QString, qint64>& orders);

    void loadProgressSortOrders();
    void backfillManualSortOrder();
    bool applyManualOrder(const QList<ListItem>& items);
    // Writes `events` to `path`; empty on success, else the description.
    [[nodiscard]] QString writeEventFile(const QString& path);
    // Removes the temporary files that interrupted saves left beside the
    // event file of either place.
    void removeStaleTemporaries();
    // Whether the current event file is still the one the last save wrote.
    [[nodiscard]] bool isOwnSaveOnDisk() const;

    // Empty when `folder` exists and this process may make files in it.
    [[nodiscard]] static QString checkWritableFolder(const QString& folder);
    // Whether both paths name one file, also through links.
    [[nodiscard]] static bool sameFile(const QString& a, const QString& b);
    // After the current file changed from `oldFile`: the copy, the reload and
    // the watch of a storage switch.
    void moveToCurrentFile(const QString& oldFile);
    // The copy a storage switch makes; empty on success, else the
    // description. A readable list already in the new place is joined with
    // the one brought (the union by id), a copy of both kept in
    // mergedFolder(), and `joinNote` tells it.
    [[nodiscard]] QString migrateEventFile(const QString& oldFile, const QString& newFile,
                                           QString* joinNote);
    [[nodiscard]] QString keepJoinedLists(const QString& oldFile, const QByteArray& oldBytes,
                                          const QString& newFile, const QByteArray& newBytes);
    // Tells a join in the panel's line.
    void tellJoin(const QString& note);
    // Keeps a copy of the unreadable file at `path` before it is replaced;
    // empty on success, else the description.
    [[nodiscard]] static QString keepUnreadableAside(const QString& path);
    void startFileSourceMonitoring();
    void stopMonitoringICloud();
    void handleRemoteChange();
    // The reload after an outside change: the file's list replaces ours, or
    // is merged into it while a change here is not on disk yet.
    void reload();
    // Notices the sync folder going away or coming back (see
    // isSyncFolderAway); true when the list moved to the local file or back.
    bool followSyncFolder();
    void keepListHere();
    void bringListBack();
    void setSyncFolderAway(bool away);
    // What the panel's line says after a save that worked.
    void settleProblemAfterSave();

    // Takes a list read from the event file: no edit of this computer.
    void adoptEventsFromFile(const QList<Event>& events);
    // Remembers what the file at `path` held when it was last read or
    // written (none: nothing there), with its stamp, as the merge's base.
    void rememberFileState(const QString& path, const std::optional<EventFile::Stamp>& stamp,
                           const std::optional<QList<Event>>& events, const QByteArray& bytes);
    // The file at `path` (with `stamp`) exists but cannot be read.
    void rememberUnreadableFile(const QString& path, const std::optional<EventFile::Stamp>& stamp);
    // Standard output and the panel's line: the file at `path` did not read.
    void reportUnreadable(const QString& path, const QString& error);
    // Before a save to `path`: merges a version of the file not yet read
    // into the list.
    void mergeOutsideChange(const QString& path);
    void setMergeNote(const QString& note);
    // `events` without the records this computer deleted in this run that
    // came back as a version it held before (a sync tool's conflict copy, or
    // another computer's merge with one); a record edited elsewhere into
    // anything new stays. True when any went.
    bool dropDeletedHere(QList<Event>& events) const;
    void holdVersions(const QList<Event>& events);
    // Moves the conflict copies whose merge was saved to mergedFolder() and
    // tells what they brought.
    void moveMergedCopies(const QStringList& merged, const EventMerge::Report& total);

    StorePreferences m_preferences;
    QString m_homeDir;
    QString m_syncFolder;

    QList<Event> m_events;
    Screen m_screen = Screen::list();
    bool m_navigatedFromLeft = false;
    QList<bool> m_directionStack;
    QSet<QString> m_enabledProgressPeriods;
    StorageMethod m_storageMethod = StorageMethod::local;
    SortOrder m_sortOrder = SortOrder::earliestFirst;
    QHash<QString, qint64> m_progressSortOrders;
    bool m_isSyncing = false;
    bool m_isLocalSave = false;
    QString m_problem;
    ProblemSource m_problemSource = ProblemSource::none;

    FileWatch* m_fileWatch = nullptr;
    QTimer* m_reloadTimer = nullptr;
    // The event file whose last load failed although it exists: kept aside
    // before a save replaces it. Empty when there is none.
    QString m_unreadableFile;
    // The file the last successful save wrote, and its stamp just after.
    QString m_savedFile;
    std::optional<EventFile::Stamp> m_savedStamp;
    // The file last read or written, its stamp then (none: nothing was
    // there) and its list: the base of the next merge with that file.
    QString m_knownFile;
    std::optional<EventFile::Stamp> m_knownStamp;
    std::optional<QList<Event>> m_base;
    // When the list was last changed on this computer (invalid: not in this run).
    QDateTime m_lastEditAt;
    QString m_mergeNote;
    bool m_keepsInStep = false;
    bool m_unsaved = false;
    // While keeping in step: every version of each record the list has
    // held in this run, and the ids deleted on this computer.
    QHash<QUuid, QList<Event>> m_versionsHeld;
    QSet<QUuid> m_deletedHere;
    bool m_syncFolderAway = false;
    QTimer* m_checkTimer = nullptr;
};
