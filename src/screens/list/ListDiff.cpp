/*
 * Plans how one list of ids becomes another, and can replay that plan. plan removes the rows that
 * are gone, picks a longest run of survivors already in the right relative order, then walks the
 * new order and puts each other row behind its predecessor by an insertion or a move. It edits its
 * own copy, current, along with each step, because a step's indexes count in the list as the
 * earlier steps left it; replayed out of order, they would hit the wrong rows.
 */
#include "ListDiff.h"

#include <algorithm>
#include <QHash>
#include <QSet>

namespace {

// Indexes (into `values`) of one longest strictly increasing subsequence.
QList<qsizetype> longestIncreasingRun(const QList<qsizetype>& values)
{
    QList<qsizetype> tailIndex; // index into values of the smallest tail per length
    QList<qsizetype> previous(values.size(), -1);
    for (qsizetype i = 0; i < values.size(); ++i) {
        // For values 0, 3, 1, 2 the 1 replaces the 3 as the smallest tail of length two, then the
        // 2 extends it, and the result is positions 0, 2, 3. An equal value replaces a tail and
        // never extends it, which keeps the run strictly increasing.
        auto it = std::lower_bound(
            tailIndex.begin(), tailIndex.end(), values[i],
            [&](qsizetype index, qsizetype value) { return values[index] < value; });
        const qsizetype length = it - tailIndex.begin();
        previous[i] = length > 0 ? tailIndex[length - 1] : -1;
        if (it == tailIndex.end()) {
            tailIndex.append(i);
        } else {
            *it = i;
        }
    }
    QList<qsizetype> run(tailIndex.size());
    qsizetype at = tailIndex.isEmpty() ? -1 : tailIndex.last();
    // Follows the links back from the longest run's tail, because tailIndex itself can mix entries
    // of different runs.
    for (qsizetype k = run.size() - 1; k >= 0; --k) {
        run[k] = at;
        at = previous[at];
    }
    return run;
}

} // namespace

QList<ListDiff::Step> ListDiff::plan(const QStringList& oldIds, const QStringList& newIds)
{
    QList<Step> steps;
    QHash<QString, qsizetype> newIndex;
    newIndex.reserve(newIds.size());
    for (qsizetype i = 0; i < newIds.size(); ++i) {
        newIndex.insert(newIds[i], i);
    }

    // Removals, from the end so earlier indexes stay valid; neighbours merge.
    QStringList current = oldIds;
    for (qsizetype i = current.size() - 1; i >= 0;) {
        if (newIndex.contains(current[i])) {
            --i;
            continue;
        }
        qsizetype first = i;
        while (first > 0 && !newIndex.contains(current[first - 1])) {
            --first;
        }
        steps.append({Step::Kind::remove, first, i, 0, 0});
        current.remove(first, i - first + 1);
        i = first - 1;
    }

    // Rows that keep their relative order stay put; the others move once.
    QList<qsizetype> targets;
    targets.reserve(current.size());
    for (const QString& id : current) {
        // Each id left here has a place in the new list, as the removals took the others, so value
        // never falls back to its default.
        targets.append(newIndex.value(id));
    }
    QSet<QString> stays;
    for (qsizetype index : longestIncreasingRun(targets)) {
        stays.insert(current[index]);
    }

    if (current.isEmpty()) {
        if (!newIds.isEmpty()) {
            steps.append({Step::Kind::insert, 0, newIds.size() - 1, 0, 0});
        }
        return steps;
    }
    QSet<QString> present(current.cbegin(), current.cend());

    QHash<QString, qsizetype> position;
    bool positionsStale = true;
    auto positionOf = [&](const QString& id) {
        if (positionsStale) {
            position.clear();
            for (qsizetype k = 0; k < current.size(); ++k) {
                position.insert(current[k], k);
            }
            positionsStale = false;
        }
        return position.value(id);
    };
    // Walk the new order; each row lands right after its predecessor, which
    // is already in place (it stays, or an earlier step put it there).
    qsizetype previousAt = -1; // where newIds[i - 1] stands, when known
    for (qsizetype i = 0; i < newIds.size(); ++i) {
        const QString& id = newIds[i];
        if (stays.contains(id)) {
            // A staying row's place isn't tracked here, so the next row looks up its predecessor
            // through positionOf.
            previousAt = -1;
            continue;
        }
        qsizetype at = 0;
        if (i > 0) {
            at = (previousAt >= 0 ? previousAt : positionOf(newIds[i - 1])) + 1;
        }
        if (!present.contains(id)) {
            Step* last = steps.isEmpty() ? nullptr : &steps.last();
            // Extends the last insertion if this row follows it both in the list and in newIds.
            // Going from a to a, b, c, the step 1..1 with source 1 grows to 1..2.
            if (last && last->kind == Step::Kind::insert && last->last + 1 == at &&
                last->source + (last->last - last->first) + 1 == i) {
                ++last->last;
            } else {
                steps.append({Step::Kind::insert, at, at, 0, i});
            }
            current.insert(at, id);
            positionsStale = true;
            previousAt = at;
            continue;
        }
        const qsizetype from = positionOf(id);
        // from is never at - 1, because the predecessor stands there, so a planned move always
        // changes the order.
        if (from != at) {
            steps.append({Step::Kind::move, from, from, at, 0});
            current.move(from, from < at ? at - 1 : at);
            positionsStale = true;
        }
        previousAt = from < at ? at - 1 : at;
    }
    return steps;
}

void ListDiff::apply(QStringList& ids, const QList<Step>& steps, const QStringList& newIds)
{
    for (const Step& step : steps) {
        switch (step.kind) {
        case Step::Kind::remove:
            ids.remove(step.first, step.last - step.first + 1);
            break;
        case Step::Kind::move:
            ids.move(step.first,
                     step.first < step.destination ? step.destination - 1 : step.destination);
            break;
        case Step::Kind::insert:
            for (qsizetype k = 0; k <= step.last - step.first; ++k) {
                ids.insert(step.first + k, newIds[step.source + k]);
            }
            break;
        }
    }
}
