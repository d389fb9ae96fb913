#pragma once

#include "PictureLimits.h"

#include <QByteArray>
#include <QList>

// Chooses among downloaded icons: the one whose largest image has the most
// pixels (every image of an ICO counts, an SVG by its declared size), the
// earlier one on a tie, skipping any that do not decode within the limits.
namespace CandidatePicker {

// Index into `candidates`, or -1 when none is a usable picture.
[[nodiscard]] qsizetype largest(const QList<QByteArray>& candidates, const PictureLimits& limits);

} // namespace CandidatePicker
