/*
 * Tells from the Qt platform name whether translucency can show, asking the X server for the owner
 * of the compositing selection when the platform is xcb. An instance asks once, when it is built,
 * and keeps that answer; the static call asks afresh.
 */
#include "Compositor.h"

#include <cstdlib>
#include <QGuiApplication>
#include <xcb/xcb.h>

namespace {

bool x11CompositorRunning()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) {
        return false;
    }
    // The default screen's number is not exposed here; screen 0 is the one an
    // ordinary single-screen X session uses.
    const char name[] = "_NET_WM_CM_S0";
    // The 1 looks up an existing atom without creating it, so XCB_ATOM_NONE means there is no
    // owner to ask for. The length leaves out the terminating zero.
    auto atomCookie = xcb_intern_atom(connection, 1, sizeof(name) - 1, name);
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(connection, atomCookie, nullptr);
    if (!atom) {
        return false;
    }
    bool owned = false;
    if (atom->atom != XCB_ATOM_NONE) {
        auto ownerCookie = xcb_get_selection_owner(connection, atom->atom);
        if (auto* owner = xcb_get_selection_owner_reply(connection, ownerCookie, nullptr)) {
            owned = owner->owner != XCB_WINDOW_NONE;
            std::free(owner);
        }
    }
    // Replies from xcb belong to the caller and are released with free.
    std::free(atom);
    return owned;
}

} // namespace

Compositor::Compositor(QObject* parent) : QObject(parent), m_active(isActive()) {}

bool Compositor::isActive()
{
    const QString platform = QGuiApplication::platformName();
    if (platform.startsWith(QLatin1String("wayland"))) {
        return true;
    }
    if (platform == QLatin1String("xcb")) {
        return x11CompositorRunning();
    }
    return false;
}
