/*
 * Keeps one period's figures current while the panel is shown. followPanel() runs the schedule
 * only during that time, and its ticks, like an opening or a new period, lead to refresh(). That
 * recomputes every figure and sends the one changed() signal all properties share.
 */
#include "TimeProgressDetailController.h"

#include "AppContext.h"
#include "DateCalculator.h"
#include "EventStore.h"
#include "ListRefreshSchedule.h"
#include "LocalCalendar.h"
#include "PopoverHost.h"
#include "ProgressText.h"

TimeProgressDetailController::TimeProgressDetailController(QObject* parent)
    : TimeProgressDetailController(AppContext::store(), parent)
{
}

TimeProgressDetailController::TimeProgressDetailController(EventStore* store, QObject* parent)
    : QObject(parent), m_store(store), m_schedule(new ListRefreshSchedule(this))
{
    connect(m_schedule, &ListRefreshSchedule::dayTurned, this, [this] {
        refresh();
        // Each tick looks at the panel again, then either starts the schedule anew or stops it.
        followPanel();
    });
    connect(m_schedule, &ListRefreshSchedule::minutePassed, this, [this] {
        refresh();
        followPanel();
    });
    // An opening shows the figures of this moment, not those of the last.
    connect(PopoverHost::instance(), &PopoverHost::panelShownChanged, this, [this] {
        if (PopoverHost::instance()->panelShown()) {
            refresh();
        }
        followPanel();
    });
    // The panel may already be open when this object is built, and then no signal would come to
    // start the schedule.
    followPanel();
}

void TimeProgressDetailController::followPanel()
{
    if (PopoverHost::instance()->panelShown()) {
        m_schedule->start(true);
    } else {
        m_schedule->stop();
    }
}

void TimeProgressDetailController::setPeriod(const QString& period)
{
    if (period != m_period) {
        m_period = period;
        // Also sends changed() for the period itself, so it must run for an unknown value too.
        refresh();
    }
}

void TimeProgressDetailController::refresh()
{
    const auto period = fromRawValue<TimeProgressPeriod>(m_period);
    if (!period) {
        // An unknown or still empty period blanks the screen rather than leaving the previous
        // period's figures.
        m_progress = 0;
        m_title.clear();
        m_infoLine.clear();
        m_percentageText.clear();
        emit changed();
        return;
    }
    LocalCalendar& calendar = LocalCalendar::current();
    const auto facts = calendar.facts(calendar.today());
    m_progress = DateCalculator::timeProgress(*period);
    // The year falls back to 0 when the calendar has no facts for today.
    m_title = ProgressText::title(*period, facts ? facts->year : 0);
    m_infoLine = ProgressText::infoLine(*period, DateCalculator::periodInfo(*period));
    m_percentageText = ProgressText::percentage(m_progress);
    emit changed();
}

void TimeProgressDetailController::remove()
{
    const auto period = fromRawValue<TimeProgressPeriod>(m_period);
    if (!m_store || !period) {
        return;
    }
    // Only an enabled period has a detail screen: toggling takes it off.
    if (m_store->enabledProgressPeriods().contains(m_period)) {
        // Asked for only when the period is on, because a toggle would otherwise add it to the
        // list.
        m_store->toggleProgress(*period);
    }
    // Reached even if the period was already off, so the screen closes either way.
    m_store->navigateToRoot();
}

void TimeProgressDetailController::back()
{
    if (m_store) {
        m_store->navigateBack();
    }
}
