/*
 * Turns instants into editable short-date text and back, through two ICU formats built from the
 * locale's short pattern: one for showing, one for reading. formats() caches the pair and rebuilds
 * it when Clock::generation() changes, so a new locale or zone takes effect at the next call.
 * Parsing writes only date fields into a calendar already set to the instant whose time of day is
 * kept. Stepping joins the rest: the cursor gives the part, parsing gives the date, the calendar
 * moves it, and the field positions of the new text give the cursor.
 */
#include "ShortDateField.h"

#include "Clock.h"
#include "ProlepticGregorian.h"

#include <algorithm>
#include <memory>
#include <QDateTime>
#include <QRegularExpression>
#include <unicode/calendar.h>
#include <unicode/fpositer.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>

namespace {

struct Span
{
    ShortDateField::Part part;
    int begin;
    int end;
};

QString toQString(const icu::UnicodeString& text)
{
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

icu::UnicodeString toUnicode(const QString& text)
{
    return icu::UnicodeString(reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()));
}

// The short pattern with every year field as four digits: "yy" would turn
// the year 1926 into "26", and any field of one or two letters reads a
// two-digit year in the century around today, so the year 26 would come
// back as 2026. Four letters show 0026 and read every year as typed.
icu::UnicodeString fullYearPattern(const icu::UnicodeString& pattern)
{
    icu::UnicodeString result;
    bool quoted = false;
    for (int32_t i = 0; i < pattern.length(); ++i) {
        const char16_t c = pattern.charAt(i);
        if (c == u'\'') {
            quoted = !quoted;
        }
        if (!quoted && c == u'y') {
            result.append(u"yyyy");
            // The whole run of y becomes one group of four: "M/d/yy" gives "M/d/yyyy", and a
            // pattern that already has four stays as it is.
            while (i + 1 < pattern.length() && pattern.charAt(i + 1) == u'y') {
                ++i;
            }
            continue;
        }
        result.append(c);
    }
    return result;
}

// A date typed as ISO 8601 ("2026-12-20"), read in any locale.
std::optional<QDate> isoDate(const QString& text)
{
    static const QRegularExpression shape(QStringLiteral(R"(^(\d{4})-(\d{1,2})-(\d{1,2})$)"));
    const QRegularExpressionMatch match = shape.match(text);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(),
                     match.captured(3).toInt());
    if (!date.isValid()) {
        return std::nullopt;
    }
    return date;
}

// The same pattern for reading: a numeric day or month ("dd", "MM") also
// takes a single digit, as people type "5.3.2026" for "05.03.2026".
icu::UnicodeString readingPattern(const icu::UnicodeString& pattern)
{
    icu::UnicodeString result;
    bool quoted = false;
    for (int32_t i = 0; i < pattern.length(); ++i) {
        const char16_t c = pattern.charAt(i);
        if (c == u'\'') {
            quoted = !quoted;
        }
        int32_t run = 1;
        while (!quoted && i + run < pattern.length() && pattern.charAt(i + run) == c) {
            ++run;
        }
        // "dd.MM.yyyy" becomes "d.M.yyyy": a pair is written once and i jumps over its second
        // letter. Inside quotes run stays 1, so literal text passes through letter by letter.
        if (!quoted && (c == u'd' || c == u'M') && run <= 2) {
            result.append(c);
            i += run - 1;
            continue;
        }
        result.append(c);
    }
    return result;
}

struct Formats
{
    std::unique_ptr<icu::SimpleDateFormat> shown;
    std::unique_ptr<icu::SimpleDateFormat> read;
};

// The shown and the reading format for the current locale and zone.
const Formats& formats()
{
    static Formats cached;
    static quint64 generation = 0;
    // After a failed build shown is null, so the next call tries again even though the generation
    // has not changed.
    if (cached.shown && generation == Clock::generation()) {
        return cached;
    }
    generation = Clock::generation();
    // Dropped before the rebuild, so that a failure leaves no format of the former locale behind.
    cached = {};
    const icu::Locale locale = icu::Locale::getDefault();
    std::unique_ptr<icu::DateFormat> shortFormat(
        icu::DateFormat::createDateInstance(icu::DateFormat::kShort, locale));
    auto* simple = dynamic_cast<icu::SimpleDateFormat*>(shortFormat.get());
    icu::UnicodeString pattern(u"y-MM-dd");
    if (simple) {
        simple->toPattern(pattern);
    }
    pattern = fullYearPattern(pattern);
    UErrorCode status = U_ZERO_ERROR;
    auto shown = std::make_unique<icu::SimpleDateFormat>(pattern, locale, status);
    auto read = std::make_unique<icu::SimpleDateFormat>(readingPattern(pattern), locale, status);
    if (U_FAILURE(status)) {
        return cached;
    }
    // Strict formats refuse 30 February instead of carrying it over into March.
    shown->setLenient(false);
    read->setLenient(false);
    ProlepticGregorian::apply(*shown);
    ProlepticGregorian::apply(*read);
    cached.shown = std::move(shown);
    cached.read = std::move(read);
    return cached;
}

// Null when the formats could not be built. The cache owns the object and replaces it after a
// change of generation, so callers fetch it anew and do not store it.
icu::SimpleDateFormat* formatter()
{
    return formats().shown.get();
}

std::optional<ShortDateField::Part> partOfField(int32_t field)
{
    switch (field) {
    case UDAT_DATE_FIELD:
        return ShortDateField::Part::day;
    case UDAT_MONTH_FIELD:
    case UDAT_STANDALONE_MONTH_FIELD:
        return ShortDateField::Part::month;
    case UDAT_YEAR_FIELD:
    case UDAT_EXTENDED_YEAR_FIELD:
    case UDAT_YEAR_NAME_FIELD:
        return ShortDateField::Part::year;
    default:
        return std::nullopt;
    }
}

// The day, month and year fields of the formatted date, in text order.
QList<Span> spans(const icu::SimpleDateFormat& format, qint64 msecs, QString* text)
{
    icu::UnicodeString out;
    icu::FieldPositionIterator iterator;
    UErrorCode status = U_ZERO_ERROR;
    format.format(UDate(msecs), out, &iterator, status);
    QList<Span> result;
    if (U_FAILURE(status)) {
        return result;
    }
    icu::FieldPosition position;
    while (iterator.next(position)) {
        if (const auto part = partOfField(position.getField())) {
            result.append({*part, position.getBeginIndex(), position.getEndIndex()});
        }
    }
    // partAt() takes the n-th entry as the n-th part of the text, so the order must follow the
    // positions.
    std::sort(result.begin(), result.end(),
              [](const Span& a, const Span& b) { return a.begin < b.begin; });
    if (text) {
        *text = toQString(out);
    }
    return result;
}

// Index of the run of letters and digits under the cursor (see partAt).
int runIndexAt(const QString& text, int cursor)
{
    int index = -1;
    bool inRun = false;
    // Trace of "3/5/2026": with the cursor at 1 the loop ends inside the first run, index 0; at 2
    // it ends on the slash, and the "5" ahead makes it index 1.
    for (int i = 0; i < text.size() && i < cursor; ++i) {
        const bool word = text.at(i).isLetterOrNumber();
        if (word && !inRun) {
            ++index;
        }
        inRun = word;
    }
    // A cursor right before a run's first character is in that run.
    if (!inRun && cursor < text.size() && text.at(std::max(cursor, 0)).isLetterOrNumber()) {
        ++index;
    }
    return std::max(index, 0);
}

// Works on a clone, so that the calendar can be moved without touching the cached format. The
// clone keeps the format's calendar system, zone and strictness; null means ICU could not set the
// time.
std::unique_ptr<icu::Calendar> calendarAt(const icu::SimpleDateFormat& format, qint64 msecs)
{
    std::unique_ptr<icu::Calendar> calendar(format.getCalendar()->clone());
    UErrorCode status = U_ZERO_ERROR;
    calendar->setTime(UDate(msecs), status);
    return U_SUCCESS(status) ? std::move(calendar) : nullptr;
}

} // namespace

QString ShortDateField::text(qint64 msecs)
{
    const icu::SimpleDateFormat* format = formatter();
    if (!format) {
        return QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC).date().toString(Qt::ISODate);
    }
    icu::UnicodeString out;
    format->format(UDate(msecs), out);
    return toQString(out);
}

QString ShortDateField::isoText(qint64 msecs)
{
    const icu::SimpleDateFormat* format = formatter();
    UErrorCode status = U_ZERO_ERROR;
    // A Gregorian calendar of its own, since the locale's may count otherwise: the Buddhist one
    // calls 2026 the year 2569. It takes ownership of the zone passed to it.
    icu::GregorianCalendar calendar(format ? format->getCalendar()->getTimeZone().clone()
                                           : icu::TimeZone::createDefault(),
                                    status);
    ProlepticGregorian::apply(calendar);
    calendar.setTime(UDate(msecs), status);
    if (U_FAILURE(status)) {
        return {};
    }
    return QString::asprintf("%04d-%02d-%02d", calendar.get(UCAL_YEAR, status),
                             calendar.get(UCAL_MONTH, status) + 1, calendar.get(UCAL_DATE, status));
}

std::optional<qint64> ShortDateField::parse(const QString& text, qint64 keepTimeOf)
{
    const icu::SimpleDateFormat* format = formats().read.get();
    const QString trimmed = text.trimmed();
    if (!format || trimmed.isEmpty()) {
        return std::nullopt;
    }
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Calendar> result;
    if (const std::optional<QDate> iso = isoDate(trimmed)) {
        // ISO dates are Gregorian whatever the locale's calendar is.
        result = std::make_unique<icu::GregorianCalendar>(
            format->getCalendar()->getTimeZone().clone(), status);
        ProlepticGregorian::apply(*result);
        result->setTime(UDate(keepTimeOf), status);
        // set() changes only the fields it names, so an era before year 1 in the kept instant
        // would otherwise carry over to the typed year.
        result->set(UCAL_ERA, icu::GregorianCalendar::AD);
        result->set(iso->year(), iso->month() - 1, iso->day());
    } else {
        std::unique_ptr<icu::Calendar> parsed(format->getCalendar()->clone());
        parsed->clear();
        icu::ParsePosition position(0);
        format->parse(toUnicode(trimmed), *parsed, position);
        // The whole text must be read: in "3/5/2026x" the reading stops at 8 of 9 characters, and
        // the text is refused.
        if (position.getErrorIndex() >= 0 || position.getIndex() != int32_t(trimmed.size())) {
            return std::nullopt;
        }
        // Move the kept instant to the parsed date, field by field, so that
        // its wall-clock time stays.
        result = calendarAt(*format, keepTimeOf);
        if (!result) {
            return std::nullopt;
        }
        for (UCalendarDateFields field :
             {UCAL_ERA, UCAL_YEAR, UCAL_MONTH, UCAL_IS_LEAP_MONTH, UCAL_DATE}) {
            // get() resolves the typed fields in a strict calendar, so an impossible day sets
            // status, which is tested after getTime(). set() only records a value: going from 31
            // January to 28 February, the passing 31 February is never resolved.
            result->set(field, parsed->get(field, status));
        }
    }
    const UDate moment = result->getTime(status);
    if (U_FAILURE(status) || !inRange(qint64(moment))) {
        return std::nullopt;
    }
    return qint64(moment);
}

std::optional<ShortDateField::Part> ShortDateField::partAt(const QString& text, int cursor)
{
    const icu::SimpleDateFormat* format = formatter();
    if (!format) {
        return std::nullopt;
    }
    // Any date shows the pattern's parts in the same order.
    const QList<Span> parts = spans(*format, 0, nullptr);
    if (parts.isEmpty()) {
        return std::nullopt;
    }
    // Text may hold more runs than the pattern has parts; the surplus counts as the last part. In
    // US English "3/5/2026/7" with the cursor at its end gives index 3, cut to 2, the year.
    const int index = std::min(runIndexAt(text, cursor), int(parts.size()) - 1);
    return parts.at(index).part;
}

std::optional<ShortDateField::Step> ShortDateField::step(const QString& text, int cursor,
                                                         qint64 lastValid, int delta)
{
    const icu::SimpleDateFormat* format = formatter();
    const std::optional<Part> part = partAt(text, cursor);
    if (!format || !part || delta == 0) {
        return std::nullopt;
    }
    // Text that is no date steps from lastValid; text that is one still takes its time of day from
    // there.
    const qint64 base = parse(text, lastValid).value_or(lastValid);
    std::unique_ptr<icu::Calendar> calendar = calendarAt(*format, base);
    if (!calendar) {
        return std::nullopt;
    }
    UErrorCode status = U_ZERO_ERROR;
    switch (*part) {
    case Part::day:
        // roll() leaves the larger fields alone: 31 March plus one day is 1 March.
        calendar->roll(UCAL_DATE, int32_t(delta), status);
        break;
    case Part::month:
        // December plus one is January of the same year, and 31 January plus one is pinned to the
        // end of February.
        calendar->roll(UCAL_MONTH, int32_t(delta), status);
        break;
    case Part::year:
        calendar->add(UCAL_YEAR, int32_t(delta), status);
        break;
    }
    const UDate moment = calendar->getTime(status);
    if (U_FAILURE(status) || !inRange(qint64(moment))) {
        return std::nullopt;
    }

    Step result;
    result.msecs = qint64(moment);
    const QList<Span> parts = spans(*format, result.msecs, &result.text);
    // The moved part is looked up in the new text since its width can change: "9/5/2026" plus one
    // month is "10/5/2026", and the cursor goes to 2, behind the "10".
    const auto moved = std::find_if(parts.cbegin(), parts.cend(),
                                    [&](const Span& span) { return span.part == *part; });
    result.cursor = moved != parts.cend() ? moved->end : int(result.text.size());
    return result;
}

// The year is taken in UTC, so the limits can differ from local dates by the zone's offset: 00:30
// on 1 January of year 1 at UTC+1 is still the year before in UTC and is refused.
bool ShortDateField::inRange(qint64 msecs)
{
    const int year = QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC).date().year();
    return year >= 1 && year <= 9999;
}
