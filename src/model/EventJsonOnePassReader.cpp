#include "Base64.h"
#include "EventJsonReading.h"
#include "Iso8601.h"

#include <cstring>
#include <QtAlgorithms>
#include <QtEndian>
#include <simdjson.h>
#include <string>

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
    quint64 bits = 0;
    bool escaped = false;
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
        bits |= next;
        p += 2;
    }
    text = {std::string_view(start, std::size_t(p - start)), escaped, (bits & kHighBits) == 0};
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

// The QString of a string value: UTF-8 checked as simdjson's tree checks it,
// ASCII (most names) widened without decoding.
Q_ALWAYS_INLINE bool readQString(const char*& p, std::string& scratch, QString& out)
{
    RawText raw;
    if (!scanString(p, raw)) {
        return false;
    }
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

// A raw value: letters only, so one that matches is valid JSON as it stands.
template<typename E>
Q_ALWAYS_INLINE bool readEnumeration(const char*& p, const PackedText* raws, E& value)
{
    if (*p != '"') {
        return false;
    }
    // The closing quote among the next 16 bytes; a longer text is no raw
    // value.
    const char* const start = p + 1;
    const quint64 low = zeroBytes(qFromLittleEndian<quint64>(start) ^ (kOnes * '"'));
    const quint64 high = zeroBytes(qFromLittleEndian<quint64>(start + 8) ^ (kOnes * '"'));
    if (low == 0 && high == 0) {
        return false;
    }
    const char* const quote =
        start + (low ? qCountTrailingZeroBits(low) / 8 : 8 + qCountTrailingZeroBits(high) / 8);
    const std::optional<E> found =
        enumerationOf<E>(packedInPlace(start, std::size_t(quote - start)), raws);
    if (!found) {
        return false;
    }
    value = *found;
    p = quote + 1;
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
    const char* m_end;
    const QDateTime& m_readTime;
    const PackedText* m_units = packedRawValues<EventUnit>();
    const PackedText* m_repeats = packedRawValues<EventRepeat>();
    const PackedText* m_reminders = packedRawValues<EventReminder>();
    const PackedText* m_types = packedRawValues<EventType>();
    std::string m_text;
    QByteArray m_image;
};

const char* OnePassReader::readElement(const char* at, QList<Event>& events)
{
    // A local position (never its address taken) can stay in a register.
    const char* p = at;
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

    ++p;
    for (;;) {
        if (skipSpace(p) != '"') {
            return nullptr;
        }
        // An unknown key needs its value checked as JSON, and a repeated one
        // lets an earlier value of any type stand: both are left to the tree.
        const Key key = keyAt(p + 1);
        if (key == KeyCount || (seen & bit(key))) {
            return nullptr;
        }
        seen |= bit(key);
        p += kKeyNames[key].size() + 2;
        // The writer's " : " in one step, any other spacing in three.
        if (p[0] == ' ' && p[1] == ':' && p[2] == ' ' && static_cast<unsigned char>(p[3]) > ' ') {
            p += 3;
        } else {
            if (skipSpace(p) != ':') {
                return nullptr;
            }
            ++p;
            skipSpace(p);
        }
        bool read = false;
        switch (key) {
        case CreatedAt:
            read = readDate(p, createdAt);
            break;
        case Date:
            read = readDate(p, date);
            break;
        case Icon:
            read = readQString(p, m_text, icon.emplace());
            break;
        case IconImageData:
            read = readImage(p, m_end, m_image, image);
            break;
        case Id:
            read = readId(p, id);
            break;
        case ManualSortOrder:
            read = readInteger(p, order);
            break;
        case Name:
            read = readQString(p, m_text, name);
            break;
        case Reminder:
            read = readEnumeration(p, m_reminders, reminder);
            break;
        case RepeatRule:
            read = readEnumeration(p, m_repeats, repeatRule);
            break;
        case Type:
            read = readEnumeration(p, m_types, type);
            break;
        case Unit:
            read = readEnumeration(p, m_units, unit);
            break;
        case KeyCount:
            break;
        }
        if (!read) {
            return nullptr;
        }
        const char next = skipSpace(p);
        ++p;
        if (next == '}') {
            break;
        }
        if (next != ',') {
            return nullptr;
        }
    }
    constexpr unsigned kRequired = bit(Id) | bit(Name) | bit(Date);
    if ((seen & kRequired) != kRequired) {
        return nullptr;
    }
    // Built in one go, so the default member initializers (a fresh random
    // UUID, the clock read twice) never run.
    events.append(Event{
        .id = id,
        .name = std::move(name),
        .date = QDateTime::fromMSecsSinceEpoch(date, Qt::UTC),
        .unit = unit,
        .repeatRule = repeatRule,
        .reminder = reminder,
        .icon = std::move(icon),
        .iconImageData = std::move(image),
        .type = type,
        .createdAt =
            seen & bit(CreatedAt) ? QDateTime::fromMSecsSinceEpoch(createdAt, Qt::UTC) : m_readTime,
        .manualSortOrder = order,
    });
    return p;
}

// How many events the document can hold at most: one per '{', and one per
// 85 bytes, the least an element with its id, name and date takes (this
// bounds a document of braces in a name). Growing the list as it goes would
// move every event a few times and, for a large file, touch fresh pages each
// time; memchr finds the few braces of a file quickly.
qsizetype eventsAtMost(QByteArrayView json)
{
    constexpr qsizetype kSmallestElement = 85;
    const qsizetype limit = json.size() / kSmallestElement + 1;
    qsizetype count = 0;
    const char* at = json.data();
    const char* const end = at + json.size();
    while (count < limit &&
           (at = static_cast<const char*>(std::memchr(at, '{', std::size_t(end - at))))) {
        ++count;
        ++at;
    }
    return count;
}

} // namespace

std::optional<QList<Event>> EventJsonReading::readInOnePass(QByteArrayView padded,
                                                            const QDateTime& readTime)
{
    OnePassReader reader(padded, readTime);
    const char* p = padded.data();
    if (skipSpace(p) != '[') {
        return std::nullopt;
    }
    ++p;
    QList<Event> events;
    events.reserve(eventsAtMost(padded));
    if (skipSpace(p) == ']') {
        ++p;
    } else {
        for (;;) {
            if (*p != '{' || !(p = reader.readElement(p, events))) {
                return std::nullopt;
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
