#pragma once

#include <QDateTime>
#include <QString>

// The date text of an event: day, abbreviated month name and year in the
// order and punctuation of the default locale ("Mar 5, 2026" in US English),
// in the default time zone. Built from the ICU skeleton "yMMMd"; the formatter
// is cached and rebuilt whenever Clock changes the locale or time zone.
namespace AbbreviatedDate {

[[nodiscard]] QString format(const QDateTime& moment);

} // namespace AbbreviatedDate
