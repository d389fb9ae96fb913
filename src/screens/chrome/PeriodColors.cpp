/*
 * Maps a time-progress period to its fixed colour, from the enum value or from its raw text. The
 * text path parses first and then goes through the enum path, so both agree; a value that matches
 * no period ends as transparent.
 */
#include "PeriodColors.h"

QColor PeriodColors::color(TimeProgressPeriod period)
{
    switch (period) {
    case TimeProgressPeriod::year:
        return QColor(0x0A, 0x84, 0xFF); // system blue
    case TimeProgressPeriod::quarter:
        return QColor(0xBF, 0x5A, 0xF2); // system purple
    case TimeProgressPeriod::month:
        return QColor(0xFF, 0xD6, 0x0A); // system yellow
    case TimeProgressPeriod::week:
        return QColor(0xFF, 0x37, 0x5F); // system pink
    case TimeProgressPeriod::day:
        return QColor(0x30, 0xD1, 0x58); // system green
    }
    return QColor(Qt::transparent);
}

QColor PeriodColors::forRaw(const QString& raw) const
{
    if (const auto period = fromRawValue<TimeProgressPeriod>(raw)) {
        return color(*period);
    }
    return QColor(Qt::transparent);
}
