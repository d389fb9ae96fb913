#pragma once

#include "Event.h"

#include <optional>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

// One reminder of one occurrence of one event.
struct ReminderInstance
{
    QUuid eventId;
    qint64 occurrenceDay = 0; // local date of the occurrence, a Julian day number
    EventReminder offset = EventReminder::noRemind;
    qint64 moment = 0; // when it falls due, ms since the epoch

    // "<event id>/<occurrence yyyy-MM-dd>/<offset>": what the state file keeps.
    [[nodiscard]] QString key() const;

    friend bool operator==(const ReminderInstance&, const ReminderInstance&) = default;
};

// Which reminders fall due, as a pure function of the events, the time of
// day to remind at and two moments, in the current zone (Clock). No timers,
// no files, no D-Bus.
//
// An instance falls due on the local date of its occurrence minus 0, 1 or 7
// days, at the reminder time (inside a spring-forward gap: the gap's end).
// A check covers what fell due after the previous check's wall-clock time
// and up to now: comparing wall-clock times, not instants, keeps a reminder
// that a zone change moved past the previous check's instant. Instances
// whose occurrence lies before today are dropped; delivered ones never come
// back, whatever was edited since.
namespace ReminderSchedule {

constexpr int kDefaultRemindAtMinutes = 9 * 60;

// Days between the reminder and the occurrence (0, 1, 7), or -1 for none.
[[nodiscard]] int offsetDays(EventReminder offset);

// A wall-clock stamp: ms since the local epoch (local date and time of day
// as one number) of an instant in the current zone.
[[nodiscard]] qint64 wallStamp(qint64 msecs);

// The reminders due at `now` (ms since the epoch) that were not yet due at
// the wall-clock stamp `lastCheckedWall` and are not in `delivered` (keys),
// ordered by moment.
[[nodiscard]] QList<ReminderInstance> due(const QList<Event>& events, int remindAtMinutes,
                                          qint64 lastCheckedWall, qint64 now,
                                          const QSet<QString>& delivered);

// The earliest moment after `now` at which a reminder falls due, if any
// falls due within the next eight days.
[[nodiscard]] std::optional<qint64> nextMoment(const QList<Event>& events, int remindAtMinutes,
                                               qint64 now);

// How long a timer waits after a check at `now`: until the next due moment
// or local midnight, and never more than a minute (a monotonic timer stands
// still while the computer sleeps; the wall clock is asked again each time).
constexpr qint64 kLongestWaitMs = 60 * 1000;
[[nodiscard]] qint64 waitAfter(const QList<Event>& events, int remindAtMinutes, qint64 now);

} // namespace ReminderSchedule
