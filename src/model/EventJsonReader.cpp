#include "EventJsonReading.h"
#include "Iso8601.h"

#include <cstring>
#include <memory>
#include <new>
#include <simdjson.h>

using namespace EventJsonReading;

namespace {

// The value of each byte as a hex digit, or -1.
constexpr std::array<signed char, 256> kHexValues = [] {
    std::array<signed char, 256> values{};
    values.fill(-1);
    for (int c = 0; c < 10; ++c) {
        values[std::size_t('0' + c)] = static_cast<signed char>(c);
    }
    for (int c = 0; c < 6; ++c) {
        values[std::size_t('a' + c)] = values[std::size_t('A' + c)] =
            static_cast<signed char>(10 + c);
    }
    return values;
}();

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
    std::memcpy(copy.get(), json.data(), size);
    std::memset(copy.get() + size, 0, kPadding);
    const QByteArrayView padded(copy.get(), qsizetype(size));

    if (readers == Readers::both) {
        if (std::optional<QList<Event>> events = readInOnePass(padded, readTime)) {
            return {*std::move(events), {}};
        }
    }
    return readTree(padded, readTime);
}

} // namespace

// Without a branch per digit: every event has one, and random digits defeat
// branch prediction.
bool EventJsonReading::parseUuid(std::string_view text, QUuid& id)
{
    if (text.size() != 36 || text[8] != '-' || text[13] != '-' || text[18] != '-' ||
        text[23] != '-') {
        return false;
    }
    static constexpr std::array<std::uint8_t, 16> kPairs = {0,  2,  4,  6,  9,  11, 14, 16,
                                                            19, 21, 24, 26, 28, 30, 32, 34};
    uchar b[16];
    int invalid = 0;
    for (std::size_t i = 0; i < 16; ++i) {
        const int high = kHexValues[uchar(text[kPairs[i]])];
        const int low = kHexValues[uchar(text[kPairs[i] + 1])];
        invalid |= high | low;
        b[i] = uchar(high << 4 | low);
    }
    if (invalid < 0) {
        return false;
    }
    // The bytes in RFC 4122 order, as QUuid::fromRfc4122 reads them, but
    // inline.
    id = QUuid(uint(b[0]) << 24 | uint(b[1]) << 16 | uint(b[2]) << 8 | b[3],
               ushort(b[4] << 8 | b[5]), ushort(b[6] << 8 | b[7]), b[8], b[9], b[10], b[11], b[12],
               b[13], b[14], b[15]);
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

EventJson::DecodeResult EventJsonReading::decodeWithTree(QByteArrayView json,
                                                         const QDateTime& readTime)
{
    return decodeWith(json, readTime, Readers::treeOnly);
}

EventJson::DecodeResult EventJson::decode(QByteArrayView json, const QDateTime& readTime)
{
    return decodeWith(json, readTime, Readers::both);
}
