#pragma once

#include <array>
#include <optional>
#include <QString>
#include <QStringView>

// The enumerations of an event record and the time-progress periods. Each case
// has a text raw value equal to its name; files and preferences store that.

enum class EventUnit { day, week, month, year };
enum class EventRepeat { noRepeat, daily, weekly, monthly, yearly };
enum class EventReminder { noRemind, onDay, dayBefore, weekBefore };
enum class EventType { date, timeProgress, life };
enum class TimeProgressPeriod { year, quarter, month, week, day };

// Every case of an enumeration, in the order pickers and lists show them.
template<typename E> struct EnumCases;
template<> struct EnumCases<EventUnit>
{
    static constexpr std::array all{EventUnit::day, EventUnit::week, EventUnit::month,
                                    EventUnit::year};
};
template<> struct EnumCases<EventRepeat>
{
    static constexpr std::array all{EventRepeat::noRepeat, EventRepeat::daily, EventRepeat::weekly,
                                    EventRepeat::monthly, EventRepeat::yearly};
};
template<> struct EnumCases<EventReminder>
{
    static constexpr std::array all{EventReminder::noRemind, EventReminder::onDay,
                                    EventReminder::dayBefore, EventReminder::weekBefore};
};
template<> struct EnumCases<EventType>
{
    static constexpr std::array all{EventType::date, EventType::timeProgress, EventType::life};
};
template<> struct EnumCases<TimeProgressPeriod>
{
    static constexpr std::array all{TimeProgressPeriod::year, TimeProgressPeriod::quarter,
                                    TimeProgressPeriod::month, TimeProgressPeriod::week,
                                    TimeProgressPeriod::day};
};

[[nodiscard]] QString rawValue(EventUnit value);
[[nodiscard]] QString rawValue(EventRepeat value);
[[nodiscard]] QString rawValue(EventReminder value);
[[nodiscard]] QString rawValue(EventType value);
[[nodiscard]] QString rawValue(TimeProgressPeriod value);

// The case whose raw value is exactly `raw` (letter case matters), if any.
template<typename E> [[nodiscard]] std::optional<E> fromRawValue(QStringView raw)
{
    for (E value : EnumCases<E>::all) {
        if (rawValue(value) == raw) {
            return value;
        }
    }
    return std::nullopt;
}

// The localized name shown for a case (through the strings table).
[[nodiscard]] QString displayName(EventUnit value);
[[nodiscard]] QString displayName(EventRepeat value);
[[nodiscard]] QString displayName(EventReminder value);
[[nodiscard]] QString displayName(TimeProgressPeriod value);
