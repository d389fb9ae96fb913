#include "EventJson.h"

// Placeholder until the writer lands.
QByteArray EventJson::encode(const QList<Event>&)
{
    return "[]";
}
