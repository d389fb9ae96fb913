#pragma once

#include "Event.h"
#include "ListItem.h"
#include "Screen.h"
#include "StoreEnums.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

class QSettings;

// The one store of the app: the events, the preferences it mirrors, the
// manual order, the navigation state, and the event file on disk. Confined to
// the main thread. Every field notifies only on a real change.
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
    void setEvents(const QList<Event>& events); // notifies only on a change; does not save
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

    // --- persistence and mutations -----------------------------------------
    void load();
    void save();
    void add(const Event& event);
    void update(const Event& event);
    void clone(const Event& event);
    void deleteEvent(const Event& event);
    void toggleProgress(TimeProgressPeriod period);
    [[nodiscard]] qint64 nextManualSortOrder() const;

    // --- storage places ----------------------------------------------------
    [[nodiscard]] bool iCloudAvailable() const;
    void switchStorage(StorageMethod method);
    // The event file that load, save, switch and watch use right now.
    [[nodiscard]] QString currentEventFile() const;

    // --- ordering ----------------------------------------------------------
    [[nodiscard]] QList<Event> sortedEvents() const;
    [[nodiscard]] QList<ListItem> sortedListItems() const;
    [[nodiscard]] qint64 itemSortOrder(const ListItem& item) const;
    void setSortOrder(SortOrder order);
    void moveItem(const QString& fromID, const QString& toID);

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

private:
    QSettings* m_settings;
    QString m_homeDir;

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
};
