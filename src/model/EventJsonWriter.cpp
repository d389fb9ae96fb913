/*
 * Builds the JSON text of a list of events by appending to one byte buffer, and separately cuts
 * event dates down to whole seconds. encode sizes the buffer and calls appendEvent for each event,
 * which writes the keys in alphabetical order through small helpers that only append at the end. A
 * date that cannot be written sends false up through appendEvent, and encode then returns an empty
 * array instead of a partial document.
 */
#include "Base64.h"
#include "EventJson.h"
#include "Iso8601.h"

#include <algorithm>
#include <array>
#include <charconv>

// The writer builds the document by hand: QJsonDocument cannot sort keys our
// way, put " : " between key and value, or escape '/', and appending to one
// reserved buffer is several times faster.

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

// The raw values of an enumeration, quoted, as written: plain ASCII words
// with nothing to escape, converted once.
template<typename E> const auto& quotedRawValues()
{
    // Built once per enumeration, on the first call. The order is that of EnumCases<E>::all,
    // because appendRawValue uses a position in that list as its index here.
    static const auto values = [] {
        std::array<QByteArray, EnumCases<E>::all.size()> result;
        for (std::size_t i = 0; i < result.size(); ++i) {
            result[i] = '"' + rawValue(EnumCases<E>::all[i]).toLatin1() + '"';
        }
        return result;
    }();
    return values;
}

// `value` must be one of the listed cases: for any other, the search ends at cases.end() and the
// index lies past the array.
template<typename E> void appendRawValue(QByteArray& out, E value)
{
    const auto& cases = EnumCases<E>::all;
    const auto found = std::find(cases.begin(), cases.end(), value);
    out.append(quotedRawValues<E>()[std::size_t(found - cases.begin())]);
}

void appendInteger(QByteArray& out, qint64 value)
{
    // The longest qint64, -9223372036854775808, takes 20 characters, so to_chars cannot run out of
    // room and its error code needs no check.
    char digits[24];
    const auto result = std::to_chars(std::begin(digits), std::end(digits), value);
    out.append(digits, result.ptr - digits);
}

void appendEscape(QByteArray& out, char16_t unit)
{
    char escape[6] = {'\\',
                      'u',
                      kHex[unit >> 12],
                      kHex[(unit >> 8) & 0xf],
                      kHex[(unit >> 4) & 0xf],
                      kHex[unit & 0xf]};
    out.append(escape, 6);
}

// A JSON string in UTF-8: quotes, backslash, slash and control characters
// escaped; a lone surrogate becomes U+FFFD so that the file stays readable.
void appendString(QByteArray& out, QStringView text)
{
    out.append('"');
    const char16_t* p = text.utf16();
    const char16_t* end = p + text.size();
    while (p < end) {
        const char16_t c = *p++;
        if (c < 0x80) {
            switch (c) {
            case u'"':
                out.append("\\\"", 2);
                break;
            case u'\\':
                out.append("\\\\", 2);
                break;
            case u'/':
                out.append("\\/", 2);
                break;
            case u'\b':
                out.append("\\b", 2);
                break;
            case u'\f':
                out.append("\\f", 2);
                break;
            case u'\n':
                out.append("\\n", 2);
                break;
            case u'\r':
                out.append("\\r", 2);
                break;
            case u'\t':
                out.append("\\t", 2);
                break;
            default:
                // Control characters without a short escape of their own land here.
                if (c < 0x20) {
                    appendEscape(out, c);
                } else {
                    out.append(char(c));
                }
            }
        } else if (c < 0x800) {
            // U+00E9 becomes C3 A9.
            const char bytes[2] = {char(0xc0 | (c >> 6)), char(0x80 | (c & 0x3f))};
            out.append(bytes, 2);
        } else if (QChar::isHighSurrogate(c) && p < end && QChar::isLowSurrogate(*p)) {
            // The low half is consumed here too, so the loop does not meet it again as a lone
            // surrogate. D83D DE00 gives U+1F600, written F0 9F 98 80.
            const char32_t code = QChar::surrogateToUcs4(c, *p++);
            const char bytes[4] = {char(0xf0 | (code >> 18)), char(0x80 | ((code >> 12) & 0x3f)),
                                   char(0x80 | ((code >> 6) & 0x3f)), char(0x80 | (code & 0x3f))};
            out.append(bytes, 4);
        } else if (QChar::isSurrogate(c)) {
            // A lone surrogate is no character: JSON readers (ours included)
            // refuse its \u escape, so it is written as U+FFFD instead.
            out.append("\xef\xbf\xbd", 3);
        } else {
            // Surrogates were taken by the branches above, so this is a complete character: U+20AC
            // becomes E2 82 AC.
            const char bytes[3] = {char(0xe0 | (c >> 12)), char(0x80 | ((c >> 6) & 0x3f)),
                                   char(0x80 | (c & 0x3f))};
            out.append(bytes, 3);
        }
    }
    out.append('"');
}

void appendUuid(QByteArray& out, const QUuid& id)
{
    // 8-4-4-4-12 upper-case hex; toRfc4122 gives the sixteen bytes in order.
    const QByteArray bytes = id.toRfc4122();
    // 32 hex digits, 4 hyphens and 2 quotes.
    char text[38];
    char* p = text;
    *p++ = '"';
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) {
            *p++ = '-';
        }
        // Unsigned, so that a byte above 0x7F does not shift to a negative index.
        const auto byte = static_cast<unsigned char>(bytes[i]);
        *p++ = kHex[byte >> 4];
        *p++ = kHex[byte & 0xf];
    }
    *p++ = '"';
    out.append(text, p - text);
}

// On false, `out` may already hold the opening quote, so the caller must give up the whole buffer.
bool appendDate(QByteArray& out, const QDateTime& moment)
{
    if (!moment.isValid()) {
        return false;
    }
    out.append('"');
    if (!Iso8601::appendUtc(out, moment.toMSecsSinceEpoch())) {
        return false;
    }
    out.append('"');
    return true;
}

void appendKey(QByteArray& out, const char* key, qsizetype keySize)
{
    // The leading comma means that a key can never come first in its object; appendEvent writes
    // "createdAt" with the opening brace for that reason.
    out.append(",\n    \"", 7);
    out.append(key, keySize);
    out.append("\" : ", 4);
}

template<qsizetype N> void appendKey(QByteArray& out, const char (&key)[N])
{
    // N counts the literal's terminating zero, which must not reach the file.
    appendKey(out, key, N - 1);
}

bool appendEvent(QByteArray& out, const Event& event)
{
    out.append("  {\n    \"createdAt\" : ");
    if (!appendDate(out, event.createdAt)) {
        return false;
    }
    appendKey(out, "date");
    if (!appendDate(out, event.date)) {
        return false;
    }
    // An unset optional leaves its key out, while an empty text is still written, so the two stay
    // distinct when read back.
    if (event.icon) {
        appendKey(out, "icon");
        appendString(out, *event.icon);
    }
    if (event.iconImageData) {
        appendKey(out, "iconImageData");
        out.append('"');
        Base64::appendJsonEscaped(out, *event.iconImageData);
        out.append('"');
    }
    appendKey(out, "id");
    appendUuid(out, event.id);
    appendKey(out, "manualSortOrder");
    appendInteger(out, event.manualSortOrder);
    appendKey(out, "name");
    appendString(out, event.name);
    appendKey(out, "reminder");
    appendRawValue(out, event.reminder);
    appendKey(out, "repeatRule");
    appendRawValue(out, event.repeatRule);
    appendKey(out, "type");
    appendRawValue(out, event.type);
    appendKey(out, "unit");
    appendRawValue(out, event.unit);
    out.append("\n  }", 4);
    return true;
}

// Floored, as appendUtc writes it: before 1970 too.
qint64 fractionOfASecond(const QDateTime& moment)
{
    // The remainder of a negative number is negative, hence the second step: -1 ms gives 999, and
    // taking that away lands on -1000, a whole second.
    return moment.isValid() ? (moment.toMSecsSinceEpoch() % 1000 + 1000) % 1000 : 0;
}

} // namespace

bool EventJson::hasFractionOfASecond(const Event& event)
{
    return fractionOfASecond(event.date) != 0 || fractionOfASecond(event.createdAt) != 0;
}

void EventJson::dropFractionsOfASecond(Event& event)
{
    event.date = event.date.addMSecs(-fractionOfASecond(event.date));
    event.createdAt = event.createdAt.addMSecs(-fractionOfASecond(event.createdAt));
}

QByteArray EventJson::encode(const QList<Event>& events)
{
    if (events.isEmpty()) {
        return QByteArrayLiteral("[]");
    }
    // An estimate that only saves reallocations; the buffer still grows if control characters, at
    // six bytes each, exceed it.
    qsizetype expected = 2 + events.size() * 400;
    for (const Event& event : events) {
        expected += event.name.size() * 3;
        if (event.icon) {
            expected += event.icon->size() * 3;
        }
        if (event.iconImageData) {
            // Four characters for three bytes, doubled in case each one is escaped, plus 8 for a
            // last partial group: 100 bytes give 272.
            expected += event.iconImageData->size() / 3 * 4 * 2 + 8;
        }
    }
    QByteArray out;
    out.reserve(expected);
    out.append("[\n");
    bool first = true;
    for (const Event& event : events) {
        if (!first) {
            out.append(",\n");
        }
        first = false;
        if (!appendEvent(out, event)) {
            // Differs from the "[]" of an empty list, so a caller can tell failure from no events.
            return {};
        }
    }
    out.append("\n]");
    return out;
}
