/*
 * Merges two event lists by id, three-way when there is a usable base and as a union otherwise.
 * The three-way path walks their records first, then those that only ours has, renumbers the
 * result and has compare() count it against our list. sameContent() decides whether a record was
 * edited and ignores its position, while mergeRecord() merges the position like any other field.
 * So a mere reorder is carried over, but it neither keeps a deleted record alive nor counts as a
 * change.
 */
#include "EventMerge.h"

#include <algorithm>
#include <QHash>
#include <QSet>

namespace {

// Every field of a record but its id, which is the key of the merge.
template<typename F> void forEachField(F&& f)
{
    // mergeRecord starts from our record, so a field of Event left out here would keep our value
    // and lose their change.
    f(&Event::name);
    f(&Event::date);
    f(&Event::unit);
    f(&Event::repeatRule);
    f(&Event::reminder);
    f(&Event::icon);
    f(&Event::iconImageData);
    f(&Event::type);
    f(&Event::createdAt);
    f(&Event::manualSortOrder);
}

// Equal but for the position: a reorder renumbers many records, and that is
// no edit of theirs.
bool sameContent(const Event& a, const Event& b)
{
    Event aligned = a;
    aligned.manualSortOrder = b.manualSortOrder;
    return aligned == b;
}

QHash<QUuid, qsizetype> indexById(const QList<Event>& events)
{
    QHash<QUuid, qsizetype> index;
    index.reserve(events.size());
    for (qsizetype i = 0; i < events.size(); ++i) {
        // A repeated id overwrites the earlier position, so the index then has fewer entries than
        // the list.
        index.insert(events.at(i).id, i);
    }
    return index;
}

bool hasRepeatedIds(const QList<Event>& events)
{
    // Three records of which two share an id give an index of two, and 2 != 3.
    return indexById(events).size() != events.size();
}

Event mergeRecord(const Event& base, const Event& ours, const Event& theirs, bool theirsNewer)
{
    Event merged = ours;
    forEachField([&](auto member) {
        const bool oursChanged = !(ours.*member == base.*member);
        const bool theirsChanged = !(theirs.*member == base.*member);
        // Theirs is taken when only they changed the field, or when both did and they are newer.
        // If we renamed the event and they changed its unit, the result has our name and their
        // unit.
        if (theirsChanged && (!oursChanged || theirsNewer)) {
            merged.*member = theirs.*member;
        }
    });
    return merged;
}

} // namespace

EventMerge::Report EventMerge::compare(const QList<Event>& ours, const QList<Event>& merged)
{
    Report report;
    const QHash<QUuid, qsizetype> oursIndex = indexById(ours);
    const QHash<QUuid, qsizetype> mergedIndex = indexById(merged);
    for (auto it = mergedIndex.cbegin(); it != mergedIndex.cend(); ++it) {
        const auto own = oursIndex.constFind(it.key());
        if (own == oursIndex.cend()) {
            ++report.added;
        } else if (!sameContent(ours.at(*own), merged.at(*it))) {
            ++report.changed;
        }
    }
    // The first loop sees only ids of the merged list, so records that are gone need this second
    // pass.
    for (auto it = oursIndex.cbegin(); it != oursIndex.cend(); ++it) {
        if (!mergedIndex.contains(it.key())) {
            ++report.deleted;
        }
    }
    return report;
}

namespace {

// Puts the records in their merged manual order (ties keep the order they
// came in: theirs first) and numbers them 0..n-1.
QList<Event> renumbered(QList<Event> events)
{
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        return a.manualSortOrder < b.manualSortOrder;
    });
    for (qsizetype i = 0; i < events.size(); ++i) {
        events[i].manualSortOrder = i;
    }
    return events;
}

QList<Event> unionById(const QList<Event>& ours, const QList<Event>& theirs)
{
    // Their list is copied whole, not rebuilt from the index, so records that share an id all
    // stay.
    QList<Event> merged = theirs;
    const QHash<QUuid, qsizetype> theirsIndex = indexById(theirs);
    for (const Event& event : ours) {
        if (!theirsIndex.contains(event.id)) {
            merged.append(event);
        }
    }
    return merged;
}

} // namespace

EventMerge::Result EventMerge::merge(const std::optional<QList<Event>>& base, const Side& ours,
                                     const Side& theirs)
{
    // Without a base, a record lacking on one side could be new or deleted, and with repeated ids
    // an index hides records. Both cases take the union, which drops nothing.
    if (!base || hasRepeatedIds(*base) || hasRepeatedIds(ours.events) ||
        hasRepeatedIds(theirs.events)) {
        QList<Event> merged = renumbered(unionById(ours.events, theirs.events));
        Report report = compare(ours.events, merged);
        return {std::move(merged), report};
    }

    // A negated less-than, so that equal times count as theirs being newer.
    const bool theirsNewer = !(theirs.changedAt < ours.changedAt);
    const QHash<QUuid, qsizetype> baseIndex = indexById(*base);
    const QHash<QUuid, qsizetype> oursIndex = indexById(ours.events);
    const QHash<QUuid, qsizetype> theirsIndex = indexById(theirs.events);
    QList<Event> merged;
    merged.reserve(std::max(ours.events.size(), theirs.events.size()));
    int changedOnBoth = 0;

    for (const Event& their : theirs.events) {
        const auto inBase = baseIndex.constFind(their.id);
        const auto inOurs = oursIndex.constFind(their.id);
        if (inBase == baseIndex.cend()) {
            // Added here, or on both sides with one id: theirs wins.
            merged.append(their);
            continue;
        }
        const Event& was = base->at(*inBase);
        if (inOurs == oursIndex.cend()) {
            // Deleted here: it stays only when they edited it.
            if (!sameContent(their, was)) {
                merged.append(their);
            }
            continue;
        }
        const Event& own = ours.events.at(*inOurs);
        // Counts the record even when the two sides edited different fields and nothing had to
        // give way.
        if (!sameContent(own, was) && !sameContent(their, was)) {
            ++changedOnBoth;
        }
        merged.append(mergeRecord(was, own, their, theirsNewer));
    }
    for (const Event& own : ours.events) {
        // Records on both sides were settled in the loop above. A record deleted on both sides
        // turns up in neither loop and so is gone.
        if (theirsIndex.contains(own.id)) {
            continue;
        }
        const auto inBase = baseIndex.constFind(own.id);
        // Added here, or deleted there while edited here: kept.
        if (inBase == baseIndex.cend() || !sameContent(own, base->at(*inBase))) {
            merged.append(own);
        }
    }

    merged = renumbered(std::move(merged));
    Report report = compare(ours.events, merged);
    // Set after compare(), which cannot see the base and leaves this count at 0.
    report.changedOnBoth = changedOnBoth;
    return {std::move(merged), report};
}
