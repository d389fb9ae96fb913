// libFuzzer harness for the import of a file by content: event lists,
// calendars (through libical) and contacts (our own parser). Any input must
// come back as events or as an error, never as a crash, a hang or a
// sanitizer report; a failed import holds no event; an import applied twice
// adds nothing the second time; and what was imported exports to a calendar
// that libical reads without a single error.

#include "Clock.h"
#include "IcsExport.h"
#include "ImportFile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <libical/ical.h>

namespace {

void check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "import broken: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A fixed moment and zone, so the outcome depends on the input alone.
    static const QDateTime now = [] {
        Clock::setTimeZone("America/New_York");
        Clock::setLocale("en_US");
        const QDateTime moment = QDateTime::fromMSecsSinceEpoch(1797249600000, Qt::UTC);
        Clock::setNow(moment);
        return moment;
    }();

    const QByteArrayView input(reinterpret_cast<const char*>(data), qsizetype(size));
    const ImportResult result = ImportFile::decode(input, now);
    if (!result.ok()) {
        check(result.events.isEmpty(), "a failed import returned events");
        return 0;
    }
    for (const Event& event : result.events) {
        check(event.date.isValid() && event.createdAt.isValid(), "an event without a date");
    }
    if (result.format == ImportResult::Format::eventList) {
        return 0;
    }
    const ImportOutcome first = applyImport({}, result, 0);
    const ImportOutcome second = applyImport(first.events, result, first.imported);
    check(second.imported == 0 && second.events == first.events, "a second import added events");

    const QByteArray calendar = IcsExport::encode(first.events, now);
    icalcomponent* root = icalparser_parse_string(calendar.constData());
    if (!root || icalcomponent_count_errors(root) != 0) {
        std::fwrite(calendar.constData(), 1, size_t(calendar.size()), stderr);
        check(false, "the export does not parse without errors");
    }
    icalcomponent_free(root);
    return 0;
}
