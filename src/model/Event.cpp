/*
 * Small helpers around the record: occurrences are left to DateCalculator, and makeEvent relies on
 * the member defaults for whatever it does not set.
 */
#include "Event.h"

#include "DateCalculator.h"

QDateTime Event::nextOccurrence() const
{
    return DateCalculator::nextOccurrence(*this);
}

QString Event::idText() const
{
    return uuidText(id);
}

Event makeEvent(const QString& name, const QDateTime& date)
{
    Event event;
    event.name = name;
    event.date = date;
    return event;
}

QString uuidText(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}
