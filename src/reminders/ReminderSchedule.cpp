/*
 * Works out when reminders fall due. forEachInstance walks the occurrences of one event and hands
 * each reminder to a visitor twice over, as an instant and as a wall-clock stamp; due and
 * nextMoment differ only in the day range they ask for and the filter they apply. waitAfter builds
 * on nextMoment to time the following check. Days are Julian day numbers throughout, and stamps
 * count from the local epoch, so the epoch's Julian day is subtracted or added where the two meet.
 */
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
// `fromDay` (a reminder comes before its occurrence, never after), and
// whose reminder day is `firstReminderDay` or later.
template<typename Visit>
void forEachInstance(const Event& event, qint64 fromDay, qint64 firstReminderDay,
                     int remindAtMinutes, Visit&& visit)
{
    const int days = ReminderSchedule::offsetDays(event.reminder);
    // An event without a reminder has the offset -1 and must stop here, before the offset enters
    // the day arithmetic.
    if (days < 0) {
        return;
    }
    LocalCalendar& calendar = LocalCalendar::current();
    const qint64 wallTime = qint64(remindAtMinutes) * kMSecsPerMinute;
    // Shifts the reminder-day bound to occurrence days. For a week-before reminder with fromDay
    // 100 and firstReminderDay 98, the occurrences looked at are 105 to 107, whose reminders
    // belong to days 98 to 100.
    qint64 from = std::max(fromDay, firstReminderDay + days);
    while (from <= fromDay + days) {
        const QDateTime occurrence = DateCalculator::occurrenceOnOrAfter(event, from);
        if (!occurrence.isValid()) {
            return;
        }
        const qint64 day = calendar.dayOf(occurrence.toMSecsSinceEpoch());
        // Besides ending the search past the window, this guarantees progress: a day accepted here
        // is at least `from`, so `from = day + 1` moves forward each round and the loop ends.
        if (day < from || day > fromDay + days) {
            return;
        }
        // The instant depends on the zone's rules for that day, while the stamp is plain
        // arithmetic on the date and the reminder time. due needs both.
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
    // Spelled out by hand: a check keys every reminder that falls due, and
    // QDate::toString and QUuid::toString cost microseconds each.
    const Gregorian::Date date = Gregorian::fromJulianDay(occurrenceDay);
    // The quick path below writes exactly four year digits, so other years take the slower Qt
    // route.
    if (date.year < 0 || date.year > 9999) {
        return uuidText(eventId) + u'/' +
               QDate::fromJulianDay(occurrenceDay).toString(Qt::ISODate) + u'/' + rawValue(offset);
    }
    // Exactly full at the end: 36 characters of id, a slash, 10 of date and a slash make 48. There
    // is no terminating null, which is why the length is passed to fromLatin1. A longer key layout
    // needs a larger buffer.
    char text[48];
    int length = 0;
    const auto put = [&](quint64 value, int digits, int base) {
        // Fills from the last digit backwards, so short values get leading zeros: 7 in two digits
        // becomes "07".
        for (int i = digits - 1; i >= 0; --i, value /= quint64(base)) {
            text[length + i] = "0123456789ABCDEF"[value % quint64(base)];
        }
        length += digits;
    };
    const auto mark = [&](char c) { text[length++] = c; };
    put(eventId.data1, 8, 16);
    mark('-');
    put(eventId.data2, 4, 16);
    mark('-');
    put(eventId.data3, 4, 16);
    mark('-');
    put(quint64(eventId.data4[0]) << 8 | eventId.data4[1], 4, 16);
    mark('-');
    for (int i = 2; i < 8; ++i) {
        put(eventId.data4[i], 2, 16);
    }
    mark('/');
    put(quint64(date.year), 4, 10);
    mark('-');
    put(quint64(date.month), 2, 10);
    mark('-');
    put(quint64(date.day), 2, 10);
    mark('/');
    return QString::fromLatin1(text, length) + rawValue(offset);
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
    // A check a minute after the last one looks at one day's occurrences:
    // only reminder days whose reminder time comes after the last check.
    const qint64 wallTime = qint64(remindAtMinutes) * kMSecsPerMinute;
    const qint64 lastDay = Gregorian::floorDiv(lastCheckedWall, Gregorian::kMSecsPerDay);
    const qint64 lastTimeOfDay = lastCheckedWall - lastDay * Gregorian::kMSecsPerDay;
    // With reminders at 09:00, a last check at 08:59 leaves that day's reminder ahead, so the
    // search starts there; one at 09:00 starts it the next day. The lower bound suffices because
    // the longest offset is 7 days: older reminder days belong to occurrences before today. The
    // upper bound, reached when the last check lies ahead of now, leaves nothing to visit.
    const qint64 firstReminderDay =
        std::clamp(lastDay + Gregorian::kEpochJulianDay + (wallTime > lastTimeOfDay ? 0 : 1),
                   today - 7, today + 1);
    QList<ReminderInstance> result;
    for (const Event& event : events) {
        forEachInstance(event, today, firstReminderDay, remindAtMinutes,
                        [&](const ReminderInstance& instance, qint64 wall) {
                            // The upper end is compared as an instant, the lower end as a
                            // wall-clock stamp. The lower comparison is strict, so a reminder
                            // stamped exactly at the last check is not taken again. The key is
                            // built last, only for instances that pass both.
                            if (instance.moment <= now && wall > lastCheckedWall &&
                                !delivered.contains(instance.key())) {
                                result.append(instance);
                            }
                        });
    }
    // Stable, so reminders due at the same moment keep the order of `events`.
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
            // Passing `from` for both days narrows the search to reminders of that single day: the
            // range of occurrences shrinks to `from` plus the offset.
            forEachInstance(event, from, from, remindAtMinutes,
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
    // At 08:59:30 with a reminder at 09:00 the wait is 30000 ms; with nothing near, it is the full
    // minute.
    qint64 wait = std::min(kLongestWaitMs, calendar.startOfDay(calendar.dayOf(now) + 1) - now);
    if (const auto next = nextMoment(events, remindAtMinutes, now)) {
        wait = std::min(wait, *next - now);
    }
    return std::max<qint64>(wait, 1);
}

} // namespace ReminderSchedule
