#include "Base64.h"
#include "EventJsonReading.h"
#include "Iso8601.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <QtAlgorithms>
#include <QtEndian>
#include <simdjson.h>
#include <string>
#include <utility>

#if defined(__x86_64__) || defined(_M_X64)
#include <emmintrin.h>
#define KESTRUM_READER_SSE2
#endif

// The one-pass reader: see EventJsonReading.h. It reads the bytes in order,
// once, expecting the shape of the event file: an array of objects whose
// members are the known keys, each once, with strings and a plain integer as
// their values. That is all it takes in, and all of it is checked as JSON on
// the way (structure, white space, escapes, control characters, UTF-8 by
// simdjson's own validator), so whatever it accepts, simdjson's tree accepts
// too, with the same texts. Anything else ends it with "ask the tree".
//
// Reads past a position need no bounds check: the document is followed by
// zero bytes (the padding), and a zero byte fits nowhere in JSON, so every
// step stops at it before leaving the padding.

using namespace EventJsonReading;

namespace {

constexpr unsigned bit(Key key)
{
    return 1u << key;
}

// Skips white space; returns the byte after it.
Q_ALWAYS_INLINE char skipSpace(const char*& p)
{
    // The writer's line break and indentation of a member, in one step.
    if (*p == '\n' && qFromUnaligned<quint32>(p + 1) == 0x20202020) {
        p += 5;
    }
    for (;;) {
        const auto c = static_cast<unsigned char>(*p);
        // Every byte that may end the run lies above the space; the few
        // below it are white space or not JSON at all.
        if (c > ' ' || (c != ' ' && c != '\n' && c != '\r' && c != '\t')) {
            return char(c);
        }
        ++p;
    }
}

constexpr quint64 kOnes = 0x0101010101010101;
constexpr quint64 kHighBits = 0x8080808080808080;

// The high bit of each byte of `word` that is zero; exact up to the first
// such byte, which is all the callers look at.
constexpr quint64 zeroBytes(quint64 word)
{
    return (word - kOnes) & ~word & kHighBits;
}

// The known key that starts at `raw` (just past the key's opening quote) and
// ends at the closing quote right after it; KeyCount for any other key,
// including a known one spelled with an escape.
Q_ALWAYS_INLINE Key keyAt(const char* raw)
{
    const auto is = [raw](Key key, std::string_view word) {
        return std::memcmp(raw, word.data(), word.size()) == 0 && raw[word.size()] == '"'
                   ? key
                   : KeyCount;
    };
    switch (raw[0]) {
    case 'c':
        return is(CreatedAt, "createdAt");
    case 'd':
        return is(Date, "date");
    case 'i':
        if (raw[1] == 'd') {
            return is(Id, "id");
        }
        return raw[4] == '"' ? is(Icon, "icon") : is(IconImageData, "iconImageData");
    case 'm':
        return is(ManualSortOrder, "manualSortOrder");
    case 'n':
        return is(Name, "name");
    case 'r':
        return raw[2] == 'm' ? is(Reminder, "reminder") : is(RepeatRule, "repeatRule");
    case 't':
        return is(Type, "type");
    case 'u':
        return is(Unit, "unit");
    default:
        return KeyCount;
    }
}

// The writer's lead of a member: the comma after the previous value (for the
// first member, the brace), the line break and indentation, the quoted key
// and " : ". Packed with a mask, so that the lead the writer's order predicts
// matches in a few word compares, where reading it step by step (white space,
// then the key, then the colon) takes a branch at each.
struct Lead
{
    quint64 words[4] = {};
    quint64 masks[4] = {};
    std::size_t size = 0;
};

constexpr std::array<Lead, KeyCount> kLeads = [] {
    std::array<Lead, KeyCount> leads{};
    for (std::size_t key = 0; key < KeyCount; ++key) {
        Lead& lead = leads[key];
        const auto add = [&lead](std::string_view text) {
            for (const char c : text) {
                lead.words[lead.size / 8] |= quint64(static_cast<unsigned char>(c))
                                             << (8 * (lead.size % 8));
                lead.masks[lead.size / 8] |= quint64(0xff) << (8 * (lead.size % 8));
                ++lead.size;
            }
        };
        add(",\n    \"");
        add(kKeyNames[key]);
        add("\" : ");
        // The separator is checked apart: it is the brace for the first member.
        lead.masks[0] &= ~quint64(0xff);
    }
    return leads;
}();

static_assert(kLeads[ManualSortOrder].size <= sizeof Lead::words);

// Whether `p` starts with the lead of `key` (but for its separator), followed
// by the value itself rather than more white space. Reads 32 bytes at most:
// the padding covers them past a value at the very end. The words compared
// are constants, and only as many as the lead takes.
template<Key key> Q_ALWAYS_INLINE bool leadAt(const char* p)
{
    static constexpr Lead lead = kLeads[key];
#ifdef KESTRUM_READER_SSE2
    // Sixteen bytes a compare; `compared` has a bit for each byte of the
    // lead in the half.
    const auto differs = [p](std::size_t half) {
        constexpr auto compared = [](std::size_t half) {
            unsigned bits = 0;
            for (std::size_t i = 0; i < 16; ++i) {
                const std::size_t byte = 16 * half + i;
                bits |= ((lead.masks[byte / 8] >> (8 * (byte % 8))) & 1) << i;
            }
            return bits;
        };
        const __m128i expected =
            _mm_set_epi64x(qint64(lead.words[2 * half + 1]), qint64(lead.words[2 * half]));
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * half));
        const auto same = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, expected)));
        return ~same & (half == 0 ? compared(0) : compared(1));
    };
    unsigned different = differs(0);
    if constexpr (lead.size > 16) {
        different |= differs(1);
    }
#else
    const auto differs = [p](std::size_t i) {
        return (qFromLittleEndian<quint64>(p + 8 * i) ^ lead.words[i]) & lead.masks[i];
    };
    quint64 different = differs(0) | differs(1);
    if constexpr (lead.size > 16) {
        different |= differs(2);
    }
    if constexpr (lead.size > 24) {
        different |= differs(3);
    }
#endif
    return different == 0 && static_cast<unsigned char>(p[lead.size]) > ' ';
}

constexpr quint32 packed4(const char (&text)[5])
{
    quint32 word = 0;
    for (int i = 0; i < 4; ++i) {
        word |= quint32(static_cast<unsigned char>(text[i])) << (8 * i);
    }
    return word;
}

// A string value as it stands in the document.
struct RawText
{
    std::string_view bytes; // between the quotes, escapes and all
    bool escaped = false;
    bool ascii = true;
};

// Scans the string whose opening quote is at `p` and leaves `p` past its
// closing quote. Refuses a control character (the padding's zeros
// included); escapes are only skipped here, checked by unescape().
Q_ALWAYS_INLINE bool scanString(const char*& p, RawText& text)
{
    if (*p != '"') {
        return false;
    }
    const char* const start = ++p;
    bool escaped = false;
#ifdef KESTRUM_READER_SSE2
    // Sixteen bytes at a time up to the first quote, backslash or control
    // character (the padding's zeros included); a load starts at most at
    // the first byte of the padding, which holds all sixteen. The high bits
    // gather whether the text is all ASCII.
    unsigned highBits = 0;
    for (;;) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(chunk, _mm_set1_epi8(0x1f)), chunk);
        const __m128i stops = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chunk, _mm_set1_epi8('"')),
                                                        _mm_cmpeq_epi8(chunk, _mm_set1_epi8('\\'))),
                                           control);
        const auto stopMask = unsigned(_mm_movemask_epi8(stops));
        const auto high = unsigned(_mm_movemask_epi8(chunk));
        if (stopMask == 0) {
            highBits |= high;
            p += 16;
            continue;
        }
        const int plain = qCountTrailingZeroBits(stopMask);
        highBits |= high & ((1u << plain) - 1);
        p += plain;
#else
    quint64 bits = 0;
    for (;;) {
        // Eight bytes at a time up to the first quote, backslash or control
        // character (the padding's zeros included); the padding makes the
        // last load safe.
        const auto word = qFromLittleEndian<quint64>(p);
        const quint64 stops = zeroBytes(word ^ (kOnes * '"')) | zeroBytes(word ^ (kOnes * '\\')) |
                              ((word - kOnes * 0x20) & ~word & kHighBits);
        if (stops == 0) {
            bits |= word;
            p += 8;
            continue;
        }
        const int plain = qCountTrailingZeroBits(stops) / 8;
        bits |= plain == 0 ? 0 : word & (~quint64(0) >> (64 - 8 * plain));
        p += plain;
#endif
        const auto c = static_cast<unsigned char>(*p);
        if (c == '"') {
            break;
        }
        if (c != '\\') {
            return false;
        }
        // An escape: the character after it is skipped here and checked by
        // unescape(); only a control character cannot follow.
        escaped = true;
        const auto next = static_cast<unsigned char>(p[1]);
        if (next < 0x20) {
            return false;
        }
#ifdef KESTRUM_READER_SSE2
        highBits |= next & 0x80;
#else
        bits |= next;
#endif
        p += 2;
    }
#ifdef KESTRUM_READER_SSE2
    const bool ascii = highBits == 0;
#else
    const bool ascii = (bits & kHighBits) == 0;
#endif
    text = {std::string_view(start, std::size_t(p - start)), escaped, ascii};
    ++p;
    return true;
}

// The text of a string with the escapes that stand for one character each;
// false for any other escape: "\u" spellings are left to the tree, which
// checks their surrogate pairs.
bool unescape(std::string_view raw, std::string& out)
{
    out.clear();
    std::size_t from = 0;
    for (;;) {
        const std::size_t backslash = raw.find('\\', from);
        if (backslash == std::string_view::npos) {
            out.append(raw.substr(from));
            return true;
        }
        out.append(raw.substr(from, backslash - from));
        char c = 0;
        switch (raw[backslash + 1]) {
        case '"':
            c = '"';
            break;
        case '\\':
            c = '\\';
            break;
        case '/':
            c = '/';
            break;
        case 'b':
            c = '\b';
            break;
        case 'f':
            c = '\f';
            break;
        case 'n':
            c = '\n';
            break;
        case 'r':
            c = '\r';
            break;
        case 't':
            c = '\t';
            break;
        default:
            return false;
        }
        out.push_back(c);
        from = backslash + 2;
    }
}

// The QString of a string value as scanned: UTF-8 checked as simdjson's
// tree checks it, ASCII (most names) widened without decoding.
Q_ALWAYS_INLINE bool textOf(const RawText& raw, std::string& scratch, QString& out)
{
    std::string_view bytes = raw.bytes;
    if (raw.escaped) {
        if (!unescape(raw.bytes, scratch)) {
            return false;
        }
        bytes = scratch;
    }
    if (raw.ascii) {
        out = QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
        return true;
    }
    if (!simdjson::validate_utf8(raw.bytes.data(), raw.bytes.size())) {
        return false;
    }
    out = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    return true;
}

Q_ALWAYS_INLINE bool readQString(const char*& p, std::string& scratch, QString& out)
{
    RawText raw;
    return scanString(p, raw) && textOf(raw, scratch, out);
}

// A picture: long Base64 text whose only escape is the "\/" the writer puts
// for each slash. Base64::decode refuses every byte outside its alphabet, so
// what it takes is valid in a JSON string.
bool readImage(const char*& p, const char* end, QByteArray& scratch,
               std::optional<QByteArray>& image)
{
    if (*p != '"') {
        return false;
    }
    const char* const start = p + 1;
    const auto* quote = static_cast<const char*>(std::memchr(start, '"', std::size_t(end - start)));
    if (!quote) {
        return false;
    }
    const std::size_t size = std::size_t(quote - start);
    const char* slash = static_cast<const char*>(std::memchr(start, '\\', size));
    if (!slash) {
        image = Base64::decode(QByteArrayView(start, qsizetype(size)));
    } else {
        // Every backslash must begin "\/", so the quote found is no escaped one.
        scratch.resize(qsizetype(size));
        char* out = scratch.data();
        const char* from = start;
        while (slash) {
            if (slash[1] != '/') {
                return false;
            }
            std::memcpy(out, from, std::size_t(slash - from));
            out += slash - from;
            *out++ = '/';
            from = slash + 2;
            slash = static_cast<const char*>(std::memchr(from, '\\', std::size_t(quote - from)));
        }
        std::memcpy(out, from, std::size_t(quote - from));
        out += quote - from;
        scratch.resize(out - scratch.constData());
        image = Base64::decode(scratch);
    }
    p = quote + 1;
    return image.has_value();
}

// A date: mostly the writer's 20 characters, read in place; otherwise (a
// fraction, an offset) scanned first.
Q_ALWAYS_INLINE bool readDate(const char*& p, qint64& msecs)
{
    if (*p != '"') {
        return false;
    }
    if (p[21] == '"') {
        // Iso8601 allows nothing but ASCII letters, digits and signs, so a
        // date it takes is a valid JSON string too.
        p += 22;
        return Iso8601::parse(QByteArrayView(p - 21, 20), msecs);
    }
    RawText raw;
    if (!scanString(p, raw) || raw.escaped) {
        return false;
    }
    return Iso8601::parse(QByteArrayView(raw.bytes.data(), qsizetype(raw.bytes.size())), msecs);
}

Q_ALWAYS_INLINE bool readId(const char*& p, QUuid& id)
{
    if (*p != '"' || p[37] != '"') {
        return false;
    }
    p += 38;
    return parseUuid(std::string_view(p - 37, 36), id);
}

// The raw values of an enumeration each with its closing quote, packed with
// a mask: a value is then found by comparing the next 16 bytes with every
// case at once, where finding the quote first and then the case takes a
// branch for each.
struct QuotedRaw
{
    quint64 words[2] = {};
    quint64 masks[2] = {};
    unsigned compared = 0; // a bit for each byte in the masks
    std::size_t size = 0;  // with the quote
};

template<typename E> const QuotedRaw* quotedRawValues()
{
    static const auto values = [] {
        std::array<QuotedRaw, EnumCases<E>::all.size()> result;
        const PackedText* raws = packedRawValues<E>();
        for (std::size_t i = 0; i < result.size(); ++i) {
            const std::size_t size = raws[i].size;
            Q_ASSERT(size > 0 && size < sizeof QuotedRaw::words);
            QuotedRaw& quoted = result[i];
            quoted.words[0] = raws[i].words[0];
            quoted.words[1] = raws[i].words[1];
            quoted.words[size / 8] |= quint64('"') << (8 * (size % 8));
            quoted.size = size + 1;
            for (std::size_t byte = 0; byte < quoted.size; ++byte) {
                quoted.masks[byte / 8] |= quint64(0xff) << (8 * (byte % 8));
                quoted.compared |= 1u << byte;
            }
        }
        return result;
    }();
    return values.data();
}

// The case among `raws` that the 16 bytes `low`, `high` start with, counted
// from 1, or 0 for none; every case compared, without a branch. (The raw
// values differ, so at most one matches.)
template<std::size_t... i>
Q_ALWAYS_INLINE std::size_t matchingCase(const char* text, const QuotedRaw* raws,
                                         std::index_sequence<i...>)
{
#ifdef KESTRUM_READER_SSE2
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text));
    const auto matches = [chunk](const QuotedRaw& raw) {
        const __m128i expected = _mm_loadu_si128(reinterpret_cast<const __m128i*>(raw.words));
        const auto same = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, expected)));
        return (same & raw.compared) == raw.compared;
    };
#else
    const auto low = qFromLittleEndian<quint64>(text);
    const auto high = qFromLittleEndian<quint64>(text + 8);
    const auto matches = [low, high](const QuotedRaw& raw) {
        return (((low ^ raw.words[0]) & raw.masks[0]) | ((high ^ raw.words[1]) & raw.masks[1])) ==
               0;
    };
#endif
    return ((std::size_t(matches(raws[i])) * (i + 1)) | ...);
}

// A raw value: letters only, so one that matches is valid JSON as it stands.
// No raw value holds a quote, so the one that matches ends at the first.
template<typename E>
Q_ALWAYS_INLINE bool readEnumeration(const char*& p, const QuotedRaw* raws, E& value)
{
    if (*p != '"') {
        return false;
    }
    const char* const start = p + 1;
    const auto low = qFromLittleEndian<quint64>(start);
    const auto high = qFromLittleEndian<quint64>(start + 8);
    const std::size_t found =
        matchingCase(start, raws, std::make_index_sequence<EnumCases<E>::all.size()>());
    if (found == 0) {
        return false;
    }
    value = EnumCases<E>::all[found - 1];
    // From the quote found apart, so that the next step need not wait for
    // the comparisons.
    const quint64 lowQuote = zeroBytes(low ^ (kOnes * '"'));
    const quint64 highQuote = zeroBytes(high ^ (kOnes * '"'));
    p = start + 1 +
        (lowQuote ? qCountTrailingZeroBits(lowQuote) / 8
                  : 8 + qCountTrailingZeroBits(highQuote) / 8);
    return true;
}

// A whole number written plainly (no fraction, no exponent, no leading zero)
// that a qint64 holds. Whatever follows is checked as the next token.
Q_ALWAYS_INLINE bool readInteger(const char*& p, qint64& number)
{
    const bool negative = *p == '-';
    const char* const digits = negative ? p + 1 : p;
    const char* q = digits;
    quint64 magnitude = 0;
    // 19 digits stay below 2^64.
    while (unsigned(static_cast<unsigned char>(*q)) - '0' <= 9 && q - digits < 19) {
        magnitude = magnitude * 10 + unsigned(*q - '0');
        ++q;
    }
    const std::size_t count = std::size_t(q - digits);
    if (count == 0 || (*digits == '0' && count > 1) || unsigned(*q - '0') <= 9 ||
        magnitude > quint64(std::numeric_limits<qint64>::max()) + (negative ? 1 : 0)) {
        return false;
    }
    number = negative ? qint64(0 - magnitude) : qint64(magnitude);
    p = q;
    return true;
}

// The values of an element read so far, and which keys they came from.
struct Members
{
    QUuid id;
    QString name;
    qint64 date = 0;
    qint64 createdAt = 0;
    std::optional<QString> icon;
    std::optional<QByteArray> image;
    EventUnit unit = EventUnit::day;
    EventRepeat repeatRule = EventRepeat::noRepeat;
    EventReminder reminder = EventReminder::noRemind;
    EventType type = EventType::date;
    qint64 order = 0;
    unsigned seen = 0;
};

// How a member in the writer's order went: read, refused, or not there (so
// that the general loop takes over where it stands).
enum class Step { read, refused, elsewhere };

class OnePassReader
{
public:
    OnePassReader(QByteArrayView padded, const QDateTime& readTime)
        : m_end(padded.data() + padded.size()), m_readTime(readTime)
    {
    }

    // Reads the element whose '{' is at `at` and returns the position past
    // its '}', or nullptr.
    const char* readElement(const char* at, QList<Event>& events);

    [[nodiscard]] const char* end() const { return m_end; }

private:
    bool readValue(const char*& p, Key key, Members& members);
    template<Key key> Step member(const char*& p, Members& members);
    template<Key... keys> Step inOrder(const char*& p, Members& members);
    bool readIcon(const char*& p, QString& icon);
    bool readMembers(const char*& p, Members& members);

    const char* m_end;
    const QDateTime& m_readTime;
    const QuotedRaw* m_units = quotedRawValues<EventUnit>();
    const QuotedRaw* m_repeats = quotedRawValues<EventRepeat>();
    const QuotedRaw* m_reminders = quotedRawValues<EventReminder>();
    const QuotedRaw* m_types = quotedRawValues<EventType>();
    // A moment in UTC, set on a copy of a UTC date-time: less work than
    // QDateTime::fromMSecsSinceEpoch, which works out anew that it is UTC.
    [[nodiscard]] QDateTime utc(qint64 msecs) const
    {
        QDateTime moment = m_utc;
        moment.setMSecsSinceEpoch(msecs);
        return moment;
    }

    const QDateTime m_utc = QDateTime::fromMSecsSinceEpoch(0, Qt::UTC);
    std::string m_text;
    QByteArray m_image;
    // Icons come from a short list (the picker's symbols, a few emoji), so
    // most events repeat one read shortly before: those share its QString
    // rather than allocate and convert their own.
    struct RecentIcon
    {
        std::string raw; // as the document spells it
        QString text;
    };
    std::array<RecentIcon, 4> m_recentIcons;
    std::size_t m_recentCount = 0;
    std::size_t m_nextRecent = 0;
};

bool OnePassReader::readIcon(const char*& p, QString& icon)
{
    RawText raw;
    if (!scanString(p, raw)) {
        return false;
    }
    for (std::size_t i = 0; i < m_recentCount; ++i) {
        if (m_recentIcons[i].raw == raw.bytes) {
            icon = m_recentIcons[i].text;
            return true;
        }
    }
    if (!textOf(raw, m_text, icon)) {
        return false;
    }
    RecentIcon& slot = m_recentIcons[m_nextRecent];
    slot.raw.assign(raw.bytes);
    slot.text = icon;
    m_nextRecent = (m_nextRecent + 1) % m_recentIcons.size();
    m_recentCount = std::min(m_recentCount + 1, m_recentIcons.size());
    return true;
}

Q_ALWAYS_INLINE bool OnePassReader::readValue(const char*& p, Key key, Members& members)
{
    switch (key) {
    case CreatedAt:
        return readDate(p, members.createdAt);
    case Date:
        return readDate(p, members.date);
    case Icon:
        return readIcon(p, members.icon.emplace());
    case IconImageData:
        return readImage(p, m_end, m_image, members.image);
    case Id:
        return readId(p, members.id);
    case ManualSortOrder:
        return readInteger(p, members.order);
    case Name:
        return readQString(p, m_text, members.name);
    case Reminder:
        return readEnumeration(p, m_reminders, members.reminder);
    case RepeatRule:
        return readEnumeration(p, m_repeats, members.repeatRule);
    case Type:
        return readEnumeration(p, m_types, members.type);
    case Unit:
        return readEnumeration(p, m_units, members.unit);
    case KeyCount:
        break;
    }
    return false;
}

// The member `key` where the writer puts it, after those before it in its
// order: a key known at compile time compares its lead with constants and
// reads its value without a jump through the switch.
template<Key key> Q_ALWAYS_INLINE Step OnePassReader::member(const char*& p, Members& members)
{
    if (*p != (key == CreatedAt ? '{' : ',') || !leadAt<key>(p)) {
        return Step::elsewhere;
    }
    p += kLeads[key].size;
    members.seen |= bit(key);
    return readValue(p, key, members) ? Step::read : Step::refused;
}

// The members `keys` one after the other, as long as each is read: how the
// last one tried went.
template<Key... keys> Q_ALWAYS_INLINE Step OnePassReader::inOrder(const char*& p, Members& members)
{
    Step step = Step::read;
    (void)(... && ((step = member<keys>(p, members)) == Step::read));
    return step;
}

// The members of the element whose '{' is at `p`, leaving `p` past its '}'.
bool OnePassReader::readMembers(const char*& p, Members& members)
{
    // The writer's order first, as far as the document follows it; an icon
    // and a picture it leaves out when there are none.
    Step step = inOrder<CreatedAt, Date>(p, members);
    if (step == Step::read) {
        if (member<Icon>(p, members) == Step::refused ||
            member<IconImageData>(p, members) == Step::refused) {
            return false;
        }
        step = inOrder<Id, ManualSortOrder, Name, Reminder, RepeatRule, Type, Unit>(p, members);
    }
    if (step == Step::refused) {
        return false;
    }
    if (step == Step::read && qFromLittleEndian<quint32>(p) == packed4("\n  }")) {
        p += 4;
        return true;
    }

    // Whatever else JSON allows: from the brace when no member has been
    // read yet, else from the end of the last value.
    for (;;) {
        if (members.seen) {
            const char next = skipSpace(p);
            ++p;
            if (next == '}') {
                return true;
            }
            if (next != ',') {
                return false;
            }
        } else {
            ++p;
        }
        if (skipSpace(p) != '"') {
            return false;
        }
        // An unknown key needs its value checked as JSON, and a repeated one
        // lets an earlier value of any type stand: both are left to the tree.
        const Key key = keyAt(p + 1);
        if (key == KeyCount || (members.seen & bit(key))) {
            return false;
        }
        members.seen |= bit(key);
        p += kKeyNames[key].size() + 2;
        // The writer's " : " in one step, any other spacing in three.
        if (p[0] == ' ' && p[1] == ':' && p[2] == ' ' && static_cast<unsigned char>(p[3]) > ' ') {
            p += 3;
        } else {
            if (skipSpace(p) != ':') {
                return false;
            }
            ++p;
            skipSpace(p);
        }
        if (!readValue(p, key, members)) {
            return false;
        }
    }
}

const char* OnePassReader::readElement(const char* at, QList<Event>& events)
{
    // A local position (never its address taken) can stay in a register.
    const char* p = at;
    Members m;
    if (!readMembers(p, m)) {
        return nullptr;
    }
    constexpr unsigned kRequired = bit(Id) | bit(Name) | bit(Date);
    if ((m.seen & kRequired) != kRequired) {
        return nullptr;
    }
    // Built in one go, so the default member initializers (a fresh random
    // UUID, the clock read twice) never run.
    events.append(Event{
        .id = m.id,
        .name = std::move(m.name),
        .date = utc(m.date),
        .unit = m.unit,
        .repeatRule = m.repeatRule,
        .reminder = m.reminder,
        .icon = std::move(m.icon),
        .iconImageData = std::move(m.image),
        .type = m.type,
        .createdAt = m.seen & bit(CreatedAt) ? utc(m.createdAt) : m_readTime,
        .manualSortOrder = m.order,
    });
    return p;
}

} // namespace

std::optional<QList<Event>>
EventJsonReading::readInOnePass(QByteArrayView padded, const QDateTime& readTime, qsizetype braces)
{
    OnePassReader reader(padded, readTime);
    const char* p = padded.data();
    if (skipSpace(p) != '[') {
        return std::nullopt;
    }
    ++p;
    QList<Event> events;
    // At most one event per '{', and one per 85 bytes, the least an element
    // with its id, name and date takes (this bounds a document of braces in
    // a name). Growing the list as it goes would move every event a few
    // times and, for a large file, touch fresh pages each time.
    constexpr qsizetype kSmallestElement = 85;
    events.reserve(std::min(braces, padded.size() / kSmallestElement + 1));
    if (skipSpace(p) == ']') {
        ++p;
    } else {
        for (;;) {
            if (*p != '{' || !(p = reader.readElement(p, events))) {
                return std::nullopt;
            }
            // The writer's ",\n  {" between elements in one step.
            if (qFromLittleEndian<quint32>(p) == packed4(",\n  ") && p[4] == '{') {
                p += 4;
                continue;
            }
            const char next = skipSpace(p);
            ++p;
            if (next == ']') {
                break;
            }
            if (next != ',') {
                return std::nullopt;
            }
            skipSpace(p);
        }
    }
    skipSpace(p);
    if (p != reader.end()) {
        return std::nullopt;
    }
    return events;
}
