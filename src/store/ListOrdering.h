#pragma once

#include "Event.h"
#include "ListItem.h"
#include "StoreEnums.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

// The orders of the main list, as pure functions of the store's state. Every
// sort is stable, so rows that compare equal keep storage order. A date order
// works out each event's day count once per sort, not once per comparison:
// that count goes through the calendar and dominates the cost.
namespace ListOrdering {

// The events of type date in `order`.
[[nodiscard]] QList<Event> sortedEvents(const QList<Event>& events, SortOrder order);

// The enabled progress rows (in period order) followed by sortedEvents; in
// manual order the whole list is then sorted by position.
[[nodiscard]] QList<ListItem> sortedListItems(const QList<Event>& events, SortOrder order,
                                              const QSet<QString>& enabledProgressPeriods,
                                              const QHash<QString, qint64>& progressSortOrders);

// The item's manual position: the event's, or the period's entry (0 if none).
[[nodiscard]] qint64 itemSortOrder(const ListItem& item,
                                   const QHash<QString, qint64>& progressSortOrders);

} // namespace ListOrdering
