#pragma once

#include "ReminderDigest.h"
#include "ReminderState.h"

// One check: what falls due now, recorded as delivered (and the check's
// time as the last check) in the state file before anyone is notified, so
// a crash after the notification never repeats it.
namespace ReminderRound {

struct Outcome
{
    QList<ReminderNotification> notifications;
    QString saveError; // not empty when the state could not be written
};

// With no last check yet (a first start), the check covers nothing before
// now. Nothing is marked when the state cannot be written (the reminders
// stay due), but what was due is still returned.
[[nodiscard]] Outcome run(ReminderState& state, const QList<Event>& events, int remindAtMinutes,
                          qint64 now);

} // namespace ReminderRound
