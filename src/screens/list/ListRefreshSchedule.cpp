#include "ListRefreshSchedule.h"

#include "Clock.h"
#include "LocalCalendar.h"

#include <algorithm>
#include <limits>

namespace {

// A timer that fires a little early (or a clock nudged back) re-arms for the
// rest; this floor keeps such re-arming from spinning.
constexpr qint64 kMinDelayMs = 50;

int clampedDelay(qint64 ms)
{
    return int(std::clamp<qint64>(ms, kMinDelayMs, std::numeric_limits<int>::max()));
}

} // namespace

ListRefreshSchedule::ListRefreshSchedule(QObject* parent) : QObject(parent)
{
    for (QTimer* timer : {&m_midnight, &m_minute}) {
        timer->setSingleShot(true);
        // A coarse timer may fire up to 5 % early: minutes, for a midnight hours away.
        timer->setTimerType(Qt::PreciseTimer);
    }
    m_midnight.setObjectName(QStringLiteral("midnightTimer"));
    m_minute.setObjectName(QStringLiteral("minuteTimer"));
    connect(&m_midnight, &QTimer::timeout, this, &ListRefreshSchedule::dayTurned);
    connect(&m_minute, &QTimer::timeout, this, &ListRefreshSchedule::minutePassed);
}

void ListRefreshSchedule::start(bool dayProgressShown)
{
    m_midnight.start(clampedDelay(msUntilNextLocalMidnight()));
    if (dayProgressShown) {
        m_minute.start(clampedDelay(msUntilNextMinute()));
    } else {
        m_minute.stop();
    }
}

void ListRefreshSchedule::stop()
{
    m_midnight.stop();
    m_minute.stop();
}

qint64 ListRefreshSchedule::msUntilNextLocalMidnight()
{
    LocalCalendar& calendar = LocalCalendar::current();
    return calendar.startOfDay(calendar.today() + 1) - Clock::nowMSecs();
}

qint64 ListRefreshSchedule::msUntilNextMinute()
{
    constexpr qint64 kMinuteMs = 60'000;
    const qint64 wall = LocalCalendar::current().wallMSecsOfDay(Clock::nowMSecs());
    return kMinuteMs - wall % kMinuteMs;
}
