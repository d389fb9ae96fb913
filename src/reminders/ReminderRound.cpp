#include "ReminderRound.h"

#include "LocalCalendar.h"

namespace ReminderRound {

Outcome run(ReminderState& state, const QList<Event>& events, int remindAtMinutes, qint64 now)
{
    const qint64 nowWall = ReminderSchedule::wallStamp(now);
    const qint64 last = state.lastCheckedWall().value_or(nowWall);
    const auto due = ReminderSchedule::due(events, remindAtMinutes, last, now, state.delivered());
    Outcome outcome;
    outcome.notifications =
        ReminderDigest::notifications(due, events, LocalCalendar::current().dayOf(now));
    ReminderState next = state;
    for (const ReminderInstance& instance : due) {
        next.markDelivered(instance.key(), now);
    }
    // The wall clock may run back (a zone to the west, a clock set back):
    // the delivered keys, not the last check, keep those from repeating.
    next.setLastCheckedWall(nowWall);
    next.prune(now);
    if (next.save(&outcome.saveError)) {
        state = next;
    }
    return outcome;
}

} // namespace ReminderRound
