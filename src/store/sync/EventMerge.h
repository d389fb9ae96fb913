#pragma once

#include "Event.h"

#include <optional>
#include <QDateTime>
#include <QList>

// The three-way merge of event lists that lets two computers edit one list
// in a sync folder without losing an edit. Pure: lists and times in, a list
// and a report out; reading and writing the files is the store's part.
namespace EventMerge {

// One side of a merge: its list and when it last changed (the file's
// modification time for the other computer's side, the last edit here for
// ours). On the same field changed differently on both sides the newer side
// wins; at an equal time, theirs.
struct Side
{
    QList<Event> events;
    QDateTime changedAt;
};

// What the merge brought into our list, for the note that tells the person.
struct Report
{
    int added = 0;         // records that were not in our list
    int deleted = 0;       // records of our list that are gone
    int changed = 0;       // records of our list with another content
    int changedOnBoth = 0; // records edited on both sides
    [[nodiscard]] bool isEmpty() const { return added == 0 && deleted == 0 && changed == 0; }
    friend bool operator==(const Report&, const Report&) = default;
};

struct Result
{
    QList<Event> events;
    Report report;
};

// Merges by event id against `base`, the list this computer last read from
// or wrote to the file:
// - changed on one side: that side's record; on both: field by field, each
//   field from the side that changed it;
// - deleted on one side: deleted when the other left it unchanged, kept
//   with the other side's edit otherwise;
// - added on either side: kept;
// - without a base, or with an id repeated in any list: every record of
//   theirs plus ours' records whose id theirs lacks; nothing deleted.
// The manual order merges like a field; the result lies in that order and is
// numbered 0..n-1 in it.
[[nodiscard]] Result merge(const std::optional<QList<Event>>& base, const Side& ours,
                           const Side& theirs);

// What `after` holds against `before`, counted as a merge's report (records
// edited on both sides are not told apart here: changedOnBoth is 0).
[[nodiscard]] Report compare(const QList<Event>& before, const QList<Event>& after);

} // namespace EventMerge
