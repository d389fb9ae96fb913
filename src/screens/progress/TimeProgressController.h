#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class EventStore;
class ProgressToggleModel;

// The time-progress chooser: its five rows, and the switch and back actions
// the view forwards. A switch never sets its own state: it asks the store to
// toggle the period, and the row follows the store.
class TimeProgressController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ProgressToggleModel* model READ model CONSTANT)

public:
    // Uses AppContext's store unless one is given.
    explicit TimeProgressController(QObject* parent = nullptr);
    explicit TimeProgressController(EventStore* store, QObject* parent = nullptr);

    [[nodiscard]] ProgressToggleModel* model() const { return m_model; }

    // By raw value ("year" ... "day"); an unknown value does nothing.
    Q_INVOKABLE void toggle(const QString& period);
    Q_INVOKABLE void back();

private:
    QPointer<EventStore> m_store;
    ProgressToggleModel* m_model;
};
