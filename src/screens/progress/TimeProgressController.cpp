/*
 * Forwards the chooser's actions to the store and owns the row model, which listens to that same
 * store and so shows the result of a toggle.
 */
#include "TimeProgressController.h"

#include "AppContext.h"
#include "EventStore.h"
#include "ProgressToggleModel.h"

TimeProgressController::TimeProgressController(QObject* parent)
    : TimeProgressController(AppContext::store(), parent)
{
}

TimeProgressController::TimeProgressController(EventStore* store, QObject* parent)
    : QObject(parent), m_store(store), m_model(new ProgressToggleModel(store, this))
{
}

void TimeProgressController::toggle(const QString& period)
{
    const auto value = fromRawValue<TimeProgressPeriod>(period);
    // The store is held weakly, so it may be gone by now.
    if (m_store && value) {
        m_store->toggleProgress(*value);
    }
}

void TimeProgressController::back()
{
    if (m_store) {
        m_store->navigateBack();
    }
}
