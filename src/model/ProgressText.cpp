/*
 * Builds the texts for time-progress periods: a title, an info line and a percentage. The first
 * two fill patterns through Strings, while the percentage goes through an ICU formatter that is
 * kept between calls and rebuilt when Clock::generation() changes.
 */
#include "ProgressText.h"

#include "Clock.h"
#include "Strings.h"

#include <memory>
#include <unicode/decimfmt.h>
#include <unicode/locid.h>
#include <unicode/numfmt.h>

namespace {

// The cache keeps ownership, so callers must not delete the result or hold it across a later call,
// which may replace it.
icu::NumberFormat* percentFormat()
{
    static std::unique_ptr<icu::NumberFormat> cached;
    static quint64 generation = 0;
    if (!cached || generation != Clock::generation()) {
        generation = Clock::generation();
        UErrorCode status = U_ZERO_ERROR;
        cached.reset(icu::NumberFormat::createPercentInstance(icu::Locale::getDefault(), status));
        if (U_FAILURE(status)) {
            // Emptying the cache makes the next call try again, even within the same generation.
            cached.reset();
            return nullptr;
        }
        // Minimum and maximum together fix the width: 0.5 shows 50 with two zeros after the
        // separator.
        cached->setMinimumFractionDigits(2);
        cached->setMaximumFractionDigits(2);
    }
    return cached.get();
}

} // namespace

QString ProgressText::title(TimeProgressPeriod period, qint64 year)
{
    return Strings::format("%@ %@", {QString::number(year), displayName(period)});
}

const char* ProgressText::adjectiveKey(TimeProgressPeriod period)
{
    switch (period) {
    case TimeProgressPeriod::year:
        return "yearly";
    case TimeProgressPeriod::quarter:
        return "quarterly";
    case TimeProgressPeriod::month:
        return "monthly";
    case TimeProgressPeriod::week:
        return "weekly";
    case TimeProgressPeriod::day:
        return "daily";
    }
    return "daily";
}

QString ProgressText::infoLine(TimeProgressPeriod period, const DateCalculator::PeriodInfo& info)
{
    // The day period counts minutes, the others days.
    const char* key =
        period == TimeProgressPeriod::day ? "%@ · %lld min/%lld min · %@" : "%@ · %lldd/%lldd · %@";
    return Strings::format(key, {Strings::text(adjectiveKey(period)), info.elapsed, info.total,
                                 Strings::text("passed")});
}

QString ProgressText::percentage(double fraction)
{
    icu::NumberFormat* format = percentFormat();
    if (!format) {
        // Without an ICU formatter the text ignores the locale: 0.4237 gives "42.37%".
        return QString::number(fraction * 100, 'f', 2) + u'%';
    }
    icu::UnicodeString text;
    format->format(fraction, text);
    // This constructor copies the characters, which is needed because the buffer belongs to the
    // local text.
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}
