/*
 * Upper-cases text through ICU, handing UTF-16 over in both directions.
 */
#include "LocaleText.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

QString LocaleText::upper(const QString& text)
{
    icu::UnicodeString converted(reinterpret_cast<const UChar*>(text.utf16()),
                                 int32_t(text.size()));
    converted.toUpper(icu::Locale::getDefault());
    // The length can grow, as "ß" becomes "SS", so it is taken from the converted text.
    return QString(reinterpret_cast<const QChar*>(converted.getBuffer()), converted.length());
}
