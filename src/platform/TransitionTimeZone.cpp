/*
 * Turns an ascending list of UTC transitions into an ICU time zone that answers offset queries by
 * binary search. A query first becomes an index into that list, through indexAt() for an instant
 * or indexFromLocal() for a wall time, and offsetsOf() then reads the offsets, with -1 standing
 * for the period before the first transition. The constructor fills one Rules object and stores it
 * as const, so clones can share it through a pointer. The ascending order is relied on by the
 * searches and is not checked here.
 */
#include "TransitionTimeZone.h"

#include "Clock.h"

#include <algorithm>
#include <map>
#include <unicode/gregocal.h>
#include <unicode/tzrule.h>
#include <unicode/tztrans.h>

namespace {

constexpr double kMSecsPerDay = 86400000.0;
// No zone's offset comes near two days; local lookups start their search
// this far after the wall time.
constexpr double kLocalReach = 2 * kMSecsPerDay;

// Masks of UTimeZoneLocalOption, as ICU's own zones read it.
constexpr int kFormerLatterMask = 0x0C;
// Daylight (0x03) contains the bit of standard (0x01), and latter fills its whole mask, so options
// must be masked and compared for equality; testing single bits would confuse them.
constexpr int kStdDstMask = 0x03;
constexpr int kStandard = 0x01;
constexpr int kDaylight = 0x03;
constexpr int kLatter = 0x0C;

// Days from 1970-01-01 to a proleptic Gregorian date (month 1-based).
qint64 daysFromCivil(qint64 year, int month, int day)
{
    // Years are counted from March, so that a leap day is the last day of its year; January and
    // February belong to the year before.
    year -= month <= 2 ? 1 : 0;
    // Division truncates towards zero, so negative years are shifted first to round down: year -1
    // gives era -1 and yearOfEra 399.
    const qint64 era = (year >= 0 ? year : year - 399) / 400;
    const qint64 yearOfEra = year - era * 400;
    // The fraction yields the days before each month counted from March: 0 for March, 31 for
    // April, 61 for May. The day is simply added.
    const qint64 dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const qint64 dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // For 1970-01-01 the year is 1969, era 4, yearOfEra 369 and dayOfYear 306, so dayOfEra is
    // 135080 and 584388 + 135080 - 719468 = 0.
    return era * 146097 + dayOfEra - 719468;
}

} // namespace

// The transitions, and ICU rule objects describing them for the callers that
// ask for rules (one rule per distinct pair of offsets).
struct TransitionTimeZone::Rules
{
    int32_t initialRaw = 0;
    int32_t initialDst = 0;
    // `at`, `raw`, `dst` and `ruleOf` run in parallel: one index means the same transition in all
    // four. Times are doubles because ICU's UDate is one.
    std::vector<double> at;
    std::vector<int32_t> raw;
    std::vector<int32_t> dst;
    std::vector<std::size_t> ruleOf; // per transition, into `rules`
    std::unique_ptr<icu::InitialTimeZoneRule> initial;
    std::vector<std::unique_ptr<icu::TimeArrayTimeZoneRule>> rules;
};

TransitionTimeZone::TransitionTimeZone(const icu::UnicodeString& id, int32_t initialRaw,
                                       int32_t initialDst,
                                       const std::vector<Transition>& transitions)
    : RuleBasedTimeZone(id, new icu::InitialTimeZoneRule(id, initialRaw, initialDst))
{
    UErrorCode status = U_ZERO_ERROR;
    complete(status); // the base's own (empty) list, never consulted
    auto rules = std::make_shared<Rules>();
    rules->initialRaw = initialRaw;
    rules->initialDst = initialDst;
    // A second initial rule is needed because the base class owns the one passed to it, while this
    // one is lent out by getTimeZoneRules() and copied into transitions.
    rules->initial = std::make_unique<icu::InitialTimeZoneRule>(id, initialRaw, initialDst);
    // Groups the start times by offset pair: a zone switching a hundred times between the same two
    // pairs ends up with two rules. Within a group the times stay ascending, as the input is.
    std::map<std::pair<int32_t, int32_t>, std::vector<UDate>> starts;
    for (const Transition& transition : transitions) {
        rules->at.push_back(double(transition.at));
        rules->raw.push_back(transition.raw);
        rules->dst.push_back(transition.dst);
        starts[{transition.raw, transition.dst}].push_back(double(transition.at));
    }
    std::map<std::pair<int32_t, int32_t>, std::size_t> indexOf;
    for (const auto& [offsets, moments] : starts) {
        indexOf[offsets] = rules->rules.size();
        rules->rules.push_back(std::make_unique<icu::TimeArrayTimeZoneRule>(
            id, offsets.first, offsets.second, moments.data(), int32_t(moments.size()),
            icu::DateTimeRule::UTC_TIME));
    }
    // A second pass, since a rule's index is known only once all pairs are grouped; the map orders
    // rules by offsets, not by time.
    for (const Transition& transition : transitions) {
        rules->ruleOf.push_back(indexOf[{transition.raw, transition.dst}]);
    }
    m_rules = std::move(rules);
}

TransitionTimeZone::~TransitionTimeZone() = default;

TransitionTimeZone* TransitionTimeZone::clone() const
{
    return new TransitionTimeZone(*this);
}

bool TransitionTimeZone::operator==(const icu::TimeZone& other) const
{
    // Calls TimeZone's comparison directly, for class and id, passing over RuleBasedTimeZone's,
    // which would look at the base's own rules.
    return TimeZone::operator==(other) && hasSameRules(other);
}

// Ids play no part here. Clones match at once by sharing one Rules object; otherwise the offsets
// and times are compared, and the ICU rule objects, being derived from them, are left out.
UBool TransitionTimeZone::hasSameRules(const icu::TimeZone& other) const
{
    const auto* same = dynamic_cast<const TransitionTimeZone*>(&other);
    if (!same) {
        return false;
    }
    const Rules& a = *m_rules;
    const Rules& b = *same->m_rules;
    return &a == &b || (a.initialRaw == b.initialRaw && a.initialDst == b.initialDst &&
                        a.at == b.at && a.raw == b.raw && a.dst == b.dst);
}

qint64 TransitionTimeZone::indexAt(double utc) const
{
    // upper_bound makes a transition apply from its very instant: with transitions at 100 and 200,
    // 99 gives -1, 100 gives 0 and 250 gives 1.
    const auto& at = m_rules->at;
    return qint64(std::upper_bound(at.begin(), at.end(), utc) - at.begin()) - 1;
}

qint64 TransitionTimeZone::indexFromLocal(double local, int nonExisting, int duplicated) const
{
    // As ICU's own zones do: each transition is placed on the local time line
    // with the offset before or after it, chosen by the options, and the last
    // one placed at or before the wall time applies.
    const Rules& rules = *m_rules;
    const auto& at = rules.at;
    // A wall time can be behind UTC, so transitions later than `local` read as UTC may already
    // apply. Starting two days ahead covers them, and the walk back normally ends after a few
    // steps.
    qint64 index =
        qint64(std::upper_bound(at.begin(), at.end(), local + kLocalReach) - at.begin()) - 1;
    for (; index >= 0; --index) {
        const std::size_t i = std::size_t(index);
        const int32_t before =
            index == 0 ? rules.initialRaw + rules.initialDst : rules.raw[i - 1] + rules.dst[i - 1];
        const int32_t after = rules.raw[i] + rules.dst[i];
        const bool dstBefore = (index == 0 ? rules.initialDst : rules.dst[i - 1]) != 0;
        const bool dstAfter = rules.dst[i] != 0;
        const bool dstToStd = dstBefore && !dstAfter;
        const bool stdToDst = !dstBefore && dstAfter;
        double placed = at[i];
        if (after - before >= 0) { // a gap: wall times that never happen
            const int kind = nonExisting & kStdDstMask;
            // Standard or daylight options favour that side of the change whichever way the clock
            // moves. They decide only when exactly one side has daylight saving; otherwise former
            // or latter does.
            if ((kind == kStandard && dstToStd) || (kind == kDaylight && stdToDst)) {
                placed += before;
            } else if ((kind == kStandard && stdToDst) || (kind == kDaylight && dstToStd)) {
                placed += after;
            } else {
                // Clocks going from +1 h to +2 h at 01:00 UTC skip 02:00 to 03:00. Latter places
                // the change at 02:00, so 02:30 gets +2 h; former places it at 03:00, so 02:30
                // falls through to the earlier +1 h.
                placed += (nonExisting & kFormerLatterMask) == kLatter ? before : after;
            }
        } else { // wall times that happen twice
            const int kind = duplicated & kStdDstMask;
            if ((kind == kStandard && dstToStd) || (kind == kDaylight && stdToDst)) {
                placed += after;
            } else if ((kind == kStandard && stdToDst) || (kind == kDaylight && dstToStd)) {
                placed += before;
            } else {
                // Going from +2 h to +1 h at 01:00 UTC repeats 02:00 to 03:00. Latter places the
                // change at 02:00, so 02:30 gets +1 h; former places it at 03:00 and 02:30 keeps
                // +2 h.
                placed += (duplicated & kFormerLatterMask) == kLatter ? after : before;
            }
        }
        if (local >= placed) {
            break;
        }
    }
    // Still -1 when the wall time lies before every placed transition, which offsetsOf() reads as
    // the initial offsets.
    return index;
}

void TransitionTimeZone::offsetsOf(qint64 index, int32_t& raw, int32_t& dst) const
{
    if (index < 0) {
        raw = m_rules->initialRaw;
        dst = m_rules->initialDst;
    } else {
        raw = m_rules->raw[std::size_t(index)];
        dst = m_rules->dst[std::size_t(index)];
    }
}

int32_t TransitionTimeZone::getOffset(uint8_t era, int32_t year, int32_t month, int32_t day,
                                      uint8_t dayOfWeek, int32_t millis, UErrorCode& status) const
{
    // The month length is a dummy, as the overload ignores it.
    return getOffset(era, year, month, day, dayOfWeek, millis, 31, status);
}

int32_t TransitionTimeZone::getOffset(uint8_t era, int32_t year, int32_t month, int32_t day,
                                      uint8_t /*dayOfWeek*/, int32_t millis,
                                      int32_t /*monthLength*/, UErrorCode& status) const
{
    if (U_FAILURE(status)) {
        return 0;
    }
    if (month < UCAL_JANUARY || month > UCAL_DECEMBER) {
        status = U_ILLEGAL_ARGUMENT_ERROR;
        return 0;
    }
    // There is no year 0 in era notation: 1 BC becomes 0 and 2 BC becomes -1, as daysFromCivil()
    // expects.
    const qint64 fullYear = era == icu::GregorianCalendar::BC ? 1 - qint64(year) : year;
    // ICU months start at 0, those of daysFromCivil() at 1.
    const double local = double(daysFromCivil(fullYear, month + 1, day)) * kMSecsPerDay + millis;
    int32_t raw = 0;
    int32_t dst = 0;
    getOffset(local, true, raw, dst, status);
    return raw + dst;
}

void TransitionTimeZone::getOffset(UDate date, UBool local, int32_t& rawOffset, int32_t& dstOffset,
                                   UErrorCode& status) const
{
    if (U_FAILURE(status)) {
        return;
    }
    // A local time that is skipped reads with the offset before the gap, a
    // repeated one as its second occurrence, as ICU's own zones answer.
    offsetsOf(local ? indexFromLocal(date, UCAL_TZ_LOCAL_FORMER, UCAL_TZ_LOCAL_LATTER)
                    : indexAt(date),
              rawOffset, dstOffset);
}

void TransitionTimeZone::getOffsetFromLocal(UDate date, UTimeZoneLocalOption nonExistingTimeOpt,
                                            UTimeZoneLocalOption duplicatedTimeOpt,
                                            int32_t& rawOffset, int32_t& dstOffset,
                                            UErrorCode& status) const
{
    if (U_FAILURE(status)) {
        return;
    }
    offsetsOf(indexFromLocal(date, nonExistingTimeOpt, duplicatedTimeOpt), rawOffset, dstOffset);
}

void TransitionTimeZone::setRawOffset(int32_t /*offsetMillis*/)
{
    // The offsets are the system's; nothing in the app sets them.
}

int32_t TransitionTimeZone::getRawOffset() const
{
    int32_t raw = 0;
    int32_t dst = 0;
    offsetsOf(indexAt(double(Clock::nowMSecs())), raw, dst);
    return raw;
}

UBool TransitionTimeZone::useDaylightTime() const
{
    // As ICU's own zones: whether daylight saving is used in the current year.
    const double now = double(Clock::nowMSecs());
    // The window reaches 366 days to either side of now. It starts with the transition already in
    // force at its beginning, so a daylight period running into the window counts.
    const qint64 from = indexAt(now - 366 * kMSecsPerDay);
    const qint64 to = indexAt(now + 366 * kMSecsPerDay);
    for (qint64 index = std::max<qint64>(from, 0); index <= to; ++index) {
        if (m_rules->dst[std::size_t(index)] != 0) {
            return true;
        }
    }
    // The initial offsets have no index, so the loop cannot see them; they matter only if the
    // window begins before the first transition.
    return from < 0 && m_rules->initialDst != 0;
}

UBool TransitionTimeZone::inDaylightTime(UDate date, UErrorCode& status) const
{
    int32_t raw = 0;
    int32_t dst = 0;
    // If status already holds a failure, dst stays 0 and the answer is false.
    getOffset(date, false, raw, dst, status);
    return dst != 0;
}

// The index must be that of an existing transition; both callers rule out an empty or exhausted
// search first.
void TransitionTimeZone::fillTransition(qint64 index, icu::TimeZoneTransition& result) const
{
    const Rules& rules = *m_rules;
    const std::size_t i = std::size_t(index);
    result.setTime(rules.at[i]);
    // The cast gives both branches a common type, as the initial rule and the others are of
    // different classes.
    result.setFrom(index == 0 ? static_cast<const icu::TimeZoneRule&>(*rules.initial)
                              : *rules.rules[rules.ruleOf[i - 1]]);
    result.setTo(*rules.rules[rules.ruleOf[i]]);
}

UBool TransitionTimeZone::getNextTransition(UDate base, UBool inclusive,
                                            icu::TimeZoneTransition& result) const
{
    const auto& at = m_rules->at;
    // With transitions at 100 and 200 and base 100, inclusive finds 100 and exclusive finds 200.
    const auto next = inclusive ? std::lower_bound(at.begin(), at.end(), base)
                                : std::upper_bound(at.begin(), at.end(), base);
    if (next == at.end()) {
        return false;
    }
    fillTransition(next - at.begin(), result);
    return true;
}

UBool TransitionTimeZone::getPreviousTransition(UDate base, UBool inclusive,
                                                icu::TimeZoneTransition& result) const
{
    const auto& at = m_rules->at;
    // Finds the first transition past the wanted one, then steps back: for base 200 in a list of
    // 100 and 200, inclusive yields 200 and exclusive 100.
    const auto after = inclusive ? std::upper_bound(at.begin(), at.end(), base)
                                 : std::lower_bound(at.begin(), at.end(), base);
    if (after == at.begin()) {
        return false;
    }
    fillTransition(after - at.begin() - 1, result);
    return true;
}

int32_t TransitionTimeZone::countTransitionRules(UErrorCode& /*status*/) const
{
    // The initial rule is not counted, matching what getTimeZoneRules() writes to its array.
    return int32_t(m_rules->rules.size());
}

void TransitionTimeZone::getTimeZoneRules(const icu::InitialTimeZoneRule*& initial,
                                          const icu::TimeZoneRule* trsrules[], int32_t& trscount,
                                          UErrorCode& status) const
{
    if (U_FAILURE(status)) {
        return;
    }
    initial = m_rules->initial.get();
    // On entry trscount is the array's capacity, on return the number written. The pointers still
    // belong to the shared Rules, so they last only while a zone holding it exists.
    const int32_t count = std::min<int32_t>(trscount, int32_t(m_rules->rules.size()));
    for (int32_t i = 0; i < count; ++i) {
        trsrules[i] = m_rules->rules[std::size_t(i)].get();
    }
    trscount = count;
}

std::size_t TransitionTimeZone::transitionCount() const
{
    return m_rules->at.size();
}

TransitionTimeZone::Transition TransitionTimeZone::transitionAt(std::size_t index) const
{
    // The index is not checked and must be below transitionCount().
    return {qint64(m_rules->at[index]), m_rules->raw[index], m_rules->dst[index]};
}

UClassID TransitionTimeZone::getStaticClassID()
{
    // Only the address matters, as an identity for the class; the value is never read.
    static char id = 0;
    return &id;
}

UClassID TransitionTimeZone::getDynamicClassID() const
{
    return getStaticClassID();
}
