#pragma once

#include "ReminderState.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUuid>

class DesktopNotifications;
class EventStore;
class QSettings;

// Delivers the reminders of the store's events as desktop notifications,
// once per computer. Checks at start, when a timer fires (at the next due
// moment or local midnight, at most a minute away: a monotonic timer stands
// still while the computer sleeps, so the wall clock is asked again each
// time), on resume from suspend, on a zone change, when the events change
// and when a notification service appears.
//
// Without a notification service the reminders stay due; one line on
// standard error says so until a service appears.
class ReminderService : public QObject
{
    Q_OBJECT

public:
    ReminderService(EventStore* store, QSettings* settings, const QString& statePath,
                    DesktopNotifications* notifications, QObject* parent = nullptr);

    void start();
    void check();

    // How long the timer waits after a check at `now` (tests and benchmark).
    [[nodiscard]] qint64 waitAfter(qint64 now) const;
    [[nodiscard]] const QTimer& timer() const { return m_timer; }

signals:
    // The person asked to see this event (the notification's action).
    void openEventRequested(const QUuid& eventId);

private:
    void onAction(quint32 id, const QString& action);
    void watchSleep();
    void onPrepareForSleep(bool sleeping);

    QPointer<EventStore> m_store;
    QSettings* m_settings;
    DesktopNotifications* m_notifications;
    ReminderState m_state;
    QTimer m_timer;
    bool m_started = false;
    bool m_saidNoService = false;
    bool m_saidSaveFailure = false;
    QHash<quint32, QUuid> m_eventOf;  // notification id -> event
    QHash<QUuid, quint32> m_shownFor; // event -> its latest notification
};
