#pragma once

#include "EventEnums.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class EventStore;

// The five rows of the time-progress chooser, in the fixed order year,
// quarter, month, week, day: each period's name, its fraction at the moment
// the row is read, and whether the store shows it. The rows follow the
// store's set of enabled periods.
class ProgressToggleModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by TimeProgressController")

public:
    enum Role {
        PeriodRole = Qt::UserRole + 1, // raw value, "year" ... "day"
        NameRole,
        IsEnabledRole,
        ProgressRole,
        // Every row but the last draws a divider below itself.
        ShowsDividerRole,
    };
    Q_ENUM(Role)

    explicit ProgressToggleModel(EventStore* store, QObject* parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

private:
    void onEnabledPeriodsChanged();

    QPointer<EventStore> m_store;
    QList<bool> m_enabled;
};
