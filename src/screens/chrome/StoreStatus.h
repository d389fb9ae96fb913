#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class EventStore;
class QQmlEngine;
class QJSEngine;

// The store's problem as the views see it: why the last save failed or why
// the event file could not be read, empty while all is well. Every screen
// that changes the list shows it in one red line.
class StoreStatus : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString problem READ problem NOTIFY problemChanged)
    // A notice tells of something done differently than asked, not a failure.
    Q_PROPERTY(bool isNotice READ isNotice NOTIFY problemChanged)

public:
    explicit StoreStatus(EventStore* store, QObject* parent = nullptr);
    // The QML singleton: one per engine, on the app's store (AppContext).
    static StoreStatus* create(QQmlEngine*, QJSEngine*);

    [[nodiscard]] QString problem() const;
    [[nodiscard]] bool isNotice() const;

signals:
    void problemChanged();

private:
    QPointer<EventStore> m_store;
};
