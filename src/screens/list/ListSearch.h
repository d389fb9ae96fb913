#pragma once

#include "ListItem.h"

#include <QList>
#include <QString>

// The list's search: events whose name contains the text (ignoring case and
// accents, as the locale sees it); progress rows always stay. Order is kept.
namespace ListSearch {

[[nodiscard]] bool passes(const ListItem& item, const QString& searchText);
[[nodiscard]] QList<ListItem> filter(const QList<ListItem>& items, const QString& searchText);

} // namespace ListSearch
