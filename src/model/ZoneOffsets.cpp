#include "ZoneOffsets.h"

#include "TransitionTimeZone.h"

#include <algorithm>
#include <unicode/basictz.h>
#include <unicode/tzrule.h>
#include <unicode/tztrans.h>

namespace {

constexpr qint64 kTableBegin = -2208988800000; // 1900-01-01T00:00:00Z
constexpr qint64 kTableEnd = 4102444800000;    // 2100-01-01T00:00:00Z
// Local lookups stay this far inside the table so that every offset that
// can apply to them is in it.
constexpr qint64 kLocalMargin = 2 * 86400000;

int totalOffset(const icu::TimeZoneRule* rule)
{
    return rule->getRawOffset() + rule->getDSTSavings();
}

} // namespace

ZoneOffsets::ZoneOffsets(const icu::TimeZone& zone)
    : m_zone(zone), m_basic(dynamic_cast<const icu::BasicTimeZone*>(&zone))
{
    build();
}

void ZoneOffsets::build()
{
    if (!m_basic) {
        return;
    }
    UErrorCode status = U_ZERO_ERROR;
    int32_t raw = 0;
    int32_t dst = 0;
    m_zone.getOffset(double(kTableBegin), false, raw, dst, status);
    if (U_FAILURE(status)) {
        return;
    }
    m_initialOffset = raw + dst;

    int before = m_initialOffset;
    const auto add = [&](qint64 at, int after) {
        if (after == before) {
            return; // a change of name or of the standard/daylight split only
        }
        m_at.push_back(at);
        m_after.push_back(after);
        // The placement ICU gives each transition on the local time line: a
        // gap is read with the old offset up to its end; a repeated range
        // with the old offset (first reading) or the new one (second).
        const bool gap = after > before;
        m_localFirst.push_back(at + (gap ? after : before));
        m_localSecond.push_back(at + after);
        before = after;
    };
    if (const auto* listed = dynamic_cast<const TransitionTimeZone*>(m_basic)) {
        for (std::size_t i = 0; i < listed->transitionCount(); ++i) {
            const TransitionTimeZone::Transition transition = listed->transitionAt(i);
            if (transition.at > kTableBegin && transition.at < kTableEnd) {
                add(transition.at, transition.raw + transition.dst);
            }
        }
    } else {
        icu::TimeZoneTransition transition;
        double from = double(kTableBegin);
        while (m_basic->getNextTransition(from, false, transition) &&
               transition.getTime() < double(kTableEnd)) {
            from = transition.getTime();
            add(qint64(from), totalOffset(transition.getTo()));
        }
    }
    // Local lookups rely on the placements being in order, which holds
    // unless two transitions come closer than the jumps they make.
    m_tabled = std::is_sorted(m_localFirst.begin(), m_localFirst.end()) &&
               std::is_sorted(m_localSecond.begin(), m_localSecond.end());
}

int ZoneOffsets::offsetAt(const std::vector<qint64>& placements, qint64 t) const
{
    const auto next = std::upper_bound(placements.begin(), placements.end(), t);
    return next == placements.begin() ? m_initialOffset
                                      : m_after[std::size_t(next - placements.begin() - 1)];
}

int ZoneOffsets::at(qint64 msecs) const
{
    if (m_tabled && msecs >= kTableBegin && msecs < kTableEnd) {
        return offsetAt(m_at, msecs);
    }
    UErrorCode status = U_ZERO_ERROR;
    int32_t raw = 0;
    int32_t dst = 0;
    m_zone.getOffset(double(msecs), false, raw, dst, status);
    return U_SUCCESS(status) ? raw + dst : 0;
}

int ZoneOffsets::fromLocal(qint64 localMSecs, bool firstOfRepeated) const
{
    if (m_tabled && localMSecs >= kTableBegin + kLocalMargin &&
        localMSecs < kTableEnd - kLocalMargin) {
        return offsetAt(firstOfRepeated ? m_localFirst : m_localSecond, localMSecs);
    }
    UErrorCode status = U_ZERO_ERROR;
    int32_t raw = 0;
    int32_t dst = 0;
    if (m_basic) {
        m_basic->getOffsetFromLocal(double(localMSecs), UCAL_TZ_LOCAL_FORMER,
                                    firstOfRepeated ? UCAL_TZ_LOCAL_FORMER : UCAL_TZ_LOCAL_LATTER,
                                    raw, dst, status);
    } else {
        // TimeZone::getOffset reads local times like the default options.
        m_zone.getOffset(double(localMSecs), true, raw, dst, status);
    }
    return U_SUCCESS(status) ? raw + dst : 0;
}
