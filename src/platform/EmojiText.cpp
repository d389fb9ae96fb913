/*
 * Classifies text by combining two independent tests, a cluster count from a shared ICU break
 * iterator and a property check of each code point.
 */
#include "EmojiText.h"

#include <memory>
#include <QList>
#include <QString>
#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>

int EmojiText::graphemeCount(QStringView text)
{
    if (text.isEmpty()) {
        return 0;
    }
    // Grapheme rules do not depend on the locale, so one root iterator serves
    // every call (the views use it on the main thread only).
    static UErrorCode status = U_ZERO_ERROR;
    static const std::unique_ptr<icu::BreakIterator> iterator(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status) || !iterator) {
        // Without an iterator code points are counted instead, so a flag made of two regional
        // indicators counts as 2, not 1.
        return int(QString::fromRawData(text.data(), text.size()).toUcs4().size());
    }
    const icu::UnicodeString unicode(reinterpret_cast<const UChar*>(text.utf16()),
                                     static_cast<int32_t>(text.size()));
    iterator->setText(unicode);
    int count = 0;
    // The iterator starts at boundary 0 and each step ends one cluster: "ab" stops at 1 and 2,
    // giving 2.
    iterator->first();
    while (iterator->next() != icu::BreakIterator::DONE) {
        ++count;
    }
    return count;
}

bool EmojiText::allScalarsAreEmoji(QStringView text)
{
    for (char32_t scalar : text.toUcs4()) {
        if (!u_hasBinaryProperty(UChar32(scalar), UCHAR_EMOJI)) {
            return false;
        }
    }
    return true;
}

bool EmojiText::isEmojiIcon(QStringView text)
{
    const int count = graphemeCount(text);
    // The lower bound matters: the scalar test is true for empty text.
    return count >= 1 && count <= 2 && allScalarsAreEmoji(text);
}
