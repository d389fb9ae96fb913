/*
 * Turns the store's events into sorted lists by sorting small pairs of key and index instead of
 * the records. Both public sorts start from sortedEventIndices, which skips events of other types
 * than date and works out one key per remaining event. The indices point into the caller's list
 * and are resolved against it only when the result is built.
 */
#include "ListOrdering.h"

#include "DateCalculator.h"

#include <algorithm>
#include <vector>

namespace {

struct Keyed
{
    qint64 key;
    qsizetype index;
};

// Sorts stably by key, ascending or descending. Day counts and positions
// mostly fall in a range not much wider than the list, where counting beats
// comparing; anything wider goes to std::stable_sort.
void stableSortByKey(std::vector<Keyed>& keyed, bool descending)
{
    // Besides saving work, this keeps low and high from being dereferenced at the end of an empty
    // vector.
    if (keyed.size() < 2) {
        return;
    }
    const auto [low, high] = std::minmax_element(
        keyed.cbegin(), keyed.cend(), [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
    // Unsigned, so that positions far apart cannot overflow the difference.
    const auto min = static_cast<quint64>(low->key);
    const auto max = static_cast<quint64>(high->key);
    // The limit bounds the size of the count table: for 10 entries a spread of 1064 is still
    // counted, 1065 is compared.
    if (max - min > 4 * static_cast<quint64>(keyed.size()) + 1024) {
        if (descending) {
            std::stable_sort(keyed.begin(), keyed.end(),
                             [](const Keyed& a, const Keyed& b) { return a.key > b.key; });
        } else {
            std::stable_sort(keyed.begin(), keyed.end(),
                             [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
        }
        return;
    }
    const auto bucket = [&](const Keyed& entry) {
        // A negative key wraps, but the difference comes out right: for keys from -3 to 5, key 5
        // lands in bucket 8. Descending flips the bucket, not the result, so equal keys keep their
        // order.
        const auto key = static_cast<quint64>(entry.key);
        return static_cast<size_t>(descending ? max - key : key - min);
    };
    // One slot more than there are buckets, as each count goes one place up. Ascending keys 5, 3,
    // 5 count to 0, 1, 0, 2 and sum to 0, 1, 1, 3: key 3 starts at place 0, key 5 at place 1.
    std::vector<qsizetype> starts(static_cast<size_t>(max - min) + 2, 0);
    for (const Keyed& entry : keyed) {
        ++starts[bucket(entry) + 1];
    }
    for (size_t i = 1; i < starts.size(); ++i) {
        starts[i] += starts[i - 1];
    }
    std::vector<Keyed> sorted(keyed.size());
    // Must run forward: each entry takes its bucket's next free place, which is what makes the
    // sort stable.
    for (const Keyed& entry : keyed) {
        sorted[static_cast<size_t>(starts[bucket(entry)]++)] = entry;
    }
    keyed.swap(sorted);
}

// Indices into `events` of the date events, sorted for `order`.
std::vector<Keyed> sortedEventIndices(const QList<Event>& events, SortOrder order)
{
    std::vector<Keyed> keyed;
    keyed.reserve(static_cast<size_t>(events.size()));
    for (qsizetype i = 0; i < events.size(); ++i) {
        const Event& event = events.at(i);
        if (event.type != EventType::date) {
            continue;
        }
        const qint64 key = order == SortOrder::manual
                               ? event.manualSortOrder
                               : DateCalculator::daysRemaining(event.nextOccurrence());
        keyed.push_back({key, i});
    }
    stableSortByKey(keyed, order == SortOrder::latestFirst);
    return keyed;
}

} // namespace

namespace ListOrdering {

QList<Event> sortedEvents(const QList<Event>& events, SortOrder order)
{
    const std::vector<Keyed> keyed = sortedEventIndices(events, order);
    QList<Event> sorted;
    sorted.reserve(static_cast<qsizetype>(keyed.size()));
    for (const Keyed& entry : keyed) {
        sorted.append(events.at(entry.index));
    }
    return sorted;
}

QList<ListItem> sortedListItems(const QList<Event>& events, SortOrder order,
                                const QSet<QString>& enabledProgressPeriods,
                                const QHash<QString, qint64>& progressSortOrders)
{
    QList<TimeProgressPeriod> periods;
    for (TimeProgressPeriod period : EnumCases<TimeProgressPeriod>::all) {
        if (enabledProgressPeriods.contains(rawValue(period))) {
            periods.append(period);
        }
    }
    std::vector<Keyed> eventOrder = sortedEventIndices(events, order);

    // One row per entry: an index below periods.size() is a progress row,
    // the rest are the events in their sorted order.
    std::vector<Keyed> rows;
    rows.reserve(static_cast<size_t>(periods.size()) + eventOrder.size());
    for (qsizetype i = 0; i < periods.size(); ++i) {
        rows.push_back({progressSortOrders.value(rawValue(periods.at(i)), 0), i});
    }
    // The offset is added to the event's index in `events`, not to its sorted place: with 2
    // periods, event 5 is stored as 7 and read back as 5.
    for (const Keyed& entry : eventOrder) {
        rows.push_back({events.at(entry.index).manualSortOrder, periods.size() + entry.index});
    }
    // In date orders the keys go unused and the rows stay as pushed. In manual order a progress
    // row comes before an event at the same position, since it was pushed first.
    if (order == SortOrder::manual) {
        stableSortByKey(rows, false);
    }

    QList<ListItem> items;
    items.reserve(static_cast<qsizetype>(rows.size()));
    for (const Keyed& row : rows) {
        items.append(row.index < periods.size()
                         ? ListItem::fromPeriod(periods.at(row.index))
                         : ListItem::fromEventIn(events, row.index - periods.size()));
    }
    return items;
}

qint64 itemSortOrder(const ListItem& item, const QHash<QString, qint64>& progressSortOrders)
{
    // Has to agree with the row keys in sortedListItems, which sort the manual order.
    return item.kind() == ListItem::Kind::event
               ? item.event().manualSortOrder
               : progressSortOrders.value(rawValue(item.period()), 0);
}

} // namespace ListOrdering
