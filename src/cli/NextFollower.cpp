#include "NextFollower.h"

#include "CliOutput.h"
#include "Clock.h"
#include "ClockEvents.h"
#include "EventStore.h"
#include "LocalCalendar.h"

#include <algorithm>
#include <csignal>

namespace {

// The longest wait between two checks.
constexpr qint64 kCheckEveryMs = 60 * 1000;
// Checks land this long after midnight, so the new day has surely begun.
constexpr qint64 kPastMidnightMs = 50;

} // namespace

NextFollower::NextFollower(EventStore& store, std::function<QByteArray()> render, QObject* parent)
    : QObject(parent), m_render(std::move(render))
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &NextFollower::refresh);
    connect(&store, &EventStore::eventsChanged, this, &NextFollower::refresh);
    connect(&store, &EventStore::sortOrderChanged, this, &NextFollower::refresh);
    connect(ClockEvents::instance(), &ClockEvents::zoneOrLocaleChanged, this,
            &NextFollower::refresh);
}

void NextFollower::start()
{
    // A bar that stops reading ends us quietly, also when it started us with
    // SIGPIPE ignored.
    std::signal(SIGPIPE, SIG_DFL);
    refresh();
}

void NextFollower::refresh()
{
    const QByteArray text = m_render();
    if (!m_hasPrinted || text != m_printed) {
        CliOutput::write(text);
        m_printed = text;
        m_hasPrinted = true;
    }
    scheduleNextCheck();
}

void NextFollower::scheduleNextCheck()
{
    LocalCalendar& calendar = LocalCalendar::current();
    const qint64 now = Clock::nowMSecs();
    const qint64 midnight = calendar.startOfDay(calendar.today() + 1);
    m_timer.start(int(std::clamp<qint64>(midnight - now + kPastMidnightMs, 0, kCheckEveryMs)));
}
