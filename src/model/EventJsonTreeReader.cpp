#include "Base64.h"
#include "EventJsonReading.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <simdjson.h>
#include <string>
#include <string_view>

// The tree reader, the reference for every document: see EventJsonReading.h.
//
// It leaves the grammar to simdjson, a maintained and heavily fuzzed
// validating parser (UTF-8, nesting, numbers), and applies the reading rules
// itself. simdjson hands out keys and texts as views into its own buffer, so
// only the texts an event keeps become QStrings, and it tells integers from
// doubles by how they were written, which the exact "manualSortOrder" needs.
// (QJsonDocument was tried first: copying values out of it costs an atomic
// reference count and a QString each, and reading took twice its parse.)

using namespace EventJsonReading;

namespace {

using simdjson::dom::element;
using simdjson::dom::element_type;

static_assert(kPadding >= simdjson::SIMDJSON_PADDING);

// Thrown inside the reader only, caught in decode(): the first fault ends the
// whole document, and unwinding is simpler than threading a status through
// every helper.
struct ReadFault
{
    QString message;
};

// Whether `text` is `word`, for a text already known to be as long: a
// comparison of fixed length compiles to a load or two, no call.
template<std::size_t N> bool spells(std::string_view text, const char (&word)[N])
{
    return std::memcmp(text.data(), word, N - 1) == 0;
}

// The known key spelled by `text`, or KeyCount. The length and the first
// letter tell the keys apart; one comparison then confirms.
Key keyOf(std::string_view text)
{
    const auto is = [&text](Key key, const auto& word) {
        return spells(text, word) ? key : KeyCount;
    };
    switch (text.size()) {
    case 2:
        return is(Id, "id");
    case 4:
        switch (text[0]) {
        case 'd':
            return is(Date, "date");
        case 'i':
            return is(Icon, "icon");
        case 'n':
            return is(Name, "name");
        case 't':
            return is(Type, "type");
        case 'u':
            return is(Unit, "unit");
        default:
            return KeyCount;
        }
    case 8:
        return is(Reminder, "reminder");
    case 9:
        return is(CreatedAt, "createdAt");
    case 10:
        return is(RepeatRule, "repeatRule");
    case 13:
        return is(IconImageData, "iconImageData");
    case 15:
        return is(ManualSortOrder, "manualSortOrder");
    default:
        return KeyCount;
    }
}

QString typeName(const element& value)
{
    switch (value.type()) {
    case element_type::NULL_VALUE:
        return QStringLiteral("null");
    case element_type::BOOL:
        return QStringLiteral("a boolean");
    case element_type::INT64:
    case element_type::UINT64:
    case element_type::DOUBLE:
        return QStringLiteral("a number");
    case element_type::STRING:
        return QStringLiteral("a string");
    case element_type::ARRAY:
        return QStringLiteral("an array");
    case element_type::OBJECT:
        return QStringLiteral("an object");
    }
    return QStringLiteral("an unexpected value");
}

// A value quoted for a message, cut short so a huge member stays readable.
QString quoted(std::string_view text)
{
    constexpr qsizetype kLimit = 40;
    const QString whole = fromUtf8(text.substr(0, 4 * kLimit));
    if (whole.size() <= kLimit) {
        return u'"' + whole + u'"';
    }
    return u'"' + whole.left(kLimit) + QStringLiteral("\u2026\"");
}

// Reads one element: members are gathered in one pass over the object (the
// last one wins when a key repeats), then converted.
class ElementReader
{
public:
    explicit ElementReader(qsizetype index) : m_index(index) {}

    Event read(simdjson::dom::object object, const QDateTime& readTime);

private:
    [[noreturn]] void fail(Key key, const QString& what) const
    {
        throw ReadFault{QStringLiteral("element %1: key \"%2\": %3")
                            .arg(m_index)
                            .arg(fromUtf8(kKeyNames[key]), what)};
    }

    [[noreturn]] void notWhole(Key key, const QString& shown) const
    {
        fail(key, QStringLiteral("%1 is not a whole number between -2^63 and 2^63-1").arg(shown));
    }

    // Absent and null members read the same: as the default.
    [[nodiscard]] bool isAbsent(Key key) const
    {
        return !m_present[key] || m_members[key].type() == element_type::NULL_VALUE;
    }

    void require(Key key) const;
    [[nodiscard]] std::string_view string(Key key) const;
    [[nodiscard]] QDateTime date(Key key) const;
    [[nodiscard]] qint64 integer(Key key) const;
    template<typename E> [[nodiscard]] E enumeration(Key key, E fallback) const;

    qsizetype m_index;
    std::array<element, KeyCount> m_members{};
    std::array<bool, KeyCount> m_present{};
};

void ElementReader::require(Key key) const
{
    if (isAbsent(key)) {
        throw ReadFault{QStringLiteral("element %1: key \"%2\" is %3")
                            .arg(m_index)
                            .arg(fromUtf8(kKeyNames[key]), m_present[key]
                                                               ? QStringLiteral("null")
                                                               : QStringLiteral("missing"))};
    }
}

std::string_view ElementReader::string(Key key) const
{
    const element& value = m_members[key];
    std::string_view text;
    if (value.get_string().get(text) != simdjson::SUCCESS) {
        fail(key, QStringLiteral("expected a string, found %1").arg(typeName(value)));
    }
    return text;
}

QDateTime ElementReader::date(Key key) const
{
    const std::string_view text = string(key);
    QDateTime moment;
    if (!utcDate(text, moment)) {
        fail(key, QStringLiteral("%1 is not an ISO 8601 date-time").arg(quoted(text)));
    }
    return moment;
}

template<typename E> E ElementReader::enumeration(Key key, E fallback) const
{
    if (isAbsent(key)) {
        return fallback;
    }
    const std::string_view text = string(key);
    if (const std::optional<E> value = enumerationOf<E>(packed(text))) {
        return *value;
    }
    fail(key, QStringLiteral("%1 is not a valid value").arg(quoted(text)));
}

qint64 ElementReader::integer(Key key) const
{
    const element& value = m_members[key];
    switch (value.type()) {
    case element_type::INT64:
        return int64_t(value);
    case element_type::UINT64:
        notWhole(key, QString::number(quint64(uint64_t(value))));
    case element_type::DOUBLE: {
        // 1.0 or 1e2 name a whole number exactly; past 2^53 a double may be
        // the rounding of some other number, so it is refused.
        const double number = double(value);
        constexpr double kExactDoubles = 9007199254740992.0; // 2^53
        if (std::trunc(number) == number && std::fabs(number) < kExactDoubles) {
            return qint64(number);
        }
        notWhole(key, QString::number(number, 'g', 17));
    }
    default:
        break;
    }
    fail(key, QStringLiteral("expected an integer, found %1").arg(typeName(value)));
}

Event ElementReader::read(simdjson::dom::object object, const QDateTime& readTime)
{
    for (const simdjson::dom::key_value_pair member : object) {
        const Key key = keyOf(member.key);
        if (key != KeyCount) {
            m_members[key] = member.value;
            m_present[key] = true;
        }
    }

    require(Id);
    require(Name);
    require(Date);
    const std::string_view idText = string(Id);
    QUuid id;
    if (!parseUuid(idText, id)) {
        fail(Id, QStringLiteral("%1 is not a UUID").arg(quoted(idText)));
    }
    QString name = fromUtf8(string(Name));
    const QDateTime eventDate = date(Date);
    const QDateTime createdAt = isAbsent(CreatedAt) ? readTime : date(CreatedAt);

    std::optional<QString> icon;
    if (!isAbsent(Icon)) {
        icon = fromUtf8(string(Icon));
    }
    std::optional<QByteArray> image;
    if (!isAbsent(IconImageData)) {
        const std::string_view text = string(IconImageData);
        image = Base64::decode(QByteArrayView(text.data(), qsizetype(text.size())));
        if (!image) {
            fail(IconImageData,
                 QStringLiteral("%1 is not padded standard Base64").arg(quoted(text)));
        }
    }
    const qint64 order = isAbsent(ManualSortOrder) ? 0 : integer(ManualSortOrder);
    const EventUnit unit = enumeration(Unit, EventUnit::day);
    const EventRepeat repeatRule = enumeration(RepeatRule, EventRepeat::noRepeat);
    const EventReminder reminder = enumeration(Reminder, EventReminder::noRemind);
    const EventType type = enumeration(Type, EventType::date);

    // Built in one go so the default member initializer of `id` (a fresh
    // random UUID, costly in bulk) never runs.
    return Event{
        .id = id,
        .name = std::move(name),
        .date = eventDate,
        .unit = unit,
        .repeatRule = repeatRule,
        .reminder = reminder,
        .icon = std::move(icon),
        .iconImageData = std::move(image),
        .type = type,
        .createdAt = createdAt,
        .manualSortOrder = order,
    };
}

bool isNumberByte(char c)
{
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

// Whether simdjson can hold a number token: a malformed one counts as held,
// so that the parser still refuses it.
bool fitsSimdjson(const std::string& token)
{
    const bool integer = token.find_first_of(".eE") == std::string::npos;
    errno = 0;
    char* end = nullptr;
    double value = 0;
    if (!integer) {
        value = std::strtod(token.c_str(), &end);
    } else if (token[0] == '-') {
        (void)std::strtoll(token.c_str(), &end, 10);
    } else {
        (void)std::strtoull(token.c_str(), &end, 10);
    }
    const bool whole = end == token.c_str() + token.size();
    // A double that underflows reads as zero, which simdjson accepts.
    return !whole || errno != ERANGE || (!integer && std::fabs(value) < 1);
}

// A number simdjson can hold in place of one it cannot: the same integer
// written as a double, or the largest double when even that overflows.
QByteArray heldBySimdjson(const std::string& token)
{
    errno = 0;
    (void)std::strtod(token.c_str(), nullptr);
    if (errno == ERANGE) {
        return token[0] == '-' ? QByteArrayLiteral("-1e308") : QByteArrayLiteral("1e308");
    }
    return QByteArray(token.data(), qsizetype(token.size())) + ".0";
}

// simdjson's tree refuses a number it cannot hold (an integer beyond 64 bits,
// a double beyond its range) wherever it stands, so one such value under an
// unknown key would make the whole file unreadable. This copy of the document
// writes those numbers as doubles simdjson can hold (heldBySimdjson), which
// are still no valid "manualSortOrder". Texts inside strings and malformed
// numbers stay as they are, for the parser to judge. Empty when no number
// needed it.
std::optional<QByteArray> withNumbersInRange(QByteArrayView json)
{
    QByteArray result;
    bool changed = false;
    qsizetype copied = 0;
    qsizetype i = 0;
    const qsizetype size = json.size();
    while (i < size) {
        const char c = json[i];
        if (c == '"') {
            for (++i; i < size && json[i] != '"'; ++i) {
                i += json[i] == '\\' ? 1 : 0;
            }
            ++i;
            continue;
        }
        if (c != '-' && (c < '0' || c > '9')) {
            ++i;
            continue;
        }
        const qsizetype start = i;
        while (i < size && isNumberByte(json[i])) {
            ++i;
        }
        const std::string token(json.data() + start, std::size_t(i - start));
        if (!fitsSimdjson(token)) {
            result.append(json.data() + copied, start - copied);
            result.append(heldBySimdjson(token));
            copied = i;
            changed = true;
        }
    }
    if (!changed) {
        return std::nullopt;
    }
    result.append(json.data() + copied, size - copied);
    return result;
}

} // namespace

EventJson::DecodeResult EventJsonReading::readTree(QByteArrayView padded, const QDateTime& readTime)
{
    using EventJson::DecodeResult;
    // Its default depth limit (1024) would refuse a deeply nested value
    // under an unknown key. The parser builds the tree without recursion, so
    // the limit only sizes two small arrays; it stays finite so that a file
    // made to hurt (100,000 levels) is still refused.
    const std::size_t size = std::size_t(padded.size());
    constexpr std::size_t kMaxDepth = 10000;
    simdjson::dom::parser parser;
    if (const auto error = parser.allocate(size, std::min(size / 2 + 2, kMaxDepth))) {
        return {{},
                QStringLiteral("not valid JSON: %1")
                    .arg(QLatin1StringView(simdjson::error_message(error)))};
    }
    element document;
    auto error = parser.parse(padded.data(), size, false).get(document);
    std::optional<QByteArray> tamed;
    if (error == simdjson::NUMBER_ERROR && (tamed = withNumbersInRange(padded))) {
        error = parser.parse(tamed->constData(), std::size_t(tamed->size())).get(document);
    }
    if (error) {
        return {{},
                QStringLiteral("not valid JSON: %1")
                    .arg(QLatin1StringView(simdjson::error_message(error)))};
    }
    simdjson::dom::array array;
    if (document.get_array().get(array) != simdjson::SUCCESS) {
        return {{}, QStringLiteral("the document is not a JSON array")};
    }
    DecodeResult result;
    result.events.reserve(qsizetype(array.size()));
    try {
        qsizetype index = 0;
        for (const element item : array) {
            simdjson::dom::object object;
            if (item.get_object().get(object) != simdjson::SUCCESS) {
                throw ReadFault{QStringLiteral("element %1: expected an object, found %2")
                                    .arg(index)
                                    .arg(typeName(item))};
            }
            result.events.append(ElementReader(index).read(object, readTime));
            ++index;
        }
    } catch (const ReadFault& fault) {
        return {{}, fault.message};
    }
    return result;
}
