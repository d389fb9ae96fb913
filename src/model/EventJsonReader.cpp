#include "EventJson.h"

// Placeholder until the reader lands.
EventJson::DecodeResult EventJson::decode(QByteArrayView, const QDateTime&)
{
    return {{}, QStringLiteral("not implemented")};
}
