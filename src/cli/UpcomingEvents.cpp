/*
 * Works out what a list row or a script needs to know about an event: its next occurrence, the
 * signed distance to it, the texts and the progress towards it. The selection first computes bare
 * occurrence times, sorts as many as will be shown and only then builds full facts for those. The
 * results depend on the current moment, so they hold only for the time they were computed.
 */
#include "UpcomingEvents.h"

#include "AbbreviatedDate.h"
#include "DateCalculator.h"
#include "ListRowText.h"
#include "LocalCalendar.h"
#include "Strings.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

std::optional<LocalCalendar::Unit> stepOf(EventRepeat rule)
{
    switch (rule) {
    case EventRepeat::daily:
        return LocalCalendar::Unit::day;
    case EventRepeat::weekly:
        return LocalCalendar::Unit::week;
    case EventRepeat::monthly:
        return LocalCalendar::Unit::month;
    case EventRepeat::yearly:
        return LocalCalendar::Unit::year;
    case EventRepeat::noRepeat:
        break;
    }
    return std::nullopt;
}

} // namespace

EventFacts UpcomingEvents::factsOf(const Event& event)
{
    EventFacts facts;
    facts.event = event;
    facts.next = event.nextOccurrence();
    facts.days = DateCalculator::daysRemaining(facts.next);
    facts.value = DateCalculator::remaining(facts.next, event.unit);
    // The count keeps its sign, while the unit word is chosen by the size alone, so -1 and 1 ask
    // for the same word.
    const qint64 absolute = std::llabs(facts.value);
    facts.countText = Strings::format("%@ %@", {ListRowText::countText(facts.value),
                                                ListRowText::unitWord(event.unit, absolute)});
    facts.dateText = AbbreviatedDate::format(facts.next);
    facts.percentage = percentageToNext(event, facts.next);
    return facts;
}

QList<EventFacts> UpcomingEvents::upcoming(const QList<Event>& events, qsizetype count)
{
    // Only the next occurrence of every event; the texts, which cost far
    // more, only for the few that are shown.
    struct Ahead
    {
        qint64 next;
        qsizetype index;
    };
    std::vector<Ahead> ahead;
    for (qsizetype i = 0; i < events.size(); ++i) {
        const QDateTime next = events.at(i).nextOccurrence();
        // Whole days decide, so an event from earlier today has 0 days left and stays in.
        if (DateCalculator::daysRemaining(next) >= 0) {
            ahead.push_back({next.toMSecsSinceEpoch(), i});
        }
    }
    const auto shown = std::min<size_t>(ahead.size(), size_t(std::max<qsizetype>(count, 0)));
    std::partial_sort(ahead.begin(), ahead.begin() + qsizetype(shown), ahead.end(),
                      [](const Ahead& a, const Ahead& b) {
                          return a.next != b.next ? a.next < b.next : a.index < b.index;
                      });
    QList<EventFacts> facts;
    for (size_t i = 0; i < shown; ++i) {
        facts.append(factsOf(events.at(ahead[i].index)));
    }
    return facts;
}

std::optional<int> UpcomingEvents::percentageToNext(const Event& event, const QDateTime& next)
{
    const auto step = stepOf(event.repeatRule);
    if (!step || !event.date.isValid() || !next.isValid() || next <= event.date) {
        return std::nullopt;
    }
    // The next occurrence is the date plus k steps; the one before it is
    // k - 1 steps, counted from the date as the calendar counts them.
    LocalCalendar& calendar = LocalCalendar::current();
    const qint64 date = event.date.toMSecsSinceEpoch();
    const qint64 nextMSecs = next.toMSecsSinceEpoch();
    qint64 steps =
        calendar.difference(calendar.dayOf(date), calendar.dayOf(nextMSecs), *step).value_or(0);
    std::optional<qint64> previous;
    // Tries the largest step count first and goes down until a candidate lies before the next
    // occurrence. For a yearly event of 1 May 2025 with its next on 1 May 2027, steps is 2: k = 3
    // gives 1 May 2027 itself, k = 2 gives 1 May 2026, which is taken.
    for (qint64 k = std::max<qint64>(steps + 1, 1); k >= 1; --k) {
        const auto candidate = calendar.add(date, *step, k - 1);
        if (candidate && *candidate < nextMSecs) {
            previous = candidate;
            break;
        }
    }
    if (!previous) {
        return std::nullopt;
    }
    // The divisor is above zero because previous lies before next. A fraction of 0.999 gives 99; a
    // moment outside the span is held to 0 or 100.
    const double fraction = double(Clock::nowMSecs() - *previous) / double(nextMSecs - *previous);
    return int(std::clamp(fraction, 0.0, 1.0) * 100);
}
