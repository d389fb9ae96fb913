#pragma once

#include "Event.h"

#include <optional>
#include <QDateTime>
#include <QList>
#include <QString>

// An event as a row of the list shows it, with the numbers a bar or a script
// needs. Computed from Clock's "now", zone and locale.
struct EventFacts
{
    Event event;
    QDateTime next;                // the next occurrence (the event's date when it does not repeat)
    qint64 days = 0;               // signed whole days from today to it
    qint64 value = 0;              // signed whole units (the event's unit) from today to it
    QString countText;             // the row's count and unit word: "3 days"
    QString dateText;              // the row's date: "May 1, 2027"
    std::optional<int> percentage; // how far from the previous occurrence to the next
};

namespace UpcomingEvents {

[[nodiscard]] EventFacts factsOf(const Event& event);

// The events whose next occurrence is today or later, soonest first (equal
// ones in the given order), at most `count` of them.
[[nodiscard]] QList<EventFacts> upcoming(const QList<Event>& events, qsizetype count);

// The elapsed part, 0 to 100 and truncated, of the time from the occurrence
// before `next` to `next`; nothing for an event that does not repeat or whose
// first occurrence is still ahead.
[[nodiscard]] std::optional<int> percentageToNext(const Event& event, const QDateTime& next);

} // namespace UpcomingEvents
