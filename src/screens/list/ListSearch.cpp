/*
 * Decides which rows a search keeps: an empty text passes everything, progress rows pass
 * regardless, and an event passes when LocalizedSearch finds the text in its name.
 */
#include "ListSearch.h"

#include "LocalizedSearch.h"

bool ListSearch::passes(const ListItem& item, const QString& searchText)
{
    return searchText.isEmpty() || item.kind() == ListItem::Kind::progress ||
           LocalizedSearch::contains(item.event().name, searchText);
}

QList<ListItem> ListSearch::filter(const QList<ListItem>& items, const QString& searchText)
{
    if (searchText.isEmpty()) {
        return items;
    }
    QList<ListItem> kept;
    for (const ListItem& item : items) {
        if (passes(item, searchText)) {
            kept.append(item);
        }
    }
    return kept;
}
