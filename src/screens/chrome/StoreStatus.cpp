/*
 * Merges the problems of the event store and the reminders into one text for QML. Nothing is
 * cached: either source's change signal is passed on, and the getters then read both sources
 * afresh, with the store taking precedence.
 */
#include "StoreStatus.h"

#include "AppContext.h"
#include "EventStore.h"
#include "ReminderStatus.h"

StoreStatus::StoreStatus(EventStore* store, QObject* parent) : QObject(parent), m_store(store)
{
    if (m_store) {
        connect(m_store, &EventStore::problemChanged, this, &StoreStatus::problemChanged);
    }
    connect(&ReminderStatus::instance(), &ReminderStatus::problemChanged, this,
            &StoreStatus::problemChanged);
}

StoreStatus* StoreStatus::create(QQmlEngine*, QJSEngine*)
{
    return new StoreStatus(AppContext::store());
}

QString StoreStatus::problem() const
{
    // The event file comes first: reminders follow from it.
    if (m_store && !m_store->problem().isEmpty()) {
        return m_store->problem();
    }
    return ReminderStatus::instance().problem();
}

bool StoreStatus::isNotice() const
{
    // A problem that comes from the reminders is never a notice, so the store's own text must be
    // non-empty before its flag counts.
    return m_store && !m_store->problem().isEmpty() && m_store->problemIsNotice();
}
