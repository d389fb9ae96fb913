/*
 * Feeds the main list's views from the store. Store signals lead to sync, which reads the sorted
 * items, gives each a key and a repeat flag, and hands the indexes that pass the search to
 * applyRows. That method diffs the shown keys with ListDiff, replays the steps on m_rows between
 * Qt's begin and end calls, then patches changed payloads. m_allItems, m_allKeys and m_allRepeats
 * are parallel, so one index must mean the same row in all three. Texts are computed lazily by
 * data through textOf, and a row that stays unchanged gets a new text only from recomputeTexts.
 */
#include "EventListModel.h"

#include "DateCalculator.h"
#include "EmojiText.h"
#include "EventIconProvider.h"
#include "EventStore.h"
#include "ListDiff.h"
#include "ListRowText.h"
#include "ListSearch.h"
#include "PeriodColors.h"

#include <QHash>

namespace {

// Past this many single-row moves a change is a reshuffle (a new sort order,
// a reload); one reset then costs the view less than animating every row.
constexpr qsizetype kMaxMovesBeforeReset = 64;

} // namespace

EventListModel::EventListModel(EventStore* store, QObject* parent)
    : QAbstractListModel(parent), m_store(store)
{
    if (m_store) {
        for (auto signal :
             {&EventStore::eventsChanged, &EventStore::sortOrderChanged,
              &EventStore::enabledProgressPeriodsChanged, &EventStore::progressSortOrdersChanged}) {
            connect(m_store, signal, this, &EventListModel::sync);
        }
    }
    sync();
}

int EventListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QHash<int, QByteArray> EventListModel::roleNames() const
{
    return {
        {KindRole, "kind"},
        {ItemIdRole, "itemId"},
        {NameRole, "name"},
        {SubtitleRole, "subtitle"},
        {CountTextRole, "countText"},
        {UnitWordRole, "unitWord"},
        {AccessibilityLabelRole, "accessibilityLabel"},
        {AccessibilityValueRole, "accessibilityValue"},
        {IconRole, "icon"},
        {IsEmojiIconRole, "isEmojiIcon"},
        {HasIconImageRole, "hasIconImage"},
        {IconImageKeyRole, "iconImageKey"},
        {PeriodRole, "period"},
        {ProgressRole, "progress"},
        {PercentageTextRole, "percentageText"},
        {PeriodColorRole, "periodColor"},
        {RepeatsIdRole, "repeatsId"},
    };
}

// Events are described by the count remaining in their own unit, periods by their elapsed
// fraction. Fields that don't apply keep their defaults, so data can return them for either kind.
EventListModel::RowText EventListModel::computeText(const ListItem& item, bool fresh)
{
    RowText text;
    if (item.kind() == ListItem::Kind::event) {
        const Event& event = item.event();
        const QDateTime next = event.nextOccurrence();
        const qint64 remaining = DateCalculator::remaining(next, event.unit);
        // The unit word is picked from the magnitude, so -1 and 1 pass the same number; countText
        // and accessibilityValue receive the signed value.
        const qint64 absolute = remaining < 0 ? -remaining : remaining;
        text.subtitle = ListRowText::subtitle(event, next);
        text.countText = ListRowText::countText(remaining);
        text.unitWord = ListRowText::unitWord(event.unit, absolute);
        text.accessibilityValue = ListRowText::accessibilityValue(remaining, event.unit);
        text.iconImageKey = EventIconProvider::key(event);
        text.isEmojiIcon = event.icon && EmojiText::isEmojiIcon(*event.icon);
    } else {
        // A refresh wants the value of this moment, not one cached a moment ago.
        text.progress = fresh ? DateCalculator::calculateTimeProgress(item.period())
                              : DateCalculator::timeProgress(item.period());
        text.percentageText = ListRowText::percentageText(text.progress);
        text.accessibilityValue = text.percentageText;
    }
    return text;
}

QList<int> EventListModel::changedRoles(const RowText& before, const RowText& after)
{
    QList<int> roles;
    if (before.subtitle != after.subtitle) {
        roles.append(SubtitleRole);
    }
    if (before.countText != after.countText) {
        roles.append(CountTextRole);
    }
    if (before.unitWord != after.unitWord) {
        roles.append(UnitWordRole);
    }
    if (before.accessibilityValue != after.accessibilityValue) {
        roles.append(AccessibilityValueRole);
    }
    if (before.progress != after.progress) {
        roles.append(ProgressRole);
    }
    if (before.percentageText != after.percentageText) {
        roles.append(PercentageTextRole);
    }
    // The icon key and emoji flag follow the record alone, which a refresh
    // does not change.
    return roles;
}

// Fills the cache from a const method, which works because Row::text is mutable. The reference
// holds only until that text is reset or m_rows changes, so callers copy out the one field they
// need.
const EventListModel::RowText& EventListModel::textOf(const Row& row) const
{
    if (!row.text) {
        row.text = computeText(row.item, false);
    }
    return *row.text;
}

QVariant EventListModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const Row& row = m_rows[index.row()];
    const bool isEvent = row.item.kind() == ListItem::Kind::event;
    switch (role) {
    case KindRole:
        return isEvent ? QStringLiteral("event") : QStringLiteral("progress");
    case ItemIdRole:
        return row.id;
    case NameRole:
    case Qt::DisplayRole:
    case AccessibilityLabelRole:
        return isEvent ? row.item.event().name : displayName(row.item.period());
    case SubtitleRole:
        return textOf(row).subtitle;
    case CountTextRole:
        return textOf(row).countText;
    case UnitWordRole:
        return textOf(row).unitWord;
    case AccessibilityValueRole:
        return textOf(row).accessibilityValue;
    case IconRole:
        return isEvent ? row.item.event().icon.value_or(QString()) : QString();
    case IsEmojiIconRole:
        return textOf(row).isEmojiIcon;
    case HasIconImageRole:
        return isEvent && row.item.event().iconImageData.has_value();
    case IconImageKeyRole:
        return textOf(row).iconImageKey;
    case PeriodRole:
        return isEvent ? QString() : rawValue(row.item.period());
    case ProgressRole:
        return textOf(row).progress;
    case PercentageTextRole:
        return textOf(row).percentageText;
    case PeriodColorRole:
        return isEvent ? QColor() : PeriodColors::color(row.item.period());
    case RepeatsIdRole:
        return row.repeatsId;
    default:
        return {};
    }
}

void EventListModel::setSearchText(const QString& text)
{
    if (m_searchText == text) {
        return;
    }
    m_searchText = text;
    // Handlers of this signal still see the old rows, which are narrowed just after it. The items
    // and keys come from the last sync; the store isn't read again.
    emit searchTextChanged();
    applyRows(filteredIndexes());
}

QStringList EventListModel::ids() const
{
    QStringList ids;
    ids.reserve(m_rows.size());
    for (const Row& row : m_rows) {
        ids.append(row.id);
    }
    return ids;
}

std::optional<ListItem> EventListModel::itemForKey(const QString& key) const
{
    const qsizetype index = m_allKeys.indexOf(key);
    if (index < 0) {
        return std::nullopt;
    }
    return m_allItems.at(index);
}

bool EventListModel::repeatsId(const QString& key) const
{
    const qsizetype index = m_allKeys.indexOf(key);
    return index >= 0 && m_allRepeats.at(index);
}

// Returns positions rather than items, so applyRows can look up the key and repeat flag with the
// same index. They ascend, which keeps the list order.
QList<qsizetype> EventListModel::filteredIndexes() const
{
    QList<qsizetype> indexes;
    indexes.reserve(m_allItems.size());
    for (qsizetype i = 0; i < m_allItems.size(); ++i) {
        if (ListSearch::passes(m_allItems.at(i), m_searchText)) {
            indexes.append(i);
        }
    }
    return indexes;
}

void EventListModel::sync()
{
    // m_store is a QPointer, so it reads null once the store is destroyed, and a sync then empties
    // the list instead of following a dangling pointer.
    QList<ListItem> items = m_store ? m_store->sortedListItems() : QList<ListItem>();
    const bool changed = items != m_allItems;
    m_allItems = std::move(items);

    // Keys from the whole list, so a row keeps its key while a search
    // narrows the rows around it.
    QStringList ids;
    ids.reserve(m_allItems.size());
    // Totals come first because the first of several equal ids must be flagged too. Ids A, B, A
    // give totals A = 2 and B = 1, then keys A, B, A#2 and flags true, false, true.
    QHash<QString, int> total;
    total.reserve(m_allItems.size());
    for (const ListItem& item : m_allItems) {
        ids.append(item.id());
        ++total[ids.last()];
    }
    QHash<QString, int> seen;
    m_allKeys.clear();
    m_allKeys.reserve(ids.size());
    m_allRepeats.clear();
    m_allRepeats.reserve(ids.size());
    for (const QString& id : ids) {
        const bool repeated = total.value(id) > 1;
        const int occurrence = repeated ? ++seen[id] : 1;
        m_allKeys.append(occurrence == 1 ? id : id + u'#' + QString::number(occurrence));
        m_allRepeats.append(repeated);
    }

    applyRows(filteredIndexes());
    // Sent last, so a handler finds the keys and the shown rows already updated. A change of the
    // search text alone never sends it.
    if (changed) {
        emit allItemsChanged();
    }
}

// sync leaves the cached text alone where the item is unchanged, so those texts are recomputed
// afterwards. Rows that sync did touch have no cached text and are skipped, having been announced
// already.
void EventListModel::refresh()
{
    sync();
    recomputeTexts(false);
}

void EventListModel::refreshProgress()
{
    recomputeTexts(true);
}

void EventListModel::recomputeTexts(bool progressOnly)
{
    // Runs of neighbouring rows with the same changed roles share one signal.
    qsizetype runStart = -1;
    QList<int> runRoles;
    auto flush = [&](qsizetype end) {
        if (runStart >= 0) {
            emit dataChanged(index(int(runStart)), index(int(end)), runRoles);
            runStart = -1;
        }
    };
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        const Row& row = m_rows.at(i);
        QList<int> roles;
        if (row.text && (!progressOnly || row.item.kind() == ListItem::Kind::progress)) {
            RowText text = computeText(row.item, true);
            roles = changedRoles(*row.text, text);
            row.text = std::move(text);
        }
        // Say rows 0 and 1 changed only their subtitle and row 2 only its count: at i = 2 the
        // roles differ, so 0 to 1 is sent and a new run starts at 2.
        if (roles.isEmpty() || roles != runRoles) {
            flush(i - 1);
        }
        if (!roles.isEmpty() && runStart < 0) {
            runStart = i;
            runRoles = roles;
        }
    }
    flush(m_rows.size() - 1);
}

// Turns the shown rows into the ones at the given indexes, structure first and payloads second.
// During the steps m_rows must match what the views have been told, so each change to it sits
// between its begin and end call.
void EventListModel::applyRows(const QList<qsizetype>& indexes)
{
    QStringList newIds;
    newIds.reserve(indexes.size());
    for (qsizetype index : indexes) {
        newIds.append(m_allKeys.at(index));
    }
    auto rowAt = [&](qsizetype shown) {
        const qsizetype index = indexes.at(shown);
        return Row{m_allItems.at(index), newIds.at(shown), m_allRepeats.at(index), std::nullopt};
    };
    const qsizetype oldCount = m_rows.size();
    const QList<ListDiff::Step> steps = ListDiff::plan(ids(), newIds);
    const auto moves = std::count_if(steps.cbegin(), steps.cend(), [](const ListDiff::Step& s) {
        return s.kind == ListDiff::Step::Kind::move;
    });

    // Only moves count, since removals and insertions travel as ranges. 64 moves are still sent
    // one by one, 65 cause a reset. Rows built here carry current payloads, so they skip the patch
    // pass below.
    if (moves > kMaxMovesBeforeReset) {
        beginResetModel();
        m_rows.clear();
        for (qsizetype i = 0; i < indexes.size(); ++i) {
            m_rows.append(rowAt(i));
        }
        endResetModel();
    } else {
        for (const ListDiff::Step& step : steps) {
            switch (step.kind) {
            case ListDiff::Step::Kind::remove:
                beginRemoveRows({}, int(step.first), int(step.last));
                m_rows.remove(step.first, step.last - step.first + 1);
                endRemoveRows();
                break;
            case ListDiff::Step::Kind::move:
                beginMoveRows({}, int(step.first), int(step.first), {}, int(step.destination));
                // beginMoveRows counts the destination before the move, QList::move after it.
                // Moving row 1 before row 4 takes the row out first, so it ends at index 3.
                m_rows.move(step.first, step.first < step.destination ? step.destination - 1
                                                                      : step.destination);
                endMoveRows();
                break;
            case ListDiff::Step::Kind::insert: {
                const qsizetype count = step.last - step.first + 1;
                beginInsertRows({}, int(step.first), int(step.last));
                QList<Row> inserted;
                inserted.reserve(count);
                for (qsizetype k = 0; k < count; ++k) {
                    inserted.append(rowAt(step.source + k));
                }
                if (m_rows.isEmpty()) {
                    m_rows = std::move(inserted);
                } else {
                    // Opens the gap once with blank rows and moves the new ones in, so the rows
                    // behind shift a single time, not once per insertion.
                    m_rows.insert(step.first, count, Row{});
                    std::move(inserted.begin(), inserted.end(), m_rows.begin() + step.first);
                }
                endInsertRows();
                break;
            }
            }
        }
        // Same rows, same order: now the payloads that changed.
        qsizetype runStart = -1;
        // Goes one past the end so that a run reaching the last row is sent too: with rows 2 and 3
        // of four changed, i = 4 counts as unchanged and sends 2 to 3.
        for (qsizetype i = 0; i <= m_rows.size(); ++i) {
            bool changed = false;
            if (i < m_rows.size()) {
                Row fresh = rowAt(i);
                // Equal keys don't mean equal payloads: an edited event can keep its id, and a
                // row's repeat flag changes when its twin goes.
                changed = !(m_rows[i].item == fresh.item) || m_rows[i].repeatsId != fresh.repeatsId;
                if (changed) {
                    m_rows[i].item = fresh.item;
                    m_rows[i].repeatsId = fresh.repeatsId;
                    // The cached text belongs to the old item and must go before dataChanged makes
                    // views read again. That signal names no roles, so views treat them all as
                    // changed.
                    m_rows[i].text.reset();
                }
            }
            if (changed) {
                if (runStart < 0) {
                    runStart = i;
                }
            } else if (runStart >= 0) {
                emit dataChanged(index(int(runStart)), index(int(i - 1)));
                runStart = -1;
            }
        }
    }
    if (m_rows.size() != oldCount) {
        emit countChanged();
    }
}
