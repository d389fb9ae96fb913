#pragma once

#include <functional>
#include <QByteArray>
#include <QObject>
#include <QTimer>

class EventStore;

// `kestrum next --follow`: prints the bar's text at once, then again each
// time it changes: at local midnight, when the event file changes (the
// store's own watch and reload), when the time zone or locale changes, and
// on a check every minute (a suspended computer or a clock set by hand
// misses its midnight timer). Ends with the process: SIGTERM, or SIGPIPE
// when the bar stops reading.
class NextFollower : public QObject
{
    Q_OBJECT

public:
    NextFollower(EventStore& store, std::function<QByteArray()> render, QObject* parent = nullptr);

    void start();

private:
    void refresh();
    void scheduleNextCheck();

    std::function<QByteArray()> m_render;
    QByteArray m_printed;
    bool m_hasPrinted = false;
    QTimer m_timer;
};
