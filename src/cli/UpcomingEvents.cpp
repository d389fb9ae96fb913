#include "UpcomingEvents.h"

#include "AbbreviatedDate.h"
#include "DateCalculator.h"
#include "ListRowText.h"
#include "LocalCalendar.h"
#include "Strings.h"

#include <algorithm>
#include <cstdlib>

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
    const qint64 absolute = std::llabs(facts.value);
    facts.countText = Strings::format("%@ %@", {ListRowText::countText(facts.value),
                                                ListRowText::unitWord(event.unit, absolute)});
    facts.dateText = AbbreviatedDate::format(facts.next);
    facts.percentage = percentageToNext(event, facts.next);
    return facts;
}

QList<EventFacts> UpcomingEvents::upcoming(const QList<Event>& events, qsizetype count)
{
    QList<EventFacts> ahead;
    for (const Event& event : events) {
        EventFacts facts = factsOf(event);
        if (facts.days >= 0) {
            ahead.append(std::move(facts));
        }
    }
    std::stable_sort(ahead.begin(), ahead.end(),
                     [](const EventFacts& a, const EventFacts& b) { return a.next < b.next; });
    if (ahead.size() > count) {
        ahead.resize(std::max<qsizetype>(count, 0));
    }
    return ahead;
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
    const double fraction = double(Clock::nowMSecs() - *previous) / double(nextMSecs - *previous);
    return int(std::clamp(fraction, 0.0, 1.0) * 100);
}
