#pragma once

#include <QtGlobal>
#include <unicode/uversion.h>
#include <vector>

U_NAMESPACE_BEGIN
class BasicTimeZone;
class TimeZone;
U_NAMESPACE_END

// The UTC offsets of one ICU time zone, read from a table of its transitions
// between 1900 and 2100 that is built once. ICU answers an offset for a
// present-day instant from the zone's final rule, which costs a calendar
// computation each time; a binary search in the table gives the same answer
// in a few nanoseconds. Outside the table, or for a zone that cannot list
// its transitions, ICU answers directly.
class ZoneOffsets
{
public:
    // Keeps a reference to `zone`, which must outlive this object.
    explicit ZoneOffsets(const icu::TimeZone& zone);

    // The total UTC offset (standard plus daylight saving) at an instant, in ms.
    [[nodiscard]] int at(qint64 msecs) const;

    // The offset that turns a local wall-clock time (ms since the local
    // epoch) into an instant, as icu::BasicTimeZone::getOffsetFromLocal does:
    // a wall time inside a gap takes the offset from before the gap; a
    // repeated one takes its first occurrence or, if not `firstOfRepeated`,
    // its second.
    [[nodiscard]] int fromLocal(qint64 localMSecs, bool firstOfRepeated) const;

    [[nodiscard]] std::size_t transitionCount() const { return m_at.size(); }

private:
    // The offset in force at `t` on a timeline whose transitions stand at
    // `placements` (one entry per entry of m_after).
    [[nodiscard]] int offsetAt(const std::vector<qint64>& placements, qint64 t) const;

    void build();

    const icu::TimeZone& m_zone;
    const icu::BasicTimeZone* m_basic = nullptr;
    bool m_tabled = false;
    int m_initialOffset = 0;  // in force at the start of the table
    std::vector<qint64> m_at; // transition instants, ascending
    std::vector<int> m_after; // offset from each transition on
    // Wall-clock times from which each transition's new offset applies
    // when reading local times (first or second reading of a repeated time).
    std::vector<qint64> m_localFirst;
    std::vector<qint64> m_localSecond;
};
