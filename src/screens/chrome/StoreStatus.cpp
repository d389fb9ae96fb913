#include "StoreStatus.h"

#include "AppContext.h"
#include "EventStore.h"

StoreStatus::StoreStatus(EventStore* store, QObject* parent) : QObject(parent), m_store(store)
{
    if (m_store) {
        connect(m_store, &EventStore::problemChanged, this, &StoreStatus::problemChanged);
    }
}

StoreStatus* StoreStatus::create(QQmlEngine*, QJSEngine*)
{
    return new StoreStatus(AppContext::store());
}

QString StoreStatus::problem() const
{
    return m_store ? m_store->problem() : QString();
}

bool StoreStatus::isNotice() const
{
    return m_store && m_store->problemIsNotice();
}
