/*
 * Turns iCalendar text into events for the list. The input passes cheap checks on its raw lines
 * before libical parses it; after that one reader per calendar handles its VEVENTs and converts
 * their times to instants. Reading a VEVENT gives an event, nothing or an error, and the first
 * error refuses the whole file, including events already read. A recurrence the app can express
 * becomes a repeat rule; any other is reduced to one date and marked as simplified. Components and
 * properties belong to the parsed root, which must outlive the readers.
 */
#include "IcsImport.h"

#include "Clock.h"
#include "GregorianDate.h"
#include "LocalCalendar.h"

#include <algorithm>
#include <cstdlib>
#include <libical/ical.h>
#include <memory>
#include <optional>
#include <QHash>
#include <QTimeZone>

namespace IcsImport {
namespace {

using Gregorian::kEpochJulianDay;
using Gregorian::kMSecsPerDay;

// Steps of libical's recurrence iterator one file may take to find next
// occurrences: a rule that counts seconds since 1970 must not hold an
// import up. Beyond it a series keeps the last occurrence found.
constexpr int kRecurrenceBudget = 2000000;

// Freeing a component also frees its children, so one ComponentPtr on the root owns the whole
// tree, and the raw pointers taken from it must not be freed on their own.
struct ComponentDeleter
{
    void operator()(icalcomponent* component) const { icalcomponent_free(component); }
};
using ComponentPtr = std::unique_ptr<icalcomponent, ComponentDeleter>;

struct IteratorDeleter
{
    void operator()(icalrecur_iterator* iterator) const { icalrecur_iterator_free(iterator); }
};

QString text(const char* utf8)
{
    return utf8 ? QString::fromUtf8(utf8) : QString();
}

struct Outline
{
    qsizetype events = 0;
    qsizetype lines = 0; // content lines, a folded one counted once
    int depth = 0;       // the deepest nesting of BEGIN and END
};

// Counted from the lines before libical sees them: libical walks nested
// parts recursively, so a file nested a million levels deep would run it
// out of stack.
Outline outline(QByteArrayView bytes)
{
    static constexpr QByteArrayView kEvent = "BEGIN:VEVENT";
    static constexpr QByteArrayView kBegin = "BEGIN:";
    static constexpr QByteArrayView kEnd = "END:";
    const auto startsWith = [](QByteArrayView line, QByteArrayView word) {
        return line.size() >= word.size() &&
               line.first(word.size()).compare(word, Qt::CaseInsensitive) == 0;
    };
    Outline found;
    int depth = 0;
    qsizetype at = 0;
    while (at < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', at);
        if (end < 0) {
            end = bytes.size();
        }
        const QByteArrayView line = bytes.sliced(at, end - at);
        if (!line.trimmed().isEmpty() && line.front() != ' ' && line.front() != '\t') {
            ++found.lines;
        }
        if (startsWith(line, kBegin)) {
            found.depth = std::max(found.depth, ++depth);
            if (startsWith(line, kEvent)) {
                ++found.events;
            }
        } else if (startsWith(line, kEnd) && depth > 0) {
            // A surplus END does not take the depth below zero, or later BEGIN lines would be
            // counted as less deep than they are.
            --depth;
        }
        at = end + 1;
    }
    return found;
}

// The first parse error libical noted anywhere in the calendar.
const char* firstError(icalcomponent* component)
{
    // libical keeps a line it cannot parse as an error property in the component instead of
    // failing, so a tree that parsed still has to be searched. The component's own errors come
    // before those of its children.
    if (icalproperty* error =
            icalcomponent_get_first_property(component, ICAL_XLICERROR_PROPERTY)) {
        const char* message = icalproperty_get_xlicerror(error);
        // Null means no error, so an error without a message has to be an empty string.
        return message ? message : "";
    }
    // This recursion goes as deep as the calendar nests; read() has checked the depth by then.
    for (icalcomponent* child = icalcomponent_get_first_component(component, ICAL_ANY_COMPONENT);
         child; child = icalcomponent_get_next_component(component, ICAL_ANY_COMPONENT)) {
        if (const char* message = firstError(child)) {
            return message;
        }
    }
    return nullptr;
}

bool validFields(const icaltimetype& time)
{
    // The day is checked against the length of its month, so 29 February passes in 2028 and fails
    // in 2027. The month has to be in range before daysInMonth() is asked about it.
    if (time.month < 1 || time.month > 12 || time.day < 1 ||
        time.day > Gregorian::daysInMonth(time.year, time.month)) {
        return false;
    }
    // A DATE has no time to check. Second 60 is let through for a leap second.
    return time.is_date || (time.hour >= 0 && time.hour < 24 && time.minute >= 0 &&
                            time.minute < 60 && time.second >= 0 && time.second <= 60);
}

// Turns the times of one calendar into instants: a DATE is local midnight,
// a UTC time is itself, a TZID goes through the system's zone rules (or
// the calendar's own VTIMEZONE when the system does not know the name), a
// floating time is the local wall time.
class TimeReader
{
public:
    explicit TimeReader(icalcomponent* calendar) : m_calendar(calendar) {}

    std::optional<qint64> instant(const icaltimetype& time, const char* tzid)
    {
        LocalCalendar& local = LocalCalendar::current();
        const qint64 day = Gregorian::julianDay({time.year, time.month, time.day});
        if (time.is_date) {
            return local.startOfDay(day);
        }
        // A leap second is folded into second 59, so 23:59:60 stays on its own day: 86399000
        // instead of 86400000, which would be the next midnight.
        const qint64 wall =
            (qint64(time.hour) * 3600 + time.minute * 60 + std::min(time.second, 59)) * 1000;
        if (icaltime_is_utc(time)) {
            return (day - kEpochJulianDay) * kMSecsPerDay + wall;
        }
        if (tzid && *tzid) {
            // The system's rules come first; a name they do not know, or a moment that is not
            // valid in them, goes on to the calendar's own zone and, when there is none, to local
            // time.
            if (const QTimeZone* zone = systemZone(tzid)) {
                const QDateTime moment(QDate::fromJulianDay(day),
                                       QTime::fromMSecsSinceStartOfDay(int(wall)), *zone);
                if (moment.isValid()) {
                    return moment.toMSecsSinceEpoch();
                }
            }
            if (icaltimezone* zone = icalcomponent_get_timezone(m_calendar, tzid)) {
                icaltimetype floating = time;
                floating.zone = nullptr;
                return qint64(icaltime_as_timet_with_zone(floating, zone)) * 1000;
            }
        }
        return local.atWallTime(day, wall);
    }

private:
    // "Europe/Berlin", also at the end of a longer name such as
    // "/mozilla.org/20050126_1/Europe/Berlin".
    const QTimeZone* systemZone(const char* tzid)
    {
        // Names are looked up once per TimeReader. The returned pointer points into m_zones, where
        // a later insertion can move the entries, so it must be used before the next lookup.
        const QByteArray key(tzid);
        auto found = m_zones.find(key);
        if (found == m_zones.end()) {
            QTimeZone zone;
            // The longest rest is tried first, so Europe/Berlin is found before Berlin alone could
            // be: the longer example above splits into five parts, the first of them empty, and i
            // = 3 gives the match.
            const QList<QByteArray> parts = key.trimmed().split('/');
            for (qsizetype i = 0; i < parts.size() && !zone.isValid(); ++i) {
                const QByteArray candidate = parts.mid(i).join('/');
                if (!candidate.isEmpty()) {
                    zone = QTimeZone(candidate);
                }
            }
            found = m_zones.insert(key, zone);
        }
        return found->isValid() ? &*found : nullptr;
    }

    icalcomponent* m_calendar;
    QHash<QByteArray, QTimeZone> m_zones;
};

const char* tzidOf(icalproperty* property)
{
    icalparameter* parameter = icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER);
    return parameter ? icalparameter_get_tzid(parameter) : nullptr;
}

// A rule of FREQ alone, also when it names the start's own weekday, day of
// the month or month again, as some calendars write it
// ("FREQ=WEEKLY;BYDAY=MO" for a series that starts on a Monday).
bool isPlain(const icalrecurrencetype& rule, const icaltimetype& start)
{
    // libical fills the unused end of a BY list with ICAL_RECURRENCE_ARRAY_MAX, so the entries
    // before it are the ones the rule gave.
    const auto count = [](const short* list, int size) {
        int n = 0;
        while (n < size && list[n] != ICAL_RECURRENCE_ARRAY_MAX) {
            ++n;
        }
        return n;
    };
    const auto none = [&](const short* list, int size) { return count(list, size) == 0; };
    const auto onlyStart = [&](const short* list, int size, int value) {
        return none(list, size) || (count(list, size) == 1 && list[0] == value);
    };
    const bool weekly = rule.freq == ICAL_WEEKLY_RECURRENCE;
    const bool monthly = rule.freq == ICAL_MONTHLY_RECURRENCE;
    const bool yearly = rule.freq == ICAL_YEARLY_RECURRENCE;
    // Anything here that thins out, ends or multiplies the series makes it more than a repeat rule
    // can hold, such as INTERVAL=2, COUNT, UNTIL or two BYHOUR values.
    if (!(rule.freq == ICAL_DAILY_RECURRENCE || weekly || monthly || yearly) || rule.interval > 1 ||
        rule.count != 0 || !icaltime_is_null_time(rule.until) ||
        !none(rule.by_second, ICAL_BY_SECOND_SIZE) || !none(rule.by_minute, ICAL_BY_MINUTE_SIZE) ||
        !none(rule.by_hour, ICAL_BY_HOUR_SIZE) || !none(rule.by_year_day, ICAL_BY_YEARDAY_SIZE) ||
        !none(rule.by_week_no, ICAL_BY_WEEKNO_SIZE) ||
        !none(rule.by_set_pos, ICAL_BY_SETPOS_SIZE)) {
        return false;
    }
    const int weekday = icaltime_day_of_week(start); // 1 Sunday ... 7 Saturday
    // For a start on Monday 3 May 2027, a weekly BYDAY=MO passes; BYDAY=MO,WE fails because it has
    // two entries, and BYDAY=TU because the weekday differs. In the other frequencies any BYDAY
    // fails.
    const bool day = none(rule.by_day, ICAL_BY_DAY_SIZE) ||
                     (weekly && count(rule.by_day, ICAL_BY_DAY_SIZE) == 1 &&
                      icalrecurrencetype_day_position(rule.by_day[0]) == 0 &&
                      int(icalrecurrencetype_day_day_of_week(rule.by_day[0])) == weekday);
    // BYMONTHDAY may repeat the start's day in monthly and yearly rules, BYMONTH the start's month
    // in yearly ones only: a monthly rule with BYMONTH=5 would leave out eleven months.
    const bool monthDay = (monthly || yearly)
                              ? onlyStart(rule.by_month_day, ICAL_BY_MONTHDAY_SIZE, start.day)
                              : none(rule.by_month_day, ICAL_BY_MONTHDAY_SIZE);
    const bool month = yearly ? onlyStart(rule.by_month, ICAL_BY_MONTH_SIZE, start.month)
                              : none(rule.by_month, ICAL_BY_MONTH_SIZE);
    return day && monthDay && month;
}

EventRepeat repeatOf(icalrecurrencetype_frequency frequency)
{
    switch (frequency) {
    case ICAL_DAILY_RECURRENCE:
        return EventRepeat::daily;
    case ICAL_WEEKLY_RECURRENCE:
        return EventRepeat::weekly;
    case ICAL_MONTHLY_RECURRENCE:
        return EventRepeat::monthly;
    case ICAL_YEARLY_RECURRENCE:
        return EventRepeat::yearly;
    default:
        return EventRepeat::noRepeat;
    }
}

// The rule this app wrote next to the occurrences it listed itself.
std::optional<EventRepeat> ownRepeat(icalcomponent* event)
{
    for (icalproperty* property = icalcomponent_get_first_property(event, ICAL_X_PROPERTY);
         property; property = icalcomponent_get_next_property(event, ICAL_X_PROPERTY)) {
        if (qstricmp(icalproperty_get_x_name(property), "X-KESTRUM-REPEAT") == 0) {
            const auto rule = fromRawValue<EventRepeat>(text(icalproperty_get_x(property)));
            if (rule && *rule != EventRepeat::noRepeat) {
                return rule;
            }
        }
    }
    return std::nullopt;
}

EventReminder reminderFor(qint64 eventDay, qint64 alarmDay)
{
    // Whole local days count, not hours: an alarm on the 3rd for an event on the 10th gives 7 and
    // so weekBefore, one on the 4th gives 6 and so dayBefore.
    const qint64 daysBefore = eventDay - alarmDay;
    if (daysBefore >= 7) {
        return EventReminder::weekBefore;
    }
    return daysBefore >= 1 ? EventReminder::dayBefore : EventReminder::onDay;
}

class EventReader
{
public:
    explicit EventReader(icalcomponent* calendar) : m_times(calendar) {}

    // An event, nothing (skipped), or the reason the file is refused.
    struct Read
    {
        std::optional<Event> event;
        bool simplified = false;
        QString error;
    };

    Read read(icalcomponent* component)
    {
        Read read;
        const QString name = text(icalcomponent_get_summary(component)).trimmed();
        const QString label = name.isEmpty() ? QStringLiteral("without a title") : name;
        // Checked before the start date, so that a cancelled event or a changed occurrence without
        // a usable DTSTART does not refuse the file.
        if (icalcomponent_get_first_property(component, ICAL_RECURRENCEID_PROPERTY) ||
            icalcomponent_get_status(component) == ICAL_STATUS_CANCELLED) {
            return read; // one changed occurrence of a series, or cancelled
        }
        icalproperty* start = icalcomponent_get_first_property(component, ICAL_DTSTART_PROPERTY);
        if (!start) {
            read.error = QStringLiteral("The event “%1” has no start date (DTSTART).").arg(label);
            return read;
        }
        const icaltimetype startTime = icalproperty_get_dtstart(start);
        if (icaltime_is_null_time(startTime) || startTime.year < 1 || startTime.year > 9999) {
            read.error =
                QStringLiteral("The event “%1” has a date outside the years 1 to 9999.").arg(label);
            return read;
        }
        if (!validFields(startTime)) {
            read.error =
                QStringLiteral("The event “%1” has a date that does not exist.").arg(label);
            return read;
        }
        const char* tzid = tzidOf(start);
        const auto instant = m_times.instant(startTime, tzid);
        if (!instant) {
            read.error =
                QStringLiteral("The event “%1” has a date that does not exist.").arg(label);
            return read;
        }

        Event event;
        const QString uid = text(icalcomponent_get_uid(component));
        // Without a UID, the name and the start as written in iCalendar form take its place as the
        // source of the id.
        event.id = importedId(uid.isEmpty() ? name + u'|' + text(icaltime_as_ical_string(startTime))
                                            : uid);
        event.name = name;
        event.date = QDateTime::fromMSecsSinceEpoch(*instant, Qt::UTC);
        // Stays as it is when CREATED is absent or cannot be used; a bad CREATED does not refuse
        // the file as a bad DTSTART does.
        event.createdAt = Clock::now();
        if (icalproperty* created =
                icalcomponent_get_first_property(component, ICAL_CREATED_PROPERTY)) {
            const icaltimetype time = icalproperty_get_created(created);
            if (!icaltime_is_null_time(time) && time.year >= 1 && time.year <= 9999 &&
                validFields(time)) {
                if (const auto moment = m_times.instant(time, tzidOf(created))) {
                    event.createdAt = QDateTime::fromMSecsSinceEpoch(*moment, Qt::UTC);
                }
            }
        }
        // Measured from DTSTART, before the date may be replaced by another occurrence below.
        event.reminder = nearestReminder(component, *instant);

        icalproperty* rrule = icalcomponent_get_first_property(component, ICAL_RRULE_PROPERTY);
        // libical keeps the position of a property search in the component, so this has to follow
        // directly on the RRULE search and come before the one for RDATE.
        const bool severalRules =
            rrule && icalcomponent_get_next_property(component, ICAL_RRULE_PROPERTY);
        icalproperty* rdate = icalcomponent_get_first_property(component, ICAL_RDATE_PROPERTY);
        if (rrule && !severalRules && isPlain(icalproperty_get_rrule(rrule), startTime)) {
            event.repeatRule = repeatOf(icalproperty_get_rrule(rrule).freq);
        } else if (!rrule && rdate && ownRepeat(component)) {
            // The export writes this form, the rule's name beside RDATE lines. The listed dates
            // are then not needed, and DTSTART remains the event's date.
            event.repeatRule = *ownRepeat(component);
        } else if (rrule || rdate) {
            // No repeat rule describes the series, so repeatRule is not set and the date becomes
            // the one occurrence that matters now.
            event.date = QDateTime::fromMSecsSinceEpoch(
                nextOccurrence(component, startTime, tzid, rrule, *instant), Qt::UTC);
            read.simplified = true;
        }
        read.event = event;
        return read;
    }

private:
    // The reminder of the VALARM that comes closest before the event, by
    // local days: the same day, the day(s) before, a week or more before.
    EventReminder nearestReminder(icalcomponent* component, qint64 start)
    {
        LocalCalendar& local = LocalCalendar::current();
        std::optional<qint64> nearest;
        for (icalcomponent* alarm =
                 icalcomponent_get_first_component(component, ICAL_VALARM_COMPONENT);
             alarm; alarm = icalcomponent_get_next_component(component, ICAL_VALARM_COMPONENT)) {
            icalproperty* trigger = icalcomponent_get_first_property(alarm, ICAL_TRIGGER_PROPERTY);
            if (!trigger) {
                continue;
            }
            const icaltriggertype value = icalproperty_get_trigger(trigger);
            std::optional<qint64> offset;
            // A trigger holds either a moment or a duration; a null time means the duration, so
            // -PT15M gives -900000.
            if (!icaltime_is_null_time(value.time)) {
                if (value.time.year >= 1 && value.time.year <= 9999 && validFields(value.time)) {
                    if (const auto at = m_times.instant(value.time, tzidOf(trigger))) {
                        offset = *at - start;
                    }
                }
            } else {
                offset = qint64(icaldurationtype_as_int(value.duration)) * 1000;
            }
            // An alarm after the start comes on the day itself.
            if (offset && (!nearest || std::abs(*offset) < std::abs(*nearest))) {
                nearest = offset;
            }
        }
        if (!nearest) {
            return EventReminder::noRemind;
        }
        // For an event at 00:05, an alarm ten minutes earlier falls on the day before and gives
        // dayBefore; at noon the same alarm gives onDay. An offset above zero is taken as zero.
        return reminderFor(local.dayOf(start), local.dayOf(start + std::min<qint64>(*nearest, 0)));
    }

    // The first occurrence on today's date or later (a DTSTART, an RRULE's
    // or an RDATE's), or the last one when the series has ended.
    qint64 nextOccurrence(icalcomponent* component, const icaltimetype& startTime, const char* tzid,
                          icalproperty* rrule, qint64 start)
    {
        LocalCalendar& local = LocalCalendar::current();
        const qint64 today = local.today();
        std::optional<qint64> next;
        // With today on 10 May, a start on 1 January and RDATEs on 1 April, 12 May and 11 May,
        // last ends at 1 April and next at 11 May, which is returned. As it begins with start,
        // last is never earlier than that.
        qint64 last = start;
        const auto consider = [&](qint64 moment) {
            if (local.dayOf(moment) >= today) {
                if (!next || moment < *next) {
                    next = moment;
                }
            } else {
                last = std::max(last, moment);
            }
        };
        // When the start itself is today or later, next is set here and the rule is not stepped
        // through at all.
        consider(start);
        if (rrule) {
            iterate(icalproperty_get_rrule(rrule), startTime, tzid, today, consider, next);
        }
        // Read also when next is set, because an RDATE may lie before the rule's first match.
        for (icalproperty* rdate = icalcomponent_get_first_property(component, ICAL_RDATE_PROPERTY);
             rdate; rdate = icalcomponent_get_next_property(component, ICAL_RDATE_PROPERTY)) {
            const icaldatetimeperiodtype value = icalproperty_get_rdate(rdate);
            const icaltimetype time =
                icaltime_is_null_time(value.time) ? value.period.start : value.time;
            if (!icaltime_is_null_time(time) && time.year >= 1 && time.year <= 9999 &&
                validFields(time)) {
                if (const auto moment = m_times.instant(time, tzidOf(rdate))) {
                    consider(*moment);
                }
            }
        }
        return next.value_or(last);
    }

    template<typename Consider>
    void iterate(const icalrecurrencetype& rule, const icaltimetype& startTime, const char* tzid,
                 qint64 today, const Consider& consider, const std::optional<qint64>& next)
    {
        std::unique_ptr<icalrecur_iterator, IteratorDeleter> iterator(
            icalrecur_iterator_new(rule, startTime));
        if (!iterator) {
            return;
        }
        // Without a COUNT the iterator can jump close to today.
        if (rule.count == 0) {
            // Two days back leaves room for a start zone whose calendar day differs from the local
            // one. The time of day and the zone stay those of the start.
            const Gregorian::Date jump = Gregorian::fromJulianDay(today - 2);
            icaltimetype from = startTime;
            from.year = int(jump.year);
            from.month = jump.month;
            from.day = jump.day;
            if (icaltime_compare(from, startTime) > 0) {
                icalrecur_iterator_set_start(iterator.get(), from);
            }
        }
        // next refers to the caller's variable, which consider() sets; the iterator goes forward
        // in time, so the first match ends the loop. The budget belongs to the reader, so one
        // expensive series leaves less for the events after it.
        while (m_budget > 0 && !next) {
            --m_budget;
            const icaltimetype time = icalrecur_iterator_next(iterator.get());
            if (icaltime_is_null_time(time) || time.year > 9999 || !validFields(time)) {
                break;
            }
            // Each occurrence is converted on its own with the start's TZID, so its wall time
            // stays the same when daylight saving begins or ends.
            if (const auto moment = m_times.instant(time, tzid)) {
                consider(*moment);
            }
        }
    }

    TimeReader m_times;
    int m_budget = kRecurrenceBudget;
};

} // namespace

ImportResult read(QByteArrayView bytes)
{
    using Format = ImportResult::Format;
    // The text goes to libical as a C string, which a zero byte would cut short.
    if (bytes.contains('\0')) {
        return ImportResult::failure(Format::calendar,
                                     QStringLiteral("The calendar is not a text file."));
    }
    const Outline parts = outline(bytes);
    if (parts.depth > kMaxDepth) {
        return ImportResult::failure(
            Format::calendar,
            QStringLiteral("The calendar nests its parts more than %1 levels deep; it was not "
                           "imported.")
                .arg(kMaxDepth));
    }
    if (parts.lines > kMaxLines) {
        return ImportResult::failure(
            Format::calendar,
            QStringLiteral("The calendar has more than %L1 lines; it was not imported.")
                .arg(kMaxLines));
    }
    if (parts.events > kMaxEvents) {
        return ImportResult::failure(
            Format::calendar, QStringLiteral("The calendar holds more than %L1 events; it was "
                                             "not imported.")
                                  .arg(kMaxEvents));
    }
    // A view need not end in a zero byte; the copy does, as the parser requires.
    const QByteArray terminated(bytes.data(), bytes.size());
    ComponentPtr root(icalparser_parse_string(terminated.constData()));
    if (!root) {
        return ImportResult::failure(Format::calendar,
                                     QStringLiteral("The calendar could not be read."));
    }
    if (const char* error = firstError(root.get())) {
        return ImportResult::failure(
            Format::calendar,
            QStringLiteral("The calendar has a malformed line: %1").arg(text(error)));
    }
    // Several calendars in one file arrive under one root.
    QList<icalcomponent*> calendars;
    if (icalcomponent_isa(root.get()) == ICAL_VCALENDAR_COMPONENT) {
        calendars.append(root.get());
    } else {
        for (icalcomponent* child =
                 icalcomponent_get_first_component(root.get(), ICAL_VCALENDAR_COMPONENT);
             child;
             child = icalcomponent_get_next_component(root.get(), ICAL_VCALENDAR_COMPONENT)) {
            calendars.append(child);
        }
    }
    if (calendars.isEmpty()) {
        return ImportResult::failure(Format::calendar,
                                     QStringLiteral("The file holds no calendar (VCALENDAR)."));
    }

    ImportResult result;
    result.format = Format::calendar;
    // Shared by all calendars of the file: the first event with an id is kept, and a later one
    // only adds to skipped.
    QSet<QUuid> seen;
    for (icalcomponent* calendar : calendars) {
        // A reader is made per calendar, because a TZID may refer to a VTIMEZONE of that calendar.
        EventReader reader(calendar);
        for (icalcomponent* component =
                 icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT);
             component;
             component = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
            EventReader::Read read = reader.read(component);
            if (!read.error.isEmpty()) {
                return ImportResult::failure(Format::calendar, read.error);
            }
            if (!read.event || seen.contains(read.event->id)) {
                ++result.skipped;
                continue;
            }
            seen.insert(read.event->id);
            if (read.simplified) {
                result.simplified.insert(read.event->id);
            }
            result.events.append(*read.event);
        }
    }
    return result;
}

} // namespace IcsImport
