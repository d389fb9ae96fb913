#include "EventListModel.h"

#include "DateCalculator.h"
#include "EmojiText.h"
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

QString imageKey(const Event& event)
{
    if (!event.iconImageData) {
        return {};
    }
    return event.idText() + u'/' + QString::number(qHash(*event.iconImageData), 16);
}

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
    };
}

const EventListModel::RowText& EventListModel::textOf(const Row& row) const
{
    if (row.text) {
        return *row.text;
    }
    RowText text;
    if (row.item.kind() == ListItem::Kind::event) {
        const Event& event = row.item.event();
        const QDateTime next = event.nextOccurrence();
        const qint64 remaining = DateCalculator::remaining(next, event.unit);
        const qint64 absolute = remaining < 0 ? -remaining : remaining;
        text.subtitle = ListRowText::subtitle(event, next);
        text.countText = ListRowText::countText(remaining);
        text.unitWord = ListRowText::unitWord(event.unit, absolute);
        text.accessibilityValue = ListRowText::accessibilityValue(remaining, event.unit);
        text.iconImageKey = imageKey(event);
        text.isEmojiIcon = event.icon && EmojiText::isEmojiIcon(*event.icon);
    } else {
        text.progress = DateCalculator::timeProgress(row.item.period());
        text.percentageText = ListRowText::percentageText(text.progress);
    }
    row.text = std::move(text);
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
        return isEvent ? textOf(row).accessibilityValue : textOf(row).percentageText;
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
    emit searchTextChanged();
    applyRows(ListSearch::filter(m_allItems, m_searchText));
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

void EventListModel::sync()
{
    QList<ListItem> items = m_store ? m_store->sortedListItems() : QList<ListItem>();
    const bool changed = items != m_allItems;
    m_allItems = std::move(items);
    applyRows(ListSearch::filter(m_allItems, m_searchText));
    if (changed) {
        emit allItemsChanged();
    }
}

void EventListModel::refresh()
{
    for (const Row& row : m_rows) {
        row.text.reset();
    }
    if (!m_rows.isEmpty()) {
        emit dataChanged(index(0), index(int(m_rows.size()) - 1));
    }
}

void EventListModel::applyRows(const QList<ListItem>& items)
{
    QStringList newIds;
    newIds.reserve(items.size());
    for (const ListItem& item : items) {
        newIds.append(item.id());
    }
    const qsizetype oldCount = m_rows.size();
    const QList<ListDiff::Step> steps = ListDiff::plan(ids(), newIds);
    const auto moves = std::count_if(steps.cbegin(), steps.cend(), [](const ListDiff::Step& s) {
        return s.kind == ListDiff::Step::Kind::move;
    });

    if (moves > kMaxMovesBeforeReset) {
        beginResetModel();
        m_rows.clear();
        for (qsizetype i = 0; i < items.size(); ++i) {
            m_rows.append(Row{items[i], newIds[i], std::nullopt});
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
                    const qsizetype source = step.source + k;
                    inserted.append(Row{items[source], newIds[source], std::nullopt});
                }
                if (m_rows.isEmpty()) {
                    m_rows = std::move(inserted);
                } else {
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
        for (qsizetype i = 0; i <= m_rows.size(); ++i) {
            const bool changed = i < m_rows.size() && !(m_rows[i].item == items[i]);
            if (changed) {
                m_rows[i].item = items[i];
                m_rows[i].text.reset();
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
