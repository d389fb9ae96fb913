/*
 * Presents the progress periods as a flat list, one row for each entry of kPeriods. Whether a row
 * is on comes from m_enabled, a copy of the store's set taken at construction and brought up to
 * date on the store's signal. Names and fractions are worked out at each read.
 */
#include "ProgressToggleModel.h"

#include "DateCalculator.h"
#include "EventStore.h"

namespace {

// Row numbers index both this array and m_enabled, so the two must keep the same order and length.
constexpr auto kPeriods = EnumCases<TimeProgressPeriod>::all;

} // namespace

ProgressToggleModel::ProgressToggleModel(EventStore* store, QObject* parent)
    : QAbstractListModel(parent), m_store(store)
{
    for (TimeProgressPeriod period : kPeriods) {
        // Without a store every row starts as off.
        m_enabled.append(m_store && m_store->enabledProgressPeriods().contains(rawValue(period)));
    }
    if (m_store) {
        connect(m_store, &EventStore::enabledProgressPeriodsChanged, this,
                &ProgressToggleModel::onEnabledPeriodsChanged);
    }
}

int ProgressToggleModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(kPeriods.size());
}

QVariant ProgressToggleModel::data(const QModelIndex& index, int role) const
{
    // Keeps the row within kPeriods before it is used as an index below.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const TimeProgressPeriod period = kPeriods[size_t(index.row())];
    switch (role) {
    case PeriodRole:
        return rawValue(period);
    case Qt::DisplayRole:
    case NameRole:
        return displayName(period);
    case IsEnabledRole:
        return m_enabled.at(index.row());
    case ProgressRole:
        // Not cached, and this model sends no dataChanged for it as time passes.
        return DateCalculator::timeProgress(period);
    case ShowsDividerRole:
        return index.row() + 1 < rowCount();
    default:
        return {};
    }
}

QHash<int, QByteArray> ProgressToggleModel::roleNames() const
{
    return {{PeriodRole, "period"},
            {NameRole, "name"},
            {IsEnabledRole, "isEnabled"},
            {ProgressRole, "progress"},
            {ShowsDividerRole, "showsDivider"}};
}

void ProgressToggleModel::onEnabledPeriodsChanged()
{
    for (qsizetype row = 0; row < m_enabled.size(); ++row) {
        const bool enabled =
            m_store && m_store->enabledProgressPeriods().contains(rawValue(kPeriods[size_t(row)]));
        if (enabled != m_enabled.at(row)) {
            // Stored before the signal, since a view may call data() from within it.
            m_enabled[row] = enabled;
            const QModelIndex changed = index(int(row));
            emit dataChanged(changed, changed, {IsEnabledRole});
        }
    }
}
