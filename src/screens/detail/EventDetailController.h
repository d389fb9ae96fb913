#pragma once

#include "Event.h"

#include <optional>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

class EventStore;

// What the detail screen shows of the event the store's screen names: its
// icon, name, next date and the badge, recomputed from the clock. The view
// binds to the properties and forwards its three buttons here.
//
// Which stored event is shown: the one equal to the screen's payload (the
// row the user opened, even when the file repeats its id), else the first
// with the payload's id, as the store's update() would find it.
class EventDetailController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool hasEvent READ hasEvent NOTIFY changed)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString name READ name NOTIFY changed)
    Q_PROPERTY(QString dateText READ dateText NOTIFY changed)
    Q_PROPERTY(QString badgeText READ badgeText NOTIFY changed)
    Q_PROPERTY(QString reminderText READ reminderText NOTIFY changed)
    Q_PROPERTY(QString badgeAccessibleName READ badgeAccessibleName CONSTANT)
    Q_PROPERTY(QString icon READ icon NOTIFY changed)
    Q_PROPERTY(QString imageKey READ imageKey NOTIFY changed)
    Q_PROPERTY(bool hasImageData READ hasImageData NOTIFY changed)

public:
    // Uses AppContext's store unless one is given.
    explicit EventDetailController(QObject* parent = nullptr);
    explicit EventDetailController(EventStore* store, QObject* parent = nullptr);

    // The stored event shown, if the screen names one that exists.
    [[nodiscard]] std::optional<Event> event() const { return m_event; }

    [[nodiscard]] bool hasEvent() const { return m_event.has_value(); }
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString name() const { return m_name; }
    [[nodiscard]] QString dateText() const { return m_dateText; }
    [[nodiscard]] QString badgeText() const { return m_badgeText; }
    // The chosen reminder and its time of day; empty when none is set.
    [[nodiscard]] QString reminderText() const { return m_reminderText; }
    [[nodiscard]] QString badgeAccessibleName() const;
    [[nodiscard]] QString icon() const { return m_icon; }
    [[nodiscard]] QString imageKey() const { return m_imageKey; }
    [[nodiscard]] bool hasImageData() const { return !m_imageKey.isEmpty(); }

    Q_INVOKABLE void back();
    // Duplicates the event and shows the list with the copy in it.
    Q_INVOKABLE void duplicate();
    // Opens the form for this event; its back button returns here.
    Q_INVOKABLE void edit();
    // Recomputes the date and the badge (the day may have changed).
    Q_INVOKABLE void refresh();

signals:
    void changed();

private:
    void followScreen();

    QPointer<EventStore> m_store;
    std::optional<Event> m_payload;
    std::optional<Event> m_event;
    QString m_name;
    QString m_dateText;
    QString m_badgeText;
    QString m_reminderText;
    QString m_icon;
    QString m_imageKey;
    QTimer m_tick;
};
