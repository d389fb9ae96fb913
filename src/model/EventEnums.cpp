/*
 * Maps the event enums to two kinds of text: fixed identifiers that do not depend on the language,
 * and names looked up through Strings for display. The lookup happens on each call and nothing is
 * kept here. The switches have no default case, so a compiler that checks enum switches can point
 * out a newly added value that lacks its text.
 */
#include "EventEnums.h"

#include "Strings.h"

QString rawValue(EventUnit value)
{
    switch (value) {
    case EventUnit::day:
        return QStringLiteral("day");
    case EventUnit::week:
        return QStringLiteral("week");
    case EventUnit::month:
        return QStringLiteral("month");
    case EventUnit::year:
        return QStringLiteral("year");
    }
    // Reached only by a number cast to the enum that matches no enumerator; the result is then a
    // null string. The other functions here end the same way.
    return {};
}

QString rawValue(EventRepeat value)
{
    switch (value) {
    // These texts repeat the enumerators' spelling but are separate literals, so renaming an
    // enumerator leaves the text as it was.
    case EventRepeat::noRepeat:
        return QStringLiteral("noRepeat");
    case EventRepeat::daily:
        return QStringLiteral("daily");
    case EventRepeat::weekly:
        return QStringLiteral("weekly");
    case EventRepeat::monthly:
        return QStringLiteral("monthly");
    case EventRepeat::yearly:
        return QStringLiteral("yearly");
    }
    return {};
}

QString rawValue(EventReminder value)
{
    switch (value) {
    case EventReminder::noRemind:
        return QStringLiteral("noRemind");
    case EventReminder::onDay:
        return QStringLiteral("onDay");
    case EventReminder::dayBefore:
        return QStringLiteral("dayBefore");
    case EventReminder::weekBefore:
        return QStringLiteral("weekBefore");
    }
    return {};
}

QString rawValue(EventType value)
{
    switch (value) {
    case EventType::date:
        return QStringLiteral("date");
    case EventType::timeProgress:
        return QStringLiteral("timeProgress");
    case EventType::life:
        return QStringLiteral("life");
    }
    return {};
}

// Four of these texts are also those of EventUnit; only "quarter" differs. The text alone does not
// tell which enum it came from.
QString rawValue(TimeProgressPeriod value)
{
    switch (value) {
    case TimeProgressPeriod::year:
        return QStringLiteral("year");
    case TimeProgressPeriod::quarter:
        return QStringLiteral("quarter");
    case TimeProgressPeriod::month:
        return QStringLiteral("month");
    case TimeProgressPeriod::week:
        return QStringLiteral("week");
    case TimeProgressPeriod::day:
        return QStringLiteral("day");
    }
    return {};
}

QString displayName(EventUnit value)
{
    switch (value) {
    case EventUnit::day:
        return Strings::text("unit_day");
    case EventUnit::week:
        return Strings::text("unit_week");
    case EventUnit::month:
        return Strings::text("unit_month");
    case EventUnit::year:
        return Strings::text("unit_year");
    }
    return {};
}

QString displayName(EventRepeat value)
{
    switch (value) {
    // The key is not built from the raw value: noRepeat looks up "repeat_none", not
    // "repeat_noRepeat". A new value needs its own key here as well as its raw text.
    case EventRepeat::noRepeat:
        return Strings::text("repeat_none");
    case EventRepeat::daily:
        return Strings::text("repeat_daily");
    case EventRepeat::weekly:
        return Strings::text("repeat_weekly");
    case EventRepeat::monthly:
        return Strings::text("repeat_monthly");
    case EventRepeat::yearly:
        return Strings::text("repeat_yearly");
    }
    return {};
}

QString displayName(EventReminder value)
{
    switch (value) {
    case EventReminder::noRemind:
        return Strings::text("reminder_none");
    case EventReminder::onDay:
        return Strings::text("reminder_on_day");
    case EventReminder::dayBefore:
        return Strings::text("reminder_day_before");
    case EventReminder::weekBefore:
        return Strings::text("reminder_week_before");
    }
    return {};
}

QString displayName(TimeProgressPeriod value)
{
    // The "progress_" keys are separate from the "unit_" ones, so a year as a period and a year as
    // a unit can be worded differently.
    switch (value) {
    case TimeProgressPeriod::year:
        return Strings::text("progress_year");
    case TimeProgressPeriod::quarter:
        return Strings::text("progress_quarter");
    case TimeProgressPeriod::month:
        return Strings::text("progress_month");
    case TimeProgressPeriod::week:
        return Strings::text("progress_week");
    case TimeProgressPeriod::day:
        return Strings::text("progress_day");
    }
    return {};
}
