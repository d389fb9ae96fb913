/*
 * Separates the decision, which depends only on its arguments, from reading and writing the
 * environment.
 */
#include "SessionPlatform.h"

#include <QtGlobal>

QByteArray SessionPlatform::preferred(const QByteArray& chosenPlatform,
                                      const QByteArray& waylandDisplay,
                                      const QByteArray& x11Display)
{
    // With no platform chosen, "wayland-0" and ":0" give "xcb"; without either display the result
    // is empty.
    if (!chosenPlatform.isEmpty() || waylandDisplay.isEmpty() || x11Display.isEmpty()) {
        return {};
    }
    return QByteArrayLiteral("xcb");
}

void SessionPlatform::apply()
{
    const QByteArray platform =
        preferred(qgetenv("QT_QPA_PLATFORM"), qgetenv("WAYLAND_DISPLAY"), qgetenv("DISPLAY"));
    if (!platform.isEmpty()) {
        qputenv("QT_QPA_PLATFORM", platform);
    }
}
