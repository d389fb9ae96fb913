#pragma once

#include "ReminderSchedule.h"

#include <optional>
#include <QByteArray>
#include <QList>
#include <QString>
#include <QUuid>

// One notification to show.
struct ReminderNotification
{
    QUuid eventId; // null for a summary of several reminders
    QString summary;
    QString body;
    std::optional<QByteArray> image; // the event's picture, if it has one

    friend bool operator==(const ReminderNotification&, const ReminderNotification&) = default;
};

// Turns the reminders due at one check into what the person sees: one
// notification each (the event's name, and how far away the occurrence is:
// "Today", "Tomorrow", "in 7 days"), or, when more than three are due at
// once, as after days away, one notification that sums them up.
namespace ReminderDigest {

constexpr int kMostSeparate = 3;

// `today` is the local date of the check (a Julian day number). Due
// reminders of events no longer in `events` are left out.
[[nodiscard]] QList<ReminderNotification> notifications(const QList<ReminderInstance>& due,
                                                        const QList<Event>& events, qint64 today);

// What the detail screen says of a chosen reminder ("Reminder: a day
// before, 09:00"); empty for none.
[[nodiscard]] QString settingText(EventReminder offset, int remindAtMinutes);

// "Today", "Tomorrow" or "in N days".
[[nodiscard]] QString whenText(qint64 days);

} // namespace ReminderDigest
