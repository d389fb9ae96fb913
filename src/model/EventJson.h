#pragma once

#include "Event.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

// The JSON form of the event list: what the event file, export and import use.
namespace EventJson {

// The whole list as the one canonical document: pretty-printed, keys sorted,
// whole-second UTC dates with "Z", padded Base64, escaped forward slashes,
// upper-case UUIDs, "icon"/"iconImageData" left out when absent. An empty
// list is "[]". Returns an empty byte array when a date cannot be written
// (invalid, or outside the years 1 to 9999): writing it anyway would give a
// file that no longer loads, so callers treat an empty result as a failure.
[[nodiscard]] QByteArray encode(const QList<Event>& events);

// Whether either time of `event` has a fraction of a second, which encode
// drops: what decode gives back is then another event.
[[nodiscard]] bool hasFractionOfASecond(const Event& event);
// Floors both times of `event` to the whole second, as encode writes them, so
// that it equals what decode gives back.
void dropFractionsOfASecond(Event& event);

struct DecodeResult
{
    QList<Event> events;
    // Empty on success; otherwise one line saying what was wrong, naming the
    // element (counted from 0) and the key where there is one, such as
    // `element 3: key "unit": "fortnight" is not a valid value`.
    QString error;
    [[nodiscard]] bool ok() const { return error.isEmpty(); }
};

// Reads a document strictly: any invalid member fails the whole document.
// `readTime` is the creation time given to events that have no "createdAt".
// Also accepts dates with a fraction of a second or a numeric offset, and
// "manualSortOrder" spelled 1.0 or 1e2 below 2^53; unknown keys are ignored.
[[nodiscard]] DecodeResult decode(QByteArrayView json, const QDateTime& readTime);

} // namespace EventJson
