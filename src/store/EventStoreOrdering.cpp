// The main list's order in EventStore: the sorted views, the order
// preference, and moves that renumber the manual order.
#include "EventStore.h"
#include "ListOrdering.h"

#include <algorithm>

QList<Event> EventStore::sortedEvents() const
{
    return ListOrdering::sortedEvents(m_events, m_sortOrder);
}

QList<ListItem> EventStore::sortedListItems() const
{
    return ListOrdering::sortedListItems(m_events, m_sortOrder, m_enabledProgressPeriods,
                                         m_progressSortOrders);
}

qint64 EventStore::itemSortOrder(const ListItem& item) const
{
    return ListOrdering::itemSortOrder(item, m_progressSortOrders);
}

void EventStore::setSortOrder(SortOrder order)
{
    if (m_sortOrder != order) {
        m_sortOrder = order;
        emit sortOrderChanged();
    }
    m_preferences.setSortOrder(order);
}

bool EventStore::moveItem(const QString& fromID, const QString& toID)
{
    QList<ListItem> items = sortedListItems();
    const auto hasID = [](const QString& id) {
        return [&id](const ListItem& item) { return item.id() == id; };
    };
    const auto from = std::find_if(items.cbegin(), items.cend(), hasID(fromID));
    if (from == items.cend()) {
        return true;
    }
    const auto to = std::find_if(items.cbegin(), items.cend(), hasID(toID));
    if (to == items.cend() || from == to) {
        return true;
    }
    const qsizetype fromIndex = from - items.cbegin();
    const qsizetype toIndex = to - items.cbegin();
    const ListItem moved = items.takeAt(fromIndex);
    items.insert(toIndex, moved);
    return applyManualOrder(items);
}

bool EventStore::applyManualOrder(const QList<ListItem>& items)
{
    // The records of each id in file order. An id appears more than once
    // only in a hand-edited or merged file; then each row is matched to its
    // own record (the equal one), so that every record gets its row's place.
    QHash<QString, QList<qsizetype>> recordsByID;
    for (qsizetype i = 0; i < m_events.size(); ++i) {
        recordsByID[m_events.at(i).idText()].append(i);
    }
    QList<Event> events = m_events;
    QHash<QString, qint64> orders = m_progressSortOrders;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const ListItem& item = items.at(i);
        if (item.kind() == ListItem::Kind::progress) {
            orders.insert(rawValue(item.period()), i);
            continue;
        }
        QList<qsizetype>& records = recordsByID[item.event().idText()];
        if (records.isEmpty()) {
            continue;
        }
        const auto equal = std::find_if(records.cbegin(), records.cend(), [&](qsizetype r) {
            return m_events.at(r) == item.event();
        });
        const qsizetype record = equal != records.cend() ? *equal : records.constFirst();
        records.removeOne(record);
        events[record].manualSortOrder = i;
    }
    setEvents(events);
    setProgressSortOrdersField(orders);
    const bool saved = save();
    m_preferences.setProgressSortOrders(m_progressSortOrders);
    return savePreferences() && saved;
}
