#pragma once

#include "EventJson.h"

#include <array>
#include <cstddef>
#include <optional>
#include <QByteArrayView>
#include <QDateTime>
#include <QList>
#include <QtGlobal>
#include <string_view>

// The inside of EventJson::decode, shared by its two readers and open to the
// fuzzer, which compares them. Not for the rest of the app.
//
// The tree reader (readTree) is the reference: it parses the whole document
// into simdjson's tree first, so it can refuse any invalid JSON before it
// judges a single element, and it words every error. The one-pass reader
// (readInOnePass) walks the document once without a tree and builds the
// events as it goes; it takes only documents it can vouch for, which are all
// that the writer makes, and hands anything unusual (an error, an unknown or
// repeated key, a null, an odd number, a "\u" escape) back to the tree
// reader, so the two never disagree; the fuzzer holds them to that.
namespace EventJsonReading {

// The bytes that simdjson may read past the end of a document: both readers
// take a copy of the document followed by this many zero bytes (on which the
// one-pass reader relies to stop).
inline constexpr std::size_t kPadding = 64;

enum Key {
    CreatedAt,
    Date,
    Icon,
    IconImageData,
    Id,
    ManualSortOrder,
    Name,
    Reminder,
    RepeatRule,
    Type,
    Unit,
    KeyCount
};

inline constexpr std::array<std::string_view, KeyCount> kKeyNames = {
    "createdAt", "date",     "icon",       "iconImageData", "id",  "manualSortOrder",
    "name",      "reminder", "repeatRule", "type",          "unit"};

// Exactly 8-4-4-4-12 hex digits, either case; no braces, no other forms.
// (Results come back through a reference: the readers call these for every
// event, and an optional returned through memory costs more than the work.)
[[nodiscard]] bool parseUuid(std::string_view text, QUuid& id);

// A short text packed into two words, so that it compares without a call.
// A text too long to pack packs as nothing (size 0), which matches no raw
// value: the longest is far shorter.
struct PackedText
{
    quint64 words[2] = {};
    std::size_t size = 0;

    friend bool operator==(const PackedText&, const PackedText&) = default;
};

[[nodiscard]] constexpr PackedText packed(std::string_view text)
{
    if (text.size() > sizeof PackedText::words) {
        return {};
    }
    quint64 words[2] = {};
    for (std::size_t i = 0; i < text.size(); ++i) {
        words[i / 8] |= quint64(static_cast<unsigned char>(text[i])) << (8 * (i % 8));
    }
    return {{words[0], words[1]}, text.size()};
}

// The raw values of an enumeration, packed, in the order of its cases
// (EnumCases<E>::all).
template<typename E> [[nodiscard]] const PackedText* packedRawValues();

// The case whose packed raw value is `text`, if any; `raws` from
// packedRawValues<E>(), for a caller that looks it up once.
template<typename E>
[[nodiscard]] std::optional<E> enumerationOf(const PackedText& text, const PackedText* raws)
{
    for (std::size_t i = 0; i < EnumCases<E>::all.size(); ++i) {
        if (text.size != 0 && raws[i] == text) {
            return EnumCases<E>::all[i];
        }
    }
    return std::nullopt;
}

template<typename E> [[nodiscard]] std::optional<E> enumerationOf(const PackedText& text)
{
    return enumerationOf<E>(text, packedRawValues<E>());
}

// A moment of the file (see Iso8601::parse) as a UTC date-time, if it is one.
[[nodiscard]] bool utcDate(std::string_view text, QDateTime& date);

// Texts as the event keeps them: UTF-8 into QString.
[[nodiscard]] QString fromUtf8(std::string_view text);

// `padded` holds the document, followed by kPadding zero bytes.
[[nodiscard]] EventJson::DecodeResult readTree(QByteArrayView padded, const QDateTime& readTime);
// `braces`: how many '{' the document holds (see copyPadded).
[[nodiscard]] std::optional<QList<Event>>
readInOnePass(QByteArrayView padded, const QDateTime& readTime, qsizetype braces);

// Copies `json` to `padded`, which has room for it and kPadding bytes more,
// and zeros those; returns how many '{' the document holds, counted on the
// way: a pass of its own would read the whole document once more.
qsizetype copyPadded(QByteArrayView json, char* padded);

// EventJson::decode with the tree reader alone: what decode must always
// agree with.
[[nodiscard]] EventJson::DecodeResult decodeWithTree(QByteArrayView json,
                                                     const QDateTime& readTime);

} // namespace EventJsonReading
