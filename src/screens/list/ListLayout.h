#pragma once

#include "ListItem.h"

#include <QList>
#include <QString>
#include <QStringList>

// Geometry rules of the main list: the panel height it asks for and the
// shift of the row under a drag.
namespace ListLayout {

inline constexpr double kProgressRowHeight = 48;
inline constexpr double kEventRowHeight = 54;
inline constexpr int kMaxCountedRows = 12;
inline constexpr double kDropShift = 16.2;

// The panel height wanted for `items`: the first 12 rows, the toolbar with or
// without the search bar, and the bottom padding.
[[nodiscard]] double listHeight(const QList<ListItem>& items, bool hasSearchBar);

// The search bar shows once there are four date events.
[[nodiscard]] bool hasSearchBar(qsizetype eventCount);

// Height to grow to before cloning an event: one more event row.
[[nodiscard]] double heightBeforeClone(const QList<ListItem>& items, qsizetype eventCount);

// Height to shrink to before deleting the event with `eventIdText`: every
// event row with that id is left out (the store deletes them all).
[[nodiscard]] double heightBeforeDelete(const QList<ListItem>& items, const QString& eventIdText);

// Vertical shift of `itemId` while `draggingId` hovers over `targetId` (empty
// strings mean "none"): only the target moves, 16.2 down when the dragged row
// stands above it, 16.2 up otherwise.
[[nodiscard]] double dropTargetOffset(const QString& itemId, const QStringList& ids,
                                      const QString& draggingId, const QString& targetId);

} // namespace ListLayout
