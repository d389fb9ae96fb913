/*
 * Builds the rows of the main list and reads them back: an event row is a shared list plus an
 * index into it, a progress row just its period.
 */
#include "ListItem.h"

ListItem ListItem::fromEvent(const Event& event)
{
    return fromEventIn(QList<Event>{event}, 0);
}

ListItem ListItem::fromPeriod(TimeProgressPeriod period)
{
    ListItem item;
    item.m_kind = Kind::progress;
    item.m_period = period;
    return item;
}

const Event& ListItem::event() const
{
    if (m_kind == Kind::event && m_index < m_events.size()) {
        return m_events.at(m_index);
    }
    // A default row is of kind event with an empty list, so index 0 fails the bound above and ends
    // here.
    static const Event none = [] {
        Event event;
        event.id = QUuid();
        return event;
    }();
    return none;
}

QString ListItem::id() const
{
    return m_kind == Kind::event ? QStringLiteral("event-") + event().idText()
                                 : QStringLiteral("progress-") + rawValue(m_period);
}

bool operator==(const ListItem& a, const ListItem& b)
{
    if (a.m_kind != b.m_kind) {
        return false;
    }
    return a.m_kind == ListItem::Kind::event ? a.event() == b.event() : a.m_period == b.m_period;
}
