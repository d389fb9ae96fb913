#pragma once

#include "ImportResult.h"

#include <QByteArrayView>
#include <QDateTime>

// An imported file told apart by its content, whatever its name: an event
// list (JSON, the event file's own form), a calendar (iCalendar) or
// contacts (vCard). Anything else is refused with a clear line.
namespace ImportFile {

// The largest file read, as for the event file.
inline constexpr qint64 kMaxBytes = 64 * 1024 * 1024;

[[nodiscard]] ImportResult decode(QByteArrayView bytes, const QDateTime& readTime);

} // namespace ImportFile
