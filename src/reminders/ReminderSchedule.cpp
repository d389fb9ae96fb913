#include "ReminderSchedule.h"

#include "DateCalculator.h"
#include "GregorianDate.h"
#include "LocalCalendar.h"

#include <algorithm>
#include <QDate>

namespace {

constexpr qint64 kMSecsPerMinute = 60 * 1000;

// Calls `visit` with each instance of `event` whose occurrence lies on
// `fromDay` .. `fromDay + offset`, the only ones that can be due on
// `fromDay` (a reminder comes before its occurrence, never after).
template<typename Visit>
void forEachInstance(const Event& event, qint64 fromDay, int remindAtMinutes, Visit&& visit)
{
    const int days = ReminderSchedule::offsetDays(event.reminder);
    if (days < 0) {
        return;
    }
    LocalCalendar& calendar = LocalCalendar::current();
    const qint64 wallTime = qint64(remindAtMinutes) * kMSecsPerMinute;
    qint64 from = fromDay;
    while (from <= fromDay + days) {
        const QDateTime occurrence = DateCalculator::occurrenceOnOrAfter(event, from);
        if (!occurrence.isValid()) {
            return;
        }
        const qint64 day = calendar.dayOf(occurrence.toMSecsSinceEpoch());
        if (day < from || day > fromDay + days) {
            return;
        }
        visit(ReminderInstance{event.id, day, event.reminder,
                               calendar.atWallTime(day - days, wallTime)},
              (day - days - Gregorian::kEpochJulianDay) * Gregorian::kMSecsPerDay + wallTime);
        if (event.repeatRule == EventRepeat::noRepeat) {
            return;
        }
        from = day + 1;
    }
}

} // namespace

QString ReminderInstance::key() const
{
    const QDate date = QDate::fromJulianDay(occurrenceDay);
    return uuidText(eventId) + u'/' + date.toString(Qt::ISODate) + u'/' + rawValue(offset);
}

namespace ReminderSchedule {

int offsetDays(EventReminder offset)
{
    switch (offset) {
    case EventReminder::noRemind:
        return -1;
    case EventReminder::onDay:
        return 0;
    case EventReminder::dayBefore:
        return 1;
    case EventReminder::weekBefore:
        return 7;
    }
    return -1;
}

qint64 wallStamp(qint64 msecs)
{
    const LocalCalendar& calendar = LocalCalendar::current();
    return (calendar.dayOf(msecs) - Gregorian::kEpochJulianDay) * Gregorian::kMSecsPerDay +
           calendar.wallMSecsOfDay(msecs);
}

QList<ReminderInstance> due(const QList<Event>& events, int remindAtMinutes, qint64 lastCheckedWall,
                            qint64 now, const QSet<QString>& delivered)
{
    const qint64 today = LocalCalendar::current().dayOf(now);
    QList<ReminderInstance> result;
    for (const Event& event : events) {
        forEachInstance(event, today, remindAtMinutes,
                        [&](const ReminderInstance& instance, qint64 wall) {
                            if (instance.moment <= now && wall > lastCheckedWall &&
                                !delivered.contains(instance.key())) {
                                result.append(instance);
                            }
                        });
    }
    std::stable_sort(result.begin(), result.end(),
                     [](const auto& a, const auto& b) { return a.moment < b.moment; });
    return result;
}

std::optional<qint64> nextMoment(const QList<Event>& events, int remindAtMinutes, qint64 now)
{
    const qint64 today = LocalCalendar::current().dayOf(now);
    std::optional<qint64> next;
    for (const Event& event : events) {
        // A reminder that falls due tomorrow belongs to an occurrence up to
        // eight days away: look from today and from tomorrow.
        for (const qint64 from : {today, today + 1}) {
            forEachInstance(event, from, remindAtMinutes,
                            [&](const ReminderInstance& instance, qint64) {
                                if (instance.moment > now && (!next || instance.moment < *next)) {
                                    next = instance.moment;
                                }
                            });
        }
    }
    return next;
}

qint64 waitAfter(const QList<Event>& events, int remindAtMinutes, qint64 now)
{
    LocalCalendar& calendar = LocalCalendar::current();
    qint64 wait = std::min(kLongestWaitMs, calendar.startOfDay(calendar.dayOf(now) + 1) - now);
    if (const auto next = nextMoment(events, remindAtMinutes, now)) {
        wait = std::min(wait, *next - now);
    }
    return std::max<qint64>(wait, 1);
}

} // namespace ReminderSchedule
