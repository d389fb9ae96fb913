#pragma once

#include "Clock.h"
#include "Event.h"
#include "ListItem.h"

#include <QList>
#include <QString>

// Small builders for the list tests.
namespace ListTestData {

inline Event namedEvent(const QString& name, qint64 manualSortOrder = 0, int daysFromNow = 10)
{
    Event e = makeEvent(name, Clock::now().addDays(daysFromNow));
    e.manualSortOrder = manualSortOrder;
    return e;
}

// Events numbered 0, 1, 2, ... in storage order, so manual order, storage
// order and the names agree.
inline QList<Event> events(const QStringList& names)
{
    QList<Event> list;
    for (qsizetype i = 0; i < names.size(); ++i) {
        list.append(namedEvent(names[i], i));
    }
    return list;
}

inline QList<ListItem> items(const QList<Event>& events)
{
    QList<ListItem> list;
    for (const Event& e : events) {
        list.append(ListItem::fromEvent(e));
    }
    return list;
}

} // namespace ListTestData
