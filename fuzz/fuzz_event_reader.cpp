// libFuzzer harness for the event-file reader. Any input must come back as a
// list or as an error, never as a crash, a hang or a sanitizer report; the
// reader must come to exactly what its tree reader alone comes to (the same
// events, or the same error); and a list that was read must survive writing
// and reading again unchanged (apart from the fraction of a second, which the
// written form drops).

#include "EventJson.h"
#include "EventJsonReading.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <QCoreApplication>
#include <QJsonDocument>

namespace {

void check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "round trip broken: %s\n", what);
        std::abort();
    }
}

QDateTime wholeSeconds(const QDateTime& moment)
{
    const qint64 msecs = moment.toMSecsSinceEpoch();
    const qint64 rest = ((msecs % 1000) + 1000) % 1000;
    return QDateTime::fromMSecsSinceEpoch(msecs - rest, Qt::UTC);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A fixed moment, so the outcome depends on the input alone.
    static const QDateTime readTime = QDateTime::fromMSecsSinceEpoch(1741944600123, Qt::UTC);

    const QByteArrayView input(reinterpret_cast<const char*>(data), qsizetype(size));
    const EventJson::DecodeResult first = EventJson::decode(input, readTime);
    const EventJson::DecodeResult reference = EventJsonReading::decodeWithTree(input, readTime);
    check(first.error == reference.error, "the reader and the tree reader disagree on the error");
    check(first.events == reference.events, "the reader and the tree reader read other events");
    if (!first.ok()) {
        check(first.events.isEmpty(), "a failed read returned events");
        return 0;
    }

    const QByteArray written = EventJson::encode(first.events);
    check(!written.isEmpty(), "a list that was read could not be written");
    check(!QJsonDocument::fromJson(written).isNull(), "the written form is not JSON");

    const EventJson::DecodeResult second = EventJson::decode(written, readTime);
    check(second.ok(), "the written form does not read back");
    check(second.events.size() == first.events.size(), "the number of events changed");
    for (qsizetype i = 0; i < first.events.size(); ++i) {
        Event expected = first.events[i];
        expected.date = wholeSeconds(expected.date);
        expected.createdAt = wholeSeconds(expected.createdAt);
        check(second.events[i] == expected, "an event changed");
    }
    check(EventJson::encode(second.events) == written, "writing is not stable");
    return 0;
}
