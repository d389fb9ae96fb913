#include "LocalizedSearch.h"

#include "Clock.h"

#include <memory>
#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/stsearch.h>
#include <unicode/tblcoll.h>

namespace {

icu::UnicodeString toUnicode(QStringView text)
{
    return icu::UnicodeString(reinterpret_cast<const UChar*>(text.utf16()),
                              static_cast<int32_t>(text.size()));
}

// One collator per locale generation; StringSearch objects borrow it.
icu::RuleBasedCollator* primaryCollator()
{
    static std::unique_ptr<icu::RuleBasedCollator> collator;
    static quint64 generation = 0;
    if (!collator || generation != Clock::generation()) {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Collator> created(
            icu::Collator::createInstance(icu::Locale::getDefault(), status));
        collator.reset(U_SUCCESS(status) ? dynamic_cast<icu::RuleBasedCollator*>(created.get())
                                         : nullptr);
        if (collator) {
            created.release();
            collator->setStrength(icu::Collator::PRIMARY);
        }
        generation = Clock::generation();
    }
    return collator.get();
}

} // namespace

bool LocalizedSearch::contains(QStringView haystack, QStringView needle)
{
    if (needle.isEmpty()) {
        return true;
    }
    if (haystack.isEmpty()) {
        return false;
    }
    icu::RuleBasedCollator* collator = primaryCollator();
    if (!collator) {
        // Without ICU data the plain case-insensitive test is the best we have.
        return haystack.contains(needle, Qt::CaseInsensitive);
    }
    UErrorCode status = U_ZERO_ERROR;
    icu::StringSearch search(toUnicode(needle), toUnicode(haystack), collator, nullptr, status);
    if (U_FAILURE(status)) {
        return haystack.contains(needle, Qt::CaseInsensitive);
    }
    const int32_t position = search.first(status);
    return U_SUCCESS(status) && position != USEARCH_DONE;
}
