#include "EventJsonReading.h"
#include "Iso8601.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <QtEndian>
#include <simdjson.h>
#include <type_traits>

#if defined(__x86_64__) || defined(_M_X64)
#include <emmintrin.h>
#define KESTRUM_READER_SSE2
#endif

using namespace EventJsonReading;

namespace {

template<typename E> auto packAll()
{
    std::array<PackedText, EnumCases<E>::all.size()> result;
    for (std::size_t i = 0; i < result.size(); ++i) {
        const QByteArray raw = rawValue(EnumCases<E>::all[i]).toUtf8();
        Q_ASSERT(std::size_t(raw.size()) <= sizeof result[i].words);
        result[i] = packed(std::string_view(raw.constData(), std::size_t(raw.size())));
    }
    return result;
}

enum class Readers { both, treeOnly };

EventJson::DecodeResult decodeWith(QByteArrayView json, const QDateTime& readTime, Readers readers)
{
    // Some editors start a UTF-8 file with a byte-order mark; it is no part
    // of the document.
    if (json.startsWith("\xEF\xBB\xBF")) {
        json = json.sliced(3);
    }
    if (json.isEmpty()) {
        return {{}, QStringLiteral("not valid JSON: the document is empty")};
    }
    // One padded copy serves both readers. Had simdjson made it, a failure
    // to allocate would have been its own.
    const std::size_t size = std::size_t(json.size());
    const std::unique_ptr<char[]> copy(new (std::nothrow) char[size + kPadding]);
    if (!copy) {
        return {{},
                QStringLiteral("not valid JSON: %1")
                    .arg(QLatin1StringView(simdjson::error_message(simdjson::MEMALLOC)))};
    }
    const qsizetype braces = copyPadded(json, copy.get());
    const QByteArrayView padded(copy.get(), qsizetype(size));

    if (readers == Readers::both) {
        if (std::optional<QList<Event>> events = readInOnePass(padded, readTime, braces)) {
            return {*std::move(events), {}};
        }
    }
    return readTree(padded, readTime);
}

} // namespace

namespace {

#ifdef KESTRUM_READER_SSE2
// Sixteen hex digits as eight bytes, in the 16-bit lanes of the result; clears
// `valid` for any other character. SSE2 is part of every x86-64 processor.
__m128i hexBytes(__m128i digits, bool& valid)
{
    const __m128i digit = _mm_sub_epi8(digits, _mm_set1_epi8('0'));
    const __m128i isDigit = _mm_cmpeq_epi8(_mm_min_epu8(digit, _mm_set1_epi8(9)), digit);
    // Either case of 'a'-'f' as 0-5; every other byte lands above 5.
    const __m128i letter =
        _mm_sub_epi8(_mm_or_si128(digits, _mm_set1_epi8(0x20)), _mm_set1_epi8('a'));
    const __m128i isLetter = _mm_cmpeq_epi8(_mm_min_epu8(letter, _mm_set1_epi8(5)), letter);
    valid &= _mm_movemask_epi8(_mm_or_si128(isDigit, isLetter)) == 0xffff;
    const __m128i nibbles =
        _mm_or_si128(_mm_and_si128(isDigit, digit),
                     _mm_andnot_si128(isDigit, _mm_add_epi8(letter, _mm_set1_epi8(10))));
    // Each 16-bit lane: the first digit of a pair is its low byte.
    return _mm_or_si128(_mm_slli_epi16(_mm_and_si128(nibbles, _mm_set1_epi16(0xff)), 4),
                        _mm_srli_epi16(nibbles, 8));
}
#else
// Eight hex digits (`word` as loaded, little-endian) as four bytes in
// reading order, the first in the highest bits; clears `valid` for any other
// character. A word at a time, without a branch per digit: every event has
// an id, and random digits defeat branch prediction.
quint32 hexWord(quint64 word, bool& valid)
{
    constexpr quint64 kOnes = 0x0101010101010101;
    constexpr quint64 kLow = 0x7f7f7f7f7f7f7f7f;
    constexpr quint64 kHigh = ~kLow;
    // The high bit of each byte of `x` at most `limit`; no carry crosses a
    // byte.
    const auto atMost = [](quint64 x, unsigned limit) {
        return ~(((x & kLow) + (kLow - kOnes * limit)) | x) & kHigh;
    };
    const quint64 digit = word ^ (kOnes * '0');                      // '0'-'9': 0-9
    const quint64 letter = (word | (kOnes * 0x20)) ^ (kOnes * 0x60); // 'a'-'f', 'A'-'F': 1-6
    const quint64 isDigit = atMost(digit, 9);
    const quint64 isLetter = atMost(letter, 6) & ((((letter & kLow) + kLow) | letter) & kHigh);
    valid &= (isDigit | isLetter) == kHigh;
    const quint64 digitBytes = (isDigit >> 7) * 0xff;
    const quint64 nibbles = (digit & digitBytes) | ((letter + kOnes * 9) & ~digitBytes);
    // Each 16-bit lane: the first digit of a pair is its low byte.
    constexpr quint64 kLaneLow = 0x00ff00ff00ff00ff;
    const quint64 pairs = ((nibbles & kLaneLow) << 4) | ((nibbles >> 8) & kLaneLow);
    return quint32((pairs & 0xff) << 24 | ((pairs >> 16) & 0xff) << 16 |
                   ((pairs >> 32) & 0xff) << 8 | ((pairs >> 48) & 0xff));
}
#endif

} // namespace

bool EventJsonReading::parseUuid(std::string_view text, QUuid& id)
{
    if (text.size() != 36 || text[8] != '-' || text[13] != '-' || text[18] != '-' ||
        text[23] != '-') {
        return false;
    }
    const char* const at = text.data();
    const auto load8 = [at](int from) { return qFromLittleEndian<quint64>(at + from); };
    const auto load4 = [at](int from) { return quint64(qFromLittleEndian<quint32>(at + from)); };
    // The 32 digits without the dashes, in four words.
    const quint64 words[4] = {load8(0), load4(9) | load4(14) << 32, load4(19) | load4(24) << 32,
                              load8(28)};
    bool valid = true;
#ifdef KESTRUM_READER_SSE2
    const auto vector = [](quint64 low, quint64 high) {
        return _mm_unpacklo_epi64(_mm_cvtsi64_si128(qint64(low)), _mm_cvtsi64_si128(qint64(high)));
    };
    const __m128i first = hexBytes(vector(words[0], words[1]), valid);
    const __m128i second = hexBytes(vector(words[2], words[3]), valid);
    if (!valid) {
        return false;
    }
    // The sixteen bytes in reading order; QUuid holds its first three
    // fields in the processor's order (little-endian), so their bytes turn
    // round: each pair's, then the first two pairs.
    const __m128i bytes = _mm_packus_epi16(first, second);
    const __m128i pairsTurned = _mm_or_si128(_mm_slli_epi16(bytes, 8), _mm_srli_epi16(bytes, 8));
    const __m128i fieldsTurned = _mm_shufflelo_epi16(pairsTurned, _MM_SHUFFLE(3, 2, 0, 1));
    const __m128i layout =
        _mm_castpd_si128(_mm_move_sd(_mm_castsi128_pd(bytes), _mm_castsi128_pd(fieldsTurned)));
    static_assert(sizeof(QUuid) == 16 && std::is_trivially_copyable_v<QUuid>);
    std::memcpy(static_cast<void*>(&id), &layout, sizeof id);
#else
    const quint32 first = hexWord(words[0], valid);
    const quint32 second = hexWord(words[1], valid);
    const quint32 third = hexWord(words[2], valid);
    const quint32 fourth = hexWord(words[3], valid);
    if (!valid) {
        return false;
    }
    const auto byte = [](quint32 word, int i) { return uchar(word >> (24 - 8 * i)); };
    id = QUuid(first, ushort(second >> 16), ushort(second), byte(third, 0), byte(third, 1),
               byte(third, 2), byte(third, 3), byte(fourth, 0), byte(fourth, 1), byte(fourth, 2),
               byte(fourth, 3));
#endif
    return true;
}

template<typename E> const PackedText* EventJsonReading::packedRawValues()
{
    static const auto values = packAll<E>();
    return values.data();
}

template const PackedText* EventJsonReading::packedRawValues<EventUnit>();
template const PackedText* EventJsonReading::packedRawValues<EventRepeat>();
template const PackedText* EventJsonReading::packedRawValues<EventReminder>();
template const PackedText* EventJsonReading::packedRawValues<EventType>();

bool EventJsonReading::utcDate(std::string_view text, QDateTime& date)
{
    qint64 msecs = 0;
    if (!Iso8601::parse(QByteArrayView(text.data(), qsizetype(text.size())), msecs)) {
        return false;
    }
    date = QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC);
    return true;
}

QString EventJsonReading::fromUtf8(std::string_view text)
{
    // Most names are ASCII, which widens faster than UTF-8 decodes.
    unsigned char bits = 0;
    for (const char c : text) {
        bits |= uchar(c);
    }
    if (bits < 0x80) {
        return QString::fromLatin1(text.data(), qsizetype(text.size()));
    }
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

qsizetype EventJsonReading::copyPadded(QByteArrayView json, char* padded)
{
    const char* from = json.data();
    const char* const end = from + json.size();
    char* to = padded;
    qsizetype braces = 0;
#ifdef KESTRUM_READER_SSE2
    // Sixteen bytes at a time, where the document holds as many, the braces
    // gathered in byte counters that are summed before any can overflow.
    const __m128i brace = _mm_set1_epi8('{');
    while (end - from >= 16) {
        __m128i counters = _mm_setzero_si128();
        for (int step = 0; step < 255 && end - from >= 16; ++step, from += 16, to += 16) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to), chunk);
            counters = _mm_sub_epi8(counters, _mm_cmpeq_epi8(chunk, brace));
        }
        const __m128i sums = _mm_sad_epu8(counters, _mm_setzero_si128());
        braces += _mm_cvtsi128_si64(sums) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums));
    }
#else
    // Eight bytes at a time into byte counters, as the SSE2 steps do: a
    // byte-wise count, like a memchr per brace, costs more than the copy.
    constexpr quint64 kLow = 0x7f7f7f7f7f7f7f7f;
    constexpr quint64 kLanes = 0x00ff00ff00ff00ff;
    const std::size_t whole = std::size_t(end - from) / 8 * 8;
    std::memcpy(to, from, whole);
    const char* const stop = from + whole;
    while (from < stop) {
        quint64 counters = 0;
        for (int step = 0; step < 255 && from < stop; ++step, from += 8, to += 8) {
            const quint64 x = qFromUnaligned<quint64>(from) ^ (0x0101010101010101 * '{');
            // The high bit of each byte that is zero, exactly: no carry
            // crosses a byte.
            counters += (~(((x & kLow) + kLow) | x | kLow)) >> 7;
        }
        const quint64 pairs = (counters & kLanes) + ((counters >> 8) & kLanes);
        braces += qsizetype((pairs * 0x0001000100010001) >> 48);
    }
#endif
    const auto rest = std::size_t(end - from);
    std::memcpy(to, from, rest);
    braces += std::count(from, end, '{');
    std::memset(to + rest, 0, kPadding);
    return braces;
}

EventJson::DecodeResult EventJsonReading::decodeWithTree(QByteArrayView json,
                                                         const QDateTime& readTime)
{
    return decodeWith(json, readTime, Readers::treeOnly);
}

EventJson::DecodeResult EventJson::decode(QByteArrayView json, const QDateTime& readTime)
{
    return decodeWith(json, readTime, Readers::both);
}
