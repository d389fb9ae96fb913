#include "EventStore.h"

#include <QSettings>

// Placeholder until the store lands: state only, nothing on disk.
EventStore::EventStore(QSettings* settings, const QString& homeDir, QObject* parent)
    : QObject(parent), m_settings(settings), m_homeDir(homeDir)
{
}

EventStore::~EventStore() = default;

void EventStore::setEvents(const QList<Event>& events)
{
    if (m_events != events) {
        m_events = events;
        emit eventsChanged();
    }
}

void EventStore::load() {}
void EventStore::save() {}
void EventStore::add(const Event& event)
{
    auto events = m_events;
    events.append(event);
    setEvents(events);
}
void EventStore::update(const Event&) {}
void EventStore::clone(const Event&) {}
void EventStore::deleteEvent(const Event&) {}
void EventStore::toggleProgress(TimeProgressPeriod) {}
qint64 EventStore::nextManualSortOrder() const { return 0; }
bool EventStore::iCloudAvailable() const { return false; }
void EventStore::switchStorage(StorageMethod) {}
QString EventStore::currentEventFile() const { return m_homeDir + QStringLiteral("/.kestrum/events.json"); }
QList<Event> EventStore::sortedEvents() const { return m_events; }
QList<ListItem> EventStore::sortedListItems() const
{
    QList<ListItem> items;
    for (const Event& event : m_events) {
        items.append(ListItem::fromEvent(event));
    }
    return items;
}
qint64 EventStore::itemSortOrder(const ListItem&) const { return 0; }
void EventStore::setSortOrder(SortOrder) {}
void EventStore::moveItem(const QString&, const QString&) {}

void EventStore::navigate(const Screen& to, bool fromLeft)
{
    m_directionStack.append(fromLeft);
    m_navigatedFromLeft = fromLeft;
    emit navigatedFromLeftChanged();
    m_screen = to;
    emit screenChanged();
}
void EventStore::navigateBack()
{
    navigate(Screen::list(), true);
}
void EventStore::navigateToRoot()
{
    navigate(Screen::list(), true);
}
