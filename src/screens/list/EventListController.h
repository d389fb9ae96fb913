#pragma once

#include "EventListModel.h"

#include <optional>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class EventStore;
class ListItem;
class ListRefreshSchedule;
struct Event;

// What the main list's views need beyond the rows: the toolbar's and the
// context menus' actions, which placeholder to show, the drag state of a
// manual reorder, and the panel height the list wants. The views bind to its
// properties and forward clicks; every rule lives here.
//
// The rows' counts, dates and fractions are those of the moment: refreshed
// each time the panel opens on the list, at local midnight and (for the day's
// progress) every minute while it stays open, and when the time zone or the
// locale changes.
class EventListController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(EventListModel* model READ model CONSTANT)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(int sortOrder READ sortOrder NOTIFY sortOrderChanged)
    Q_PROPERTY(QStringList sortOrderNames READ sortOrderNames CONSTANT)
    Q_PROPERTY(int eventCount READ eventCount NOTIFY itemsChanged)
    Q_PROPERTY(bool showsEmptyState READ showsEmptyState NOTIFY itemsChanged)
    Q_PROPERTY(bool searchBarShown READ searchBarShown NOTIFY itemsChanged)
    Q_PROPERTY(bool showsNoResults READ showsNoResults NOTIFY resultsChanged)
    Q_PROPERTY(bool isDragEnabled READ isDragEnabled NOTIFY dragEnabledChanged)
    Q_PROPERTY(QString draggingItemID READ draggingItemID WRITE setDraggingItemID NOTIFY
                   draggingItemIDChanged)
    Q_PROPERTY(
        QString dropTargetID READ dropTargetID WRITE setDropTargetID NOTIFY dropTargetIDChanged)
    // Set while the list screen is shown; height requests stop while hidden.
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    // The rows are drawn exactly as tall as the panel height counts them.
    Q_PROPERTY(double eventRowHeight READ eventRowHeight CONSTANT)
    Q_PROPERTY(double progressRowHeight READ progressRowHeight CONSTANT)
    // The longest percentage a progress row can show, "100%": its width is
    // the width of every row's percentage, so that the bars line up.
    Q_PROPERTY(QString widestPercentageText READ widestPercentageText NOTIFY itemsChanged)

public:
    // Uses AppContext's store unless one is given.
    explicit EventListController(QObject* parent = nullptr);
    explicit EventListController(EventStore* store, QObject* parent = nullptr);
    ~EventListController() override;

    [[nodiscard]] EventListModel* model() const { return m_model; }
    [[nodiscard]] QString searchText() const;
    void setSearchText(const QString& text);
    [[nodiscard]] int sortOrder() const;
    [[nodiscard]] QStringList sortOrderNames() const;
    [[nodiscard]] int eventCount() const;
    [[nodiscard]] bool showsEmptyState() const;
    [[nodiscard]] bool searchBarShown() const;
    [[nodiscard]] bool showsNoResults() const;
    [[nodiscard]] bool isDragEnabled() const;
    [[nodiscard]] QString draggingItemID() const { return m_draggingItemID; }
    void setDraggingItemID(const QString& id);
    [[nodiscard]] QString dropTargetID() const { return m_dropTargetID; }
    void setDropTargetID(const QString& id);
    [[nodiscard]] bool active() const { return m_active; }
    void setActive(bool active);
    [[nodiscard]] static double eventRowHeight();
    [[nodiscard]] static double progressRowHeight();
    [[nodiscard]] static QString widestPercentageText();

    // Row actions, by row key (EventListModel's itemId: "event-<UUID>",
    // "progress-<period>", or "event-<UUID>#<n>" for a repeated event id).
    Q_INVOKABLE void open(const QString& itemId);
    Q_INVOKABLE void edit(const QString& itemId);
    Q_INVOKABLE void cloneItem(const QString& itemId);
    Q_INVOKABLE void deleteItem(const QString& itemId);

    // Toolbar actions.
    Q_INVOKABLE void setSortOrder(int order);
    Q_INVOKABLE void addDateEvent();
    Q_INVOKABLE void addTimeProgress();
    Q_INVOKABLE void openSettings();

    // Drag and drop in manual order.
    Q_INVOKABLE void beginDrag(const QString& itemId);
    Q_INVOKABLE void dragEntered(const QString& itemId);
    Q_INVOKABLE void dragExited(const QString& itemId);
    // A drop on `targetId`: clears the drag and moves the row; false for an
    // empty payload.
    Q_INVOKABLE bool drop(const QString& sourceId, const QString& targetId);
    // The drag ended without a drop on a row: nothing moves, the state clears.
    Q_INVOKABLE void cancelDrag();
    // Rows whose event id another row repeats neither move nor take a drop.
    Q_INVOKABLE void moveItem(const QString& fromId, const QString& toId);
    [[nodiscard]] Q_INVOKABLE bool canMove(const QString& itemId) const;
    // Shift of `itemId` for the given drag state; the view passes the two ids
    // so its binding follows them.
    Q_INVOKABLE double dropTargetOffset(const QString& itemId, const QString& draggingId,
                                        const QString& targetId) const;

    // Asks the panel for the list's height when it differs by more than 1.
    Q_INVOKABLE void updateListHeight();
    [[nodiscard]] Q_INVOKABLE double wantedListHeight() const;

    [[nodiscard]] const ListRefreshSchedule* refreshSchedule() const { return m_schedule; }

    // The time zone or the locale changed (ClockEvents): today, the counts
    // and the dates may all be different.
    void onZoneOrLocaleChanged();

signals:
    void searchTextChanged();
    void sortOrderChanged();
    void itemsChanged();
    void resultsChanged();
    void dragEnabledChanged();
    void draggingItemIDChanged();
    void dropTargetIDChanged();
    void activeChanged();

private:
    [[nodiscard]] std::optional<Event> eventFor(const QString& itemId) const;
    [[nodiscard]] std::optional<ListItem> itemFor(const QString& itemId) const;
    void onItemsChanged();
    // Shown on screen: the list is the active screen and the panel is open.
    [[nodiscard]] bool isOnScreen() const;
    // Values of this moment, and the timers re-armed from it.
    void refreshNow();
    void scheduleRefreshes();

    QPointer<EventStore> m_store;
    EventListModel* m_model = nullptr;
    ListRefreshSchedule* m_schedule = nullptr;
    QString m_draggingItemID;
    QString m_dropTargetID;
    bool m_active = true;
    qsizetype m_lastItemCount = -1;
};
