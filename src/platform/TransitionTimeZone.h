#pragma once

#include <memory>
#include <QtGlobal>
#include <unicode/rbtz.h>
#include <vector>

U_NAMESPACE_BEGIN
class InitialTimeZoneRule;
class TimeArrayTimeZoneRule;
U_NAMESPACE_END

// An ICU time zone defined by a list of transitions: the offsets in force
// before the first one and from each one on. SystemTimeZone fills it from the
// system's zone files. icu::RuleBasedTimeZone could hold the same list, but
// it searches it linearly and re-sorts it on every clone, and ICU clones the
// zone for each formatter and calendar (a date format cost 0.1 ms with it);
// here the list is shared between clones and searched by bisection. It
// derives from RuleBasedTimeZone (overriding every query) only because
// icu::Calendar gives its full handling of skipped and repeated wall times
// to ICU's own zone classes alone.
class TransitionTimeZone : public icu::RuleBasedTimeZone
{
public:
    struct Transition
    {
        qint64 at = 0; // ms since the epoch, UTC
        int32_t raw = 0;
        int32_t dst = 0;
    };

    // `transitions` must be in ascending order of `at`.
    TransitionTimeZone(const icu::UnicodeString& id, int32_t initialRaw, int32_t initialDst,
                       const std::vector<Transition>& transitions);
    TransitionTimeZone(const TransitionTimeZone&) = default;
    ~TransitionTimeZone() override;

    [[nodiscard]] TransitionTimeZone* clone() const override;
    bool operator==(const icu::TimeZone& other) const override;
    UBool hasSameRules(const icu::TimeZone& other) const override;

    int32_t getOffset(uint8_t era, int32_t year, int32_t month, int32_t day, uint8_t dayOfWeek,
                      int32_t millis, UErrorCode& status) const override;
    int32_t getOffset(uint8_t era, int32_t year, int32_t month, int32_t day, uint8_t dayOfWeek,
                      int32_t millis, int32_t monthLength, UErrorCode& status) const override;
    void getOffset(UDate date, UBool local, int32_t& rawOffset, int32_t& dstOffset,
                   UErrorCode& status) const override;
    void getOffsetFromLocal(UDate date, UTimeZoneLocalOption nonExistingTimeOpt,
                            UTimeZoneLocalOption duplicatedTimeOpt, int32_t& rawOffset,
                            int32_t& dstOffset, UErrorCode& status) const override;
    void setRawOffset(int32_t offsetMillis) override;
    int32_t getRawOffset() const override;
    UBool useDaylightTime() const override;
    UBool inDaylightTime(UDate date, UErrorCode& status) const override;

    UBool getNextTransition(UDate base, UBool inclusive,
                            icu::TimeZoneTransition& result) const override;
    UBool getPreviousTransition(UDate base, UBool inclusive,
                                icu::TimeZoneTransition& result) const override;
    int32_t countTransitionRules(UErrorCode& status) const override;
    void getTimeZoneRules(const icu::InitialTimeZoneRule*& initial,
                          const icu::TimeZoneRule* trsrules[], int32_t& trscount,
                          UErrorCode& status) const override;

    // The transitions themselves, for callers that table them (ZoneOffsets):
    // cheaper than getNextTransition(), which copies ICU rule objects.
    [[nodiscard]] std::size_t transitionCount() const;
    [[nodiscard]] Transition transitionAt(std::size_t index) const;

    static UClassID getStaticClassID();
    UClassID getDynamicClassID() const override;

private:
    struct Rules;

    // Index of the transition in force at an instant, or -1 before the first.
    [[nodiscard]] qint64 indexAt(double utc) const;
    [[nodiscard]] qint64 indexFromLocal(double local, int nonExisting, int duplicated) const;
    void offsetsOf(qint64 index, int32_t& raw, int32_t& dst) const;
    void fillTransition(qint64 index, icu::TimeZoneTransition& result) const;

    std::shared_ptr<const Rules> m_rules; // shared by all clones, never changed
};
