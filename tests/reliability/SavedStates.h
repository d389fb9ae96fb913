#pragma once

#include "Event.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

// The lists the saving helper writes, one for every number: the same number
// always gives the same list, ids included, so whoever reads the file back
// can tell which state it holds and whether it holds all of it. The lists
// differ in length and some carry a picture, so that saves take a varying
// time and a kill lands in every part of one.
namespace SavedStates {

inline QList<Event> state(int n)
{
    QList<Event> events;
    const int count = 1 + n % 5;
    for (int i = 0; i < count; ++i) {
        Event event;
        event.name = QStringLiteral("state %1 #%2").arg(n).arg(i);
        event.id = QUuid::createUuidV5(QUuid(), event.name);
        event.date = QDateTime(QDate(2027, 1, 1).addDays(n % 365), QTime(9, 30), Qt::UTC);
        event.createdAt = QDateTime(QDate(2025, 1, 1), QTime(12, 0), Qt::UTC);
        event.manualSortOrder = i;
        if ((n + i) % 3 == 0) {
            event.iconImageData = QByteArray(4096 * (1 + i), char('a' + n % 26));
        }
        events.append(event);
    }
    return events;
}

// The number of the state `events` claims to be, or -1.
inline int numberOf(const QList<Event>& events)
{
    if (events.isEmpty()) {
        return -1;
    }
    const QString name = events.first().name;
    if (!name.startsWith(QLatin1String("state "))) {
        return -1;
    }
    bool ok = false;
    const int n = name.section(QLatin1Char(' '), 1, 1).toInt(&ok);
    return ok ? n : -1;
}

} // namespace SavedStates
