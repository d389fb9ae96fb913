#include "Base64.h"
#include "EventJson.h"
#include "Iso8601.h"

#include <QCborValue>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>

// The reader leans on QJsonDocument for the grammar and applies the reading
// rules itself. Every member is checked; the first bad one ends the reading
// with a message naming the element and the key.

namespace {

// Thrown inside the reader only, caught in decode(): the first fault ends the
// whole document, and unwinding is simpler than threading a status through
// every helper.
struct ReadFault
{
    QString message;
};

QString typeName(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Null:
        return QStringLiteral("null");
    case QJsonValue::Bool:
        return QStringLiteral("a boolean");
    case QJsonValue::Double:
        return QStringLiteral("a number");
    case QJsonValue::String:
        return QStringLiteral("a string");
    case QJsonValue::Array:
        return QStringLiteral("an array");
    case QJsonValue::Object:
        return QStringLiteral("an object");
    case QJsonValue::Undefined:
        break;
    }
    return QStringLiteral("nothing");
}

// A value quoted for a message, cut short so a huge member stays readable.
QString quoted(QStringView text)
{
    constexpr qsizetype kLimit = 40;
    if (text.size() <= kLimit) {
        return u'"' + text.toString() + u'"';
    }
    return u'"' + text.left(kLimit).toString() + QStringLiteral("\u2026\"");
}

class ElementReader
{
public:
    ElementReader(qsizetype index, const QJsonObject& object) : m_index(index), m_object(object) {}

    [[noreturn]] void fail(QLatin1StringView key, const QString& what) const
    {
        throw ReadFault{QStringLiteral("element %1: key \"%2\": %3").arg(m_index).arg(key, what)};
    }

    // The member, or Undefined/Null for an absent/null one.
    [[nodiscard]] QJsonValue member(QLatin1StringView key) const { return m_object.value(key); }

    [[nodiscard]] static bool isAbsent(const QJsonValue& value)
    {
        return value.isUndefined() || value.isNull();
    }

    QJsonValue required(QLatin1StringView key) const
    {
        QJsonValue value = member(key);
        if (value.isUndefined()) {
            throw ReadFault{
                QStringLiteral("element %1: key \"%2\" is missing").arg(m_index).arg(key)};
        }
        if (value.isNull()) {
            throw ReadFault{QStringLiteral("element %1: key \"%2\" is null").arg(m_index).arg(key)};
        }
        return value;
    }

    QString string(QLatin1StringView key, const QJsonValue& value) const
    {
        if (!value.isString()) {
            fail(key, QStringLiteral("expected a string, found %1").arg(typeName(value)));
        }
        return value.toString();
    }

    QDateTime date(QLatin1StringView key, const QJsonValue& value) const
    {
        const QString text = string(key, value);
        const std::optional<qint64> msecs = Iso8601::parse(text);
        if (!msecs) {
            fail(key, QStringLiteral("%1 is not an ISO 8601 date-time").arg(quoted(text)));
        }
        return QDateTime::fromMSecsSinceEpoch(*msecs, Qt::UTC);
    }

    template<typename E> E enumeration(QLatin1StringView key, E fallback) const
    {
        const QJsonValue value = member(key);
        if (isAbsent(value)) {
            return fallback;
        }
        const QString text = string(key, value);
        const std::optional<E> parsed = fromRawValue<E>(text);
        if (!parsed) {
            fail(key, QStringLiteral("%1 is not a valid value").arg(quoted(text)));
        }
        return *parsed;
    }

    QUuid uuid(QLatin1StringView key, const QJsonValue& value) const;
    qint64 integer(QLatin1StringView key, const QJsonValue& value) const;

private:
    qsizetype m_index;
    const QJsonObject& m_object;
};

int hexValue(char16_t c)
{
    if (c >= u'0' && c <= u'9') {
        return c - u'0';
    }
    if (c >= u'a' && c <= u'f') {
        return c - u'a' + 10;
    }
    if (c >= u'A' && c <= u'F') {
        return c - u'A' + 10;
    }
    return -1;
}

// Exactly 8-4-4-4-12 hex digits, either case; no braces, no other forms.
std::optional<QUuid> parseUuid(QStringView text)
{
    if (text.size() != 36) {
        return std::nullopt;
    }
    uchar bytes[16];
    int byte = 0;
    for (qsizetype i = 0; i < 36;) {
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (text[i] != u'-') {
                return std::nullopt;
            }
            ++i;
            continue;
        }
        const int high = hexValue(text[i].unicode());
        const int low = hexValue(text[i + 1].unicode());
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        bytes[byte++] = uchar(high << 4 | low);
        i += 2;
    }
    return QUuid::fromRfc4122(QByteArrayView(reinterpret_cast<const char*>(bytes), 16));
}

QUuid ElementReader::uuid(QLatin1StringView key, const QJsonValue& value) const
{
    const QString text = string(key, value);
    const std::optional<QUuid> id = parseUuid(text);
    if (!id) {
        fail(key, QStringLiteral("%1 is not a UUID").arg(quoted(text)));
    }
    return *id;
}

qint64 ElementReader::integer(QLatin1StringView key, const QJsonValue& value) const
{
    if (!value.isDouble()) {
        fail(key, QStringLiteral("expected an integer, found %1").arg(typeName(value)));
    }
    // QJsonDocument keeps a number written without fraction or exponent that
    // fits 64 bits as an exact integer, anything else as a double. Only the
    // former is a position: a double would round large values silently.
    const QCborValue number = QCborValue::fromJsonValue(value);
    if (!number.isInteger()) {
        fail(key, QStringLiteral("%1 is not a whole number between -2^63 and 2^63-1")
                      .arg(QString::number(value.toDouble(), 'g', 17)));
    }
    return number.toInteger();
}

Event readEvent(qsizetype index, const QJsonObject& object, const QDateTime& readTime)
{
    const ElementReader reader(index, object);
    const QUuid id = reader.uuid(QLatin1StringView("id"), reader.required(QLatin1StringView("id")));
    QString name =
        reader.string(QLatin1StringView("name"), reader.required(QLatin1StringView("name")));
    const QDateTime date =
        reader.date(QLatin1StringView("date"), reader.required(QLatin1StringView("date")));

    const QJsonValue createdAtValue = reader.member(QLatin1StringView("createdAt"));
    const QDateTime createdAt = ElementReader::isAbsent(createdAtValue)
                                    ? readTime
                                    : reader.date(QLatin1StringView("createdAt"), createdAtValue);

    std::optional<QString> icon;
    const QJsonValue iconValue = reader.member(QLatin1StringView("icon"));
    if (!ElementReader::isAbsent(iconValue)) {
        icon = reader.string(QLatin1StringView("icon"), iconValue);
    }
    std::optional<QByteArray> image;
    const QJsonValue imageValue = reader.member(QLatin1StringView("iconImageData"));
    if (!ElementReader::isAbsent(imageValue)) {
        const QString text = reader.string(QLatin1StringView("iconImageData"), imageValue);
        image = Base64::decode(text);
        if (!image) {
            reader.fail(QLatin1StringView("iconImageData"),
                        QStringLiteral("%1 is not padded standard Base64").arg(quoted(text)));
        }
    }
    qint64 order = 0;
    const QJsonValue orderValue = reader.member(QLatin1StringView("manualSortOrder"));
    if (!ElementReader::isAbsent(orderValue)) {
        order = reader.integer(QLatin1StringView("manualSortOrder"), orderValue);
    }

    // Built in one go so the default member initializer of `id` (a fresh
    // random UUID, costly in bulk) never runs.
    return Event{
        .id = id,
        .name = std::move(name),
        .date = date,
        .unit = reader.enumeration(QLatin1StringView("unit"), EventUnit::day),
        .repeatRule = reader.enumeration(QLatin1StringView("repeatRule"), EventRepeat::noRepeat),
        .reminder = reader.enumeration(QLatin1StringView("reminder"), EventReminder::noRemind),
        .icon = std::move(icon),
        .iconImageData = std::move(image),
        .type = reader.enumeration(QLatin1StringView("type"), EventType::date),
        .createdAt = createdAt,
        .manualSortOrder = order,
    };
}

} // namespace

EventJson::DecodeResult EventJson::decode(QByteArrayView json, const QDateTime& readTime)
{
    QJsonParseError parseError;
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray::fromRawData(json.data(), json.size()), &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        return {{},
                QStringLiteral("not valid JSON: %1 at offset %2")
                    .arg(parseError.errorString())
                    .arg(parseError.offset)};
    }
    if (!document.isArray()) {
        return {{}, QStringLiteral("the document is not a JSON array")};
    }
    const QJsonArray array = document.array();
    DecodeResult result;
    result.events.reserve(array.size());
    try {
        for (qsizetype index = 0; index < array.size(); ++index) {
            const QJsonValue element = array.at(index);
            if (!element.isObject()) {
                throw ReadFault{QStringLiteral("element %1: expected an object, found %2")
                                    .arg(index)
                                    .arg(typeName(element))};
            }
            result.events.append(readEvent(index, element.toObject(), readTime));
        }
    } catch (const ReadFault& fault) {
        return {{}, fault.message};
    }
    return result;
}
