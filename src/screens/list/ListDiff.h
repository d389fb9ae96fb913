#pragma once

#include <QList>
#include <QStringList>

// Turns an old list of row ids into a new one with the fewest structural
// steps a view can animate: removals, single-row moves, insertions. Rows that
// keep their relative order (a longest increasing run) never move, so
// dragging one row is one move, adding one row is one insertion.
namespace ListDiff {

struct Step
{
    enum class Kind { remove, move, insert };
    Kind kind = Kind::remove;
    // remove: rows first..last of the list as it stands before this step.
    // move: row `first` goes before row `destination` (Qt's beginMoveRows
    //       convention, both in the list as it stands before this step).
    // insert: new rows at first..last, taken from index `source` on of the new
    //         list.
    qsizetype first = 0;
    qsizetype last = 0;
    qsizetype destination = 0;
    qsizetype source = 0;
};

// Ids must be unique within each list.
[[nodiscard]] QList<Step> plan(const QStringList& oldIds, const QStringList& newIds);

// Applies the steps to `ids` (the id of an inserted row is read from `newIds`);
// used by the model to keep its own rows in step, and by tests.
void apply(QStringList& ids, const QList<Step>& steps, const QStringList& newIds);

} // namespace ListDiff
