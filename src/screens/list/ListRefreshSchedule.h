#pragma once

#include <QObject>
#include <QTimer>

// When the main list's clock-bound values next change while the panel is
// open, so the list refreshes then and not on a poll: at the next local
// midnight (counts, dates, the date orders and every period but the day) and,
// while the day's progress row is shown, at the next wall-clock minute (the
// day's fraction moves in whole minutes). Both instants are computed through
// Clock, so a pinned clock moves them too. Timers run from start() to stop().
class ListRefreshSchedule : public QObject
{
    Q_OBJECT

public:
    explicit ListRefreshSchedule(QObject* parent = nullptr);

    // (Re)schedules from "now"; the minute timer only with `dayProgressShown`.
    void start(bool dayProgressShown);
    void stop();
    [[nodiscard]] bool isRunning() const { return m_midnight.isActive(); }
    [[nodiscard]] bool isFollowingDayProgress() const { return m_minute.isActive(); }

    // Milliseconds from Clock's "now" to the first instant of the next local
    // date (local midnight, or the end of a gap that swallowed it).
    [[nodiscard]] static qint64 msUntilNextLocalMidnight();
    // Milliseconds from "now" to the next whole minute of wall-clock time.
    [[nodiscard]] static qint64 msUntilNextMinute();

signals:
    void dayTurned();
    void minutePassed();

private:
    QTimer m_midnight;
    QTimer m_minute;
};
