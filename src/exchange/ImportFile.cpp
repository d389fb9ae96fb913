/*
 * Recognises an import by the first characters of its content and passes it to the matching
 * reader. The size limit is checked before the content is looked at, so no reader gets more than
 * kMaxBytes. The calendar and contacts readers return a finished ImportResult, while the event
 * list's decode result is turned into one here.
 */
#include "ImportFile.h"

#include "EventJson.h"
#include "IcsImport.h"
#include "VCardImport.h"

namespace ImportFile {
namespace {

// The content after a byte order mark and white space.
QByteArrayView content(QByteArrayView bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        bytes = bytes.sliced(3);
    }
    qsizetype at = 0;
    while (at < bytes.size() &&
           (bytes[at] == ' ' || bytes[at] == '\t' || bytes[at] == '\r' || bytes[at] == '\n')) {
        ++at;
    }
    return bytes.sliced(at);
}

// The size test comes first because first() requires at least that many bytes; a shorter text
// simply does not match.
bool beginsWith(QByteArrayView text, QByteArrayView keyword)
{
    return text.size() >= keyword.size() &&
           text.first(keyword.size()).compare(keyword, Qt::CaseInsensitive) == 0;
}

} // namespace

ImportResult decode(QByteArrayView bytes, const QDateTime& readTime)
{
    using Format = ImportResult::Format;
    if (bytes.size() > kMaxBytes) {
        return ImportResult::failure(
            Format::unknown,
            QStringLiteral("The file is larger than the limit of %1 MiB; it was not read.")
                .arg(kMaxBytes / (1024 * 1024)));
    }
    const QByteArrayView text = content(bytes);
    if (beginsWith(text, "BEGIN:VCALENDAR")) {
        return IcsImport::read(text);
    }
    if (beginsWith(text, "BEGIN:VCARD")) {
        return VCardImport::read(text);
    }
    // Only the opening bracket is tested here; whether the rest is a valid list is left to
    // EventJson.
    if (text.startsWith('[') || text.startsWith('{')) {
        const EventJson::DecodeResult decoded = EventJson::decode(bytes, readTime);
        ImportResult result;
        // Set before the error check, so a malformed list is still reported as an event list, with
        // its events left empty.
        result.format = Format::eventList;
        if (!decoded.ok()) {
            result.error = QStringLiteral("Not a valid event list: %1").arg(decoded.error);
            return result;
        }
        result.events = decoded.events;
        return result;
    }
    return ImportResult::failure(Format::unknown,
                                 QStringLiteral("The file is neither an event list (.json), a "
                                                "calendar (.ics) nor contacts (.vcf)."));
}

} // namespace ImportFile
