#pragma once

#include <QStringView>

// Tells an emoji text icon from a symbol name the way the icon preview needs:
// user-perceived characters (extended grapheme clusters) and the Unicode
// Emoji property of every scalar, both from ICU.
namespace EmojiText {

// Number of extended grapheme clusters in `text`.
[[nodiscard]] int graphemeCount(QStringView text);

// True when every Unicode scalar of `text` has the Emoji property. Note that
// U+FE0F (the emoji variation selector) does not have it.
[[nodiscard]] bool allScalarsAreEmoji(QStringView text);

// One or two characters, each made only of Emoji scalars: drawn as text.
// Anything else non-empty is a symbol name.
[[nodiscard]] bool isEmojiIcon(QStringView text);

} // namespace EmojiText
