/*
 * Works out the panel height from the rows and search bar it is to show, also ahead of a clone or
 * delete, and the offset of the row under a drag. The functions keep no state; the two forecasts
 * build the future list and pass it to listHeight.
 */
#include "ListLayout.h"

#include <algorithm>

double ListLayout::listHeight(const QList<ListItem>& items, bool hasSearchBar)
{
    double height = 0;
    const qsizetype counted = std::min<qsizetype>(items.size(), kMaxCountedRows);
    for (qsizetype i = 0; i < counted; ++i) {
        height +=
            items[i].kind() == ListItem::Kind::progress ? kProgressRowHeight : kEventRowHeight;
    }
    // Two progress rows and four events with a search bar give 96 + 216 + 75 + 10 = 397.
    height += hasSearchBar ? 75 : 36;
    return height + 10;
}

bool ListLayout::hasSearchBar(qsizetype eventCount)
{
    return eventCount > 3;
}

double ListLayout::heightBeforeClone(const QList<ListItem>& items, qsizetype eventCount)
{
    QList<ListItem> grown = items;
    grown.append(ListItem::fromEvent(Event{}));
    // Cloning one of three events brings in the search bar, so the height grows by 54 + 39 = 93.
    // With 12 rows already there, the extra row adds nothing.
    return listHeight(grown, hasSearchBar(eventCount + 1));
}

double ListLayout::heightBeforeDelete(const QList<ListItem>& items, const QString& eventIdText)
{
    QList<ListItem> remaining;
    remaining.reserve(items.size());
    qsizetype eventsLeft = 0;
    for (const ListItem& item : items) {
        if (item.kind() == ListItem::Kind::event) {
            if (item.event().idText() == eventIdText) {
                continue;
            }
            ++eventsLeft;
        }
        remaining.append(item);
    }
    // Counted from what stays: a delete removes every row of a repeated id.
    return listHeight(remaining, hasSearchBar(eventsLeft));
}

double ListLayout::dropTargetOffset(const QString& itemId, const QStringList& ids,
                                    const QString& draggingId, const QString& targetId)
{
    if (draggingId.isEmpty() || targetId.isEmpty() || itemId == draggingId || itemId != targetId) {
        return 0;
    }
    const qsizetype draggedIndex = ids.indexOf(draggingId);
    const qsizetype itemIndex = ids.indexOf(itemId);
    if (draggedIndex < 0 || itemIndex < 0) {
        return 0;
    }
    return draggedIndex < itemIndex ? kDropShift : -kDropShift;
}
