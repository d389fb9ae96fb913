#pragma once

#include <QObject>

// Tells the views that "today", the counts and every formatted date may have
// changed at once: the time zone or the locale was replaced, by a test
// through Clock or because the system's zone changed under the running app.
// One instance for the process, living on the main thread.
class ClockEvents : public QObject
{
    Q_OBJECT

public:
    [[nodiscard]] static ClockEvents* instance();

signals:
    void zoneOrLocaleChanged();

private:
    ClockEvents() = default;
};
