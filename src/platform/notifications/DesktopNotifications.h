#pragma once

#include <QDBusConnection>
#include <QImage>
#include <QObject>
#include <QString>

class QDBusServiceWatcher;

// A client of the freedesktop notification service
// (org.freedesktop.Notifications) on a session bus: its Notify call, and its
// ActionInvoked signal and the service's arrival as Qt signals. Nothing else
// of D-Bus reaches the rest of the app.
class DesktopNotifications : public QObject
{
    Q_OBJECT

public:
    static constexpr const char* kService = "org.freedesktop.Notifications";
    static constexpr const char* kDesktopEntry = "org.kestrum.Kestrum";

    explicit DesktopNotifications(const QDBusConnection& bus = QDBusConnection::sessionBus(),
                                  QObject* parent = nullptr);

    // A service owns the name or can be started for it.
    [[nodiscard]] bool available() const;

    struct Message
    {
        QString summary;
        QString body;
        QImage image;         // sent as the "image-data" hint when not null
        quint32 replaces = 0; // the id of a notification this one replaces
        QString openLabel;    // the visible label of the "default" action
    };
    // The server's id for the notification, or 0 when it was not shown.
    quint32 notify(const Message& message);

signals:
    void actionInvoked(quint32 id, const QString& action);
    // A service took the name (it started, or restarted).
    void serviceAppeared();

private slots:
    void onActionInvoked(uint id, const QString& action);

private:
    QDBusConnection m_bus;
    QDBusServiceWatcher* m_watcher = nullptr;
};
