#include "ListItem.h"

ListItem ListItem::fromEvent(const Event& event)
{
    return ListItem(event);
}

ListItem ListItem::fromPeriod(TimeProgressPeriod period)
{
    ListItem item;
    item.m_kind = Kind::progress;
    item.m_period = period;
    return item;
}

QString ListItem::id() const
{
    return m_kind == Kind::event ? QStringLiteral("event-") + m_event.idText()
                                 : QStringLiteral("progress-") + rawValue(m_period);
}

bool operator==(const ListItem& a, const ListItem& b)
{
    if (a.m_kind != b.m_kind) {
        return false;
    }
    return a.m_kind == ListItem::Kind::event ? a.m_event == b.m_event : a.m_period == b.m_period;
}
