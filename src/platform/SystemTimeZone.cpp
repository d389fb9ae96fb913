#include "SystemTimeZone.h"

#include "TransitionTimeZone.h"

#include <map>
#include <mutex>
#include <QDateTime>
#include <QTimeZone>
#include <vector>

namespace {

constexpr qint64 kFirstMSecs = -5364662400000; // 1800-01-01T00:00:00Z
constexpr qint64 kLastMSecs = 4102444800000;   // 2100-01-01T00:00:00Z

// ICU's split of a total offset into raw and daylight parts, in ms. The
// total is what every computation uses; the split only names the period.
TransitionTimeZone::Transition offsetsOf(const QTimeZone::OffsetData& data)
{
    const int dst = data.daylightTimeOffset;
    // Qt marks a split it cannot tell with an out-of-range value.
    const bool sane = dst > -86400 && dst < 86400;
    return {data.atUtc.toMSecsSinceEpoch(), (data.offsetFromUtc - (sane ? dst : 0)) * 1000,
            sane ? dst * 1000 : 0};
}

std::unique_ptr<icu::TimeZone> build(const QByteArray& ianaId)
{
    const QTimeZone zone(ianaId);
    if (!zone.isValid()) {
        return nullptr;
    }
    const QDateTime first = QDateTime::fromMSecsSinceEpoch(kFirstMSecs, Qt::UTC);
    // offsetData() has nothing to say for a zone without transitions (UTC).
    QTimeZone::OffsetData before;
    before.atUtc = first;
    before.offsetFromUtc = zone.offsetFromUtc(first);
    before.daylightTimeOffset = zone.daylightTimeOffset(first);
    const TransitionTimeZone::Transition initial = offsetsOf(before);

    std::vector<TransitionTimeZone::Transition> transitions;
    TransitionTimeZone::Transition current = initial;
    QDateTime after = first;
    for (;;) {
        // QTimeZone::transitions() stops where the file's table ends (2037
        // in Debian's files); nextTransition() goes on with the file's rule,
        // except when asked from that last table entry itself (Qt 6.4), so
        // it is asked once more from a millisecond later.
        QTimeZone::OffsetData next = zone.nextTransition(after);
        if (!next.atUtc.isValid()) {
            next = zone.nextTransition(after.addMSecs(1));
        }
        if (!next.atUtc.isValid() || next.atUtc <= after ||
            next.atUtc.toMSecsSinceEpoch() >= kLastMSecs) {
            break;
        }
        after = next.atUtc;
        const TransitionTimeZone::Transition transition = offsetsOf(next);
        if (transition.raw != current.raw || transition.dst != current.dst) {
            transitions.push_back(transition);
            current = transition;
        }
    }
    return std::make_unique<TransitionTimeZone>(icu::UnicodeString::fromUTF8(ianaId.toStdString()),
                                                initial.raw, initial.dst, transitions);
}

} // namespace

namespace SystemTimeZone {

std::unique_ptr<icu::TimeZone> create(const QByteArray& ianaId)
{
    // Reading a zone takes milliseconds; tests and zone switches ask for the
    // same few zones again and again.
    static std::mutex mutex;
    static std::map<QByteArray, std::unique_ptr<icu::TimeZone>> built;
    const std::lock_guard lock(mutex);
    auto found = built.find(ianaId);
    if (found == built.end()) {
        found = built.emplace(ianaId, build(ianaId)).first;
    }
    return found->second ? std::unique_ptr<icu::TimeZone>(found->second->clone()) : nullptr;
}

} // namespace SystemTimeZone
