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

// Without a language (LANG unset, "C" or "POSIX") ICU's default is
// en_US_POSIX, whose collation orders code points and so tells "e" from "é"
// and "a" from "A" even at primary strength. The root locale's rules are the
// neutral choice there.
icu::Locale collationLocale()
{
    const icu::Locale& locale = icu::Locale::getDefault();
    const char* language = locale.getLanguage();
    const bool posix = qstrcmp(locale.getVariant(), "POSIX") == 0 || language[0] == '\0' ||
                       qstricmp(language, "c") == 0 || qstricmp(language, "posix") == 0;
    return posix ? icu::Locale::getRoot() : locale;
}

// One collator per locale generation; StringSearch objects borrow it.
icu::RuleBasedCollator* primaryCollator()
{
    static std::unique_ptr<icu::RuleBasedCollator> collator;
    static quint64 generation = 0;
    if (!collator || generation != Clock::generation()) {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Collator> created(
            icu::Collator::createInstance(collationLocale(), status));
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
