#include "Iso8601.h"

namespace {

constexpr qint64 kMSecsPerDay = 86'400'000;

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's
// days_from_civil), exact for every year we accept.
constexpr qint64 daysFromCivil(int year, int month, int day)
{
    year -= month <= 2 ? 1 : 0;
    const int era = (year >= 0 ? year : year - 399) / 400;
    const int yearOfEra = year - era * 400;
    const int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return qint64(era) * 146097 + dayOfEra - 719468;
}

struct CivilDate
{
    int year;
    int month;
    int day;
};

constexpr CivilDate civilFromDays(qint64 days)
{
    days += 719468;
    const qint64 era = (days >= 0 ? days : days - 146096) / 146097;
    const int dayOfEra = int(days - era * 146097);
    const int yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int mp = (5 * dayOfYear + 2) / 153;
    const int day = dayOfYear - (153 * mp + 2) / 5 + 1;
    const int month = mp < 10 ? mp + 3 : mp - 9;
    return {int(yearOfEra + era * 400) + (month <= 2 ? 1 : 0), month, day};
}

static_assert(daysFromCivil(1970, 1, 1) == 0);
static_assert(daysFromCivil(2000, 3, 1) == 11017);
static_assert(civilFromDays(11017).year == 2000 && civilFromDays(11017).month == 3);

constexpr bool isLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

constexpr int daysInMonth(int year, int month)
{
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

inline char32_t unitAt(QByteArrayView text, qsizetype i)
{
    return static_cast<unsigned char>(text[i]);
}

// Reads `count` decimal digits at `pos`; -1 when any of them is not a digit.
int digits(QByteArrayView text, qsizetype pos, int count)
{
    if (pos + count > text.size()) {
        return -1;
    }
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const char32_t c = unitAt(text, pos + i);
        if (c < u'0' || c > u'9') {
            return -1;
        }
        value = value * 10 + (c - u'0');
    }
    return value;
}

bool charAt(QByteArrayView text, qsizetype pos, char16_t expected)
{
    return pos < text.size() && unitAt(text, pos) == expected;
}

void appendDigits(char*& out, int value, int count)
{
    for (int i = count - 1; i >= 0; --i) {
        out[i] = char('0' + value % 10);
        value /= 10;
    }
    out += count;
}

std::optional<qint64> parseText(QByteArrayView text)
{
    // YYYY-MM-DDTHH:MM:SS is 19 characters; a zone adds at least one more.
    const int year = digits(text, 0, 4);
    const int month = digits(text, 5, 2);
    const int day = digits(text, 8, 2);
    const int hour = digits(text, 11, 2);
    const int minute = digits(text, 14, 2);
    const int second = digits(text, 17, 2);
    if (year < 1 || month < 1 || month > 12 || day < 1 || hour < 0 || minute < 0 || second < 0 ||
        !charAt(text, 4, u'-') || !charAt(text, 7, u'-') ||
        !(charAt(text, 10, u'T') || charAt(text, 10, u't')) || !charAt(text, 13, u':') ||
        !charAt(text, 16, u':')) {
        return std::nullopt;
    }
    // No leap second: the event file never holds one and QDateTime cannot.
    if (day > daysInMonth(year, month) || hour > 23 || minute > 59 || second > 59) {
        return std::nullopt;
    }

    qsizetype pos = 19;
    int millis = 0;
    if (charAt(text, pos, u'.')) {
        ++pos;
        const qsizetype first = pos;
        while (pos < text.size() && unitAt(text, pos) >= u'0' && unitAt(text, pos) <= u'9') {
            if (pos - first < 3) {
                millis = millis * 10 + int(unitAt(text, pos) - u'0');
            }
            ++pos;
        }
        if (pos == first) {
            return std::nullopt;
        }
        for (qsizetype scale = pos - first; scale < 3; ++scale) {
            millis *= 10;
        }
    }

    int offsetMinutes = 0;
    if (charAt(text, pos, u'Z') || charAt(text, pos, u'z')) {
        ++pos;
    } else if (charAt(text, pos, u'+') || charAt(text, pos, u'-')) {
        const int sign = unitAt(text, pos) == u'-' ? -1 : 1;
        const int offsetHours = digits(text, pos + 1, 2);
        int offsetMins = -1;
        if (charAt(text, pos + 3, u':')) {
            offsetMins = digits(text, pos + 4, 2);
            pos += 6;
        } else {
            offsetMins = digits(text, pos + 3, 2);
            pos += 5;
        }
        if (offsetHours < 0 || offsetHours > 23 || offsetMins < 0 || offsetMins > 59) {
            return std::nullopt;
        }
        offsetMinutes = sign * (offsetHours * 60 + offsetMins);
    } else {
        return std::nullopt;
    }
    if (pos != text.size()) {
        return std::nullopt;
    }

    const qint64 msecs = daysFromCivil(year, month, day) * kMSecsPerDay +
                         ((hour * 60 + minute - offsetMinutes) * 60 + second) * qint64(1000) +
                         millis;
    if (msecs < Iso8601::kMinMSecs || msecs > Iso8601::kMaxMSecs) {
        return std::nullopt;
    }
    return msecs;
}

} // namespace

std::optional<qint64> Iso8601::parse(QByteArrayView utf8)
{
    return parseText(utf8);
}

bool Iso8601::appendUtc(QByteArray& out, qint64 msecsSinceEpoch)
{
    if (msecsSinceEpoch < kMinMSecs || msecsSinceEpoch > kMaxMSecs) {
        return false;
    }
    // Floor, not truncation toward zero, so that moments before 1970 also
    // lose their fraction rather than gain a second.
    qint64 days = msecsSinceEpoch / kMSecsPerDay;
    qint64 rest = msecsSinceEpoch % kMSecsPerDay;
    if (rest < 0) {
        rest += kMSecsPerDay;
        --days;
    }
    const CivilDate date = civilFromDays(days);
    const int seconds = int(rest / 1000);

    char buffer[20];
    char* p = buffer;
    appendDigits(p, date.year, 4);
    *p++ = '-';
    appendDigits(p, date.month, 2);
    *p++ = '-';
    appendDigits(p, date.day, 2);
    *p++ = 'T';
    appendDigits(p, seconds / 3600, 2);
    *p++ = ':';
    appendDigits(p, seconds / 60 % 60, 2);
    *p++ = ':';
    appendDigits(p, seconds % 60, 2);
    *p++ = 'Z';
    out.append(buffer, p - buffer);
    return true;
}
