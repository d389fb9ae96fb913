#include "Iso8601.h"

#include <QtEndian>

namespace {

constexpr qint64 kMSecsPerDay = 86'400'000;

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's
// days_from_civil), for the years we accept (1 and later): the years counted
// from March, so that a leap day ends its year, are never negative, which
// spares the era split of the general form, and its divisions are unsigned.
constexpr qint64 daysFromCivil(int year, int month, int day)
{
    // The day of the March-based year that each month starts on.
    constexpr unsigned short kMonthStarts[13] = {0,   306, 337, 0,   31,  61, 92,
                                                 122, 153, 184, 214, 245, 275};
    const unsigned marchYear = unsigned(year) - (month <= 2 ? 1 : 0);
    return qint64(marchYear * 365 + marchYear / 4 - marchYear / 100 + marchYear / 400 +
                  kMonthStarts[month] + unsigned(day) - 1) -
           719468;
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
static_assert(daysFromCivil(2000, 2, 29) == 11016);
static_assert(daysFromCivil(1, 1, 1) == -719162);
static_assert(daysFromCivil(9999, 12, 31) == 2932896);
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

bool parseText(QByteArrayView text, qint64& result)
{
    // YYYY-MM-DDTHH:MM:SS is 19 characters; a zone adds at least one more.
    // The reader meets two per event, so the fixed part is read without a
    // branch per character.
    if (text.size() < 20) {
        return false;
    }
    // Three overlapping words hold the 19 characters. In each, a digit
    // XOR '0' must be at most 9 and a separator XOR itself 0 ('T' folded
    // onto 't'); that is one carry-free addition per word.
    const auto word = [&text](int at) { return qFromLittleEndian<quint64>(text.data() + at); };
    const auto fits = [](quint64 x, quint64 limits) {
        constexpr quint64 kLow = 0x7f7f7f7f7f7f7f7f;
        return ((((x & kLow) + (kLow - limits)) | x) & ~kLow) == 0;
    };
    // "YYYY-MM-": digits but at 4 and 7.
    const quint64 x0 = word(0) ^ 0x2d30302d30303030;
    // "DDTHH:MM", 'T' at 2 folded by setting its 0x20 bit.
    const quint64 x1 = (word(8) | 0x0000000000200000) ^ 0x30303a3030743030;
    // "H:MM:SS?": only ':' at 4 and the digits at 5 and 6 are new here.
    const quint64 x2 = (word(12) ^ 0x0030303a00000000) & 0x00ffffff00000000;
    if (!fits(x0, 0x0009090009090909) || !fits(x1, 0x0909000909000909) ||
        !fits(x2, 0x0009090000000000)) {
        return false;
    }
    // Each pair of digits at once: a byte times ten plus the byte after it
    // is the pair's value (at most 99, so no carry crosses a byte).
    const auto pairs = [](quint64 x) { return x * 10 + (x >> 8); };
    const auto at = [](quint64 x, int i) { return int((x >> (8 * i)) & 0xff); };
    const quint64 p0 = pairs(x0);
    const quint64 p1 = pairs(x1);
    const int year = at(p0, 0) * 100 + at(p0, 2);
    const int month = at(p0, 5);
    const int day = at(p1, 0);
    const int hour = at(p1, 3);
    const int minute = at(p1, 6);
    const int second = at(pairs(x2), 5);
    // No leap second: the event file never holds one and QDateTime cannot.
    // One branch for the ranges, which hold for every date of a good file, and
    // the length of the month only for a day past the 28th.
    const bool inRange = (year >= 1) & (month >= 1) & (month <= 12) & (day >= 1) & (hour <= 23) &
                         (minute <= 59) & (second <= 59);
    if (!inRange || (day > 28 && day > daysInMonth(year, month))) {
        return false;
    }
    const qint64 seconds =
        daysFromCivil(year, month, day) * 86'400 + (hour * 60 + minute) * 60 + second;
    // The writer's form, a "Z" right after the seconds, needs nothing more;
    // its years all lie within kMinMSecs..kMaxMSecs.
    if (text.size() == 20 && (text[19] | 0x20) == 'z') {
        result = seconds * 1000;
        return true;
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
            return false;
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
            return false;
        }
        offsetMinutes = sign * (offsetHours * 60 + offsetMins);
    } else {
        return false;
    }
    if (pos != text.size()) {
        return false;
    }

    const qint64 msecs = (seconds - offsetMinutes * 60) * 1000 + millis;
    if (msecs < Iso8601::kMinMSecs || msecs > Iso8601::kMaxMSecs) {
        return false;
    }
    result = msecs;
    return true;
}

} // namespace

std::optional<qint64> Iso8601::parse(QByteArrayView utf8)
{
    qint64 msecs = 0;
    if (!parseText(utf8, msecs)) {
        return std::nullopt;
    }
    return msecs;
}

bool Iso8601::parse(QByteArrayView utf8, qint64& msecs)
{
    return parseText(utf8, msecs);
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
