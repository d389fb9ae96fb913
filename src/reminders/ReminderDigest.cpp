/*
 * Words reminders for display. Each due instance is matched to its event by id and worded by its
 * distance from today; a long list is then folded into one summary built from those same
 * notifications. The texts come from Strings, and the setting text takes its time from
 * RemindAtSetting.
 */
#include "ReminderDigest.h"

#include "RemindAtSetting.h"
#include "Strings.h"

namespace ReminderDigest {

QString settingText(EventReminder offset, int remindAtMinutes)
{
    const QString time = RemindAtSetting::text(remindAtMinutes);
    switch (offset) {
    case EventReminder::noRemind:
        return {};
    case EventReminder::onDay:
        return Strings::format("reminder_set_on_day", {time});
    case EventReminder::dayBefore:
        return Strings::format("reminder_set_day_before", {time});
    case EventReminder::weekBefore:
        return Strings::format("reminder_set_week_before", {time});
    }
    return {};
}

QString whenText(qint64 days)
{
    // A day already past reads as today too, so no negative count reaches the plural text.
    if (days <= 0) {
        return Strings::text("today");
    }
    if (days == 1) {
        return Strings::text("tomorrow");
    }
    return Strings::format("in_days_plural", {days});
}

QList<ReminderNotification> notifications(const QList<ReminderInstance>& due,
                                          const QList<Event>& events, qint64 today)
{
    QList<ReminderNotification> separate;
    for (const ReminderInstance& instance : due) {
        const auto event = std::find_if(events.begin(), events.end(),
                                        [&](const Event& e) { return e.id == instance.eventId; });
        if (event == events.end()) {
            continue;
        }
        separate.append({event->id, event->name, whenText(instance.occurrenceDay - today),
                         event->iconImageData});
    }
    // Counts only reminders whose event was found: four due with one event gone still gives three
    // separate notifications.
    if (separate.size() <= kMostSeparate) {
        return separate;
    }
    QStringList lines;
    for (const ReminderNotification& one : separate) {
        lines << one.summary + QStringLiteral(": ") + one.body;
    }
    // The body has one "name: when" line per reminder, in the order of `due`.
    return {{QUuid(), Strings::format("reminders_while_away", {qint64(separate.size())}),
             lines.join(u'\n'), std::nullopt}};
}

} // namespace ReminderDigest
