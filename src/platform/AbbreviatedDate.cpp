/*
 * Turns an instant into date text through one formatter kept between calls. Each call compares the
 * stored generation with Clock's and builds a new formatter when they differ or none exists. If
 * building fails, nothing is cached, so the next call tries again.
 */
#include "AbbreviatedDate.h"

#include "Clock.h"
#include "ProlepticGregorian.h"

#include <memory>
#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>

namespace {

icu::SimpleDateFormat* formatter()
{
    static std::unique_ptr<icu::SimpleDateFormat> cached;
    static quint64 generation = 0;
    if (!cached || generation != Clock::generation()) {
        // On its first call this also installs the system zone's rules, so it must come before
        // SimpleDateFormat is constructed, which takes the default zone at that moment.
        generation = Clock::generation();
        cached.reset();
        UErrorCode status = U_ZERO_ERROR;
        const icu::Locale locale = icu::Locale::getDefault();
        std::unique_ptr<icu::DateTimePatternGenerator> generator(
            icu::DateTimePatternGenerator::createInstance(locale, status));
        if (U_FAILURE(status)) {
            return nullptr;
        }
        const icu::UnicodeString pattern =
            generator->getBestPattern(icu::UnicodeString(u"yMMMd"), status);
        if (U_FAILURE(status)) {
            return nullptr;
        }
        auto created = std::make_unique<icu::SimpleDateFormat>(pattern, locale, status);
        if (U_SUCCESS(status)) {
            ProlepticGregorian::apply(*created);
            cached = std::move(created);
        }
    }
    return cached.get();
}

} // namespace

QString AbbreviatedDate::format(const QDateTime& moment)
{
    if (!moment.isValid()) {
        return {};
    }
    icu::SimpleDateFormat* dateFormat = formatter();
    if (!dateFormat) {
        // The fallback names the UTC day: 23:30 UTC on March 5 gives March 5, although Berlin
        // already has March 6.
        return moment.toUTC().date().toString(Qt::ISODate);
    }
    icu::UnicodeString text;
    dateFormat->format(UDate(moment.toMSecsSinceEpoch()), text);
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}
