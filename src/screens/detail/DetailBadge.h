#pragma once

#include "EventEnums.h"

#include <optional>
#include <QString>
#include <QStringView>

// The badge of the detail screen: "Today", or how many units away the next
// occurrence is ("in 2 weeks", "1 month ago"), from the signed count.
namespace DetailBadge {

// Strings-table key for a signed count: "today" for 0, otherwise the unit's
// future or past key, singular only when the count's magnitude is 1.
[[nodiscard]] const char* key(EventUnit unit, qint64 signedCount);

// The badge text for a signed count of units.
[[nodiscard]] QString text(EventUnit unit, qint64 signedCount);

// Fills a translated count text with `count`. The text may hold exactly one
// whole-number placeholder ("%lld" or "%1$lld") and any number of "%%"; a
// text with any other conversion, or none, is refused (empty), so a bad
// translation can never feed the number into the wrong kind of placeholder.
[[nodiscard]] std::optional<QString> fillCount(QStringView format, qint64 count);

} // namespace DetailBadge
