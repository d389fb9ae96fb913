#pragma once

#include "Event.h"

#include <QDateTime>
#include <QString>

// The texts of the main list's rows, computed from an event or a fraction so
// that the views only place them.
namespace ListRowText {

// Strings-table key of the unit word: singular only for a count of exactly 1.
[[nodiscard]] const char* unitWordKey(EventUnit unit, qint64 absoluteCount);
[[nodiscard]] QString unitWord(EventUnit unit, qint64 absoluteCount);

// "<repeat rule> · <date>" for a repeating event, the date alone otherwise;
// `nextOccurrence` is the event's next occurrence, formatted with the
// locale's abbreviated date.
[[nodiscard]] QString subtitle(const Event& event, const QDateTime& nextOccurrence);

// The count shown on the row: never signed.
[[nodiscard]] QString countText(qint64 signedCount);

// What a screen reader says after the name: "<count> <unit word> remaining",
// or "... ago" for a negative count.
[[nodiscard]] QString accessibilityValue(qint64 signedCount, EventUnit unit);

// The elapsed fraction as a whole percentage, truncated ("42%" for 0.4299).
[[nodiscard]] int truncatedPercent(double fraction);
[[nodiscard]] QString percentageText(double fraction);

} // namespace ListRowText
