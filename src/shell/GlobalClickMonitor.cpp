/*
 * Reports mouse presses anywhere on the X11 screen by selecting XInput raw presses on the root
 * window and picking them out of Qt's native event stream. The constructor finds the extension's
 * opcode and installs the filter once; start() and stop() then only switch the selection on the
 * server. With an opcode of 0 start() does nothing. Presses on the application's own windows are
 * reported too, without a position, so the receiver has to tell them apart.
 */
#include "GlobalClickMonitor.h"

#include <cstdlib>
#include <QCoreApplication>
#include <QGuiApplication>
#include <xcb/xcb.h>
#include <xcb/xinput.h>

namespace {

xcb_connection_t* x11Connection()
{
    // Null when Qt runs on a platform other than X11, such as Wayland.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t rootWindow(xcb_connection_t* connection)
{
    const xcb_setup_t* setup = xcb_get_setup(connection);
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
    return screens.rem ? screens.data->root : xcb_window_t(XCB_WINDOW_NONE);
}

} // namespace

GlobalClickMonitor::GlobalClickMonitor(QObject* parent) : QObject(parent)
{
    xcb_connection_t* connection = x11Connection();
    if (!connection) {
        return;
    }
    // The reply belongs to xcb's own cache and must not be freed.
    const xcb_query_extension_reply_t* extension =
        xcb_get_extension_data(connection, &xcb_input_id);
    if (!extension || !extension->present) {
        return;
    }
    // Raw events need XInput 2.0. Qt's X11 support has already agreed on a
    // version with the server (asking again with another version is an error).
    m_opcode = extension->major_opcode;
    if (m_opcode != 0) {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
}

GlobalClickMonitor::~GlobalClickMonitor()
{
    stop();
    // The application object may already be gone when the monitor is destroyed.
    if (m_opcode != 0 && QCoreApplication::instance()) {
        QCoreApplication::instance()->removeNativeEventFilter(this);
    }
}

void GlobalClickMonitor::start()
{
    if (m_opcode != 0 && !m_running) {
        select(true);
        m_running = true;
    }
}

void GlobalClickMonitor::stop()
{
    if (m_running) {
        select(false);
        m_running = false;
    }
}

void GlobalClickMonitor::select(bool on)
{
    xcb_connection_t* connection = x11Connection();
    if (!connection) {
        return;
    }
    // The request expects the mask words directly behind the header, which this layout provides;
    // mask_len counts 32-bit words, here one.
    struct
    {
        xcb_input_event_mask_t header;
        uint32_t mask;
    } mask{};
    mask.header.deviceid = XCB_INPUT_DEVICE_ALL_MASTER;
    mask.header.mask_len = 1;
    // An empty mask cancels the selection for this client.
    mask.mask = on ? XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS : 0;
    xcb_input_xi_select_events(connection, rootWindow(connection), 1, &mask.header);
    // xcb buffers requests, so without the flush the change could wait for some later one.
    xcb_flush(connection);
}

bool GlobalClickMonitor::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    // Testing m_running also drops presses still queued when stop() was called.
    if (!m_running || eventType != "xcb_generic_event_t") {
        return false;
    }
    auto* event = static_cast<xcb_generic_event_t*>(message);
    // The top bit marks events sent by another client and is masked off before comparing.
    if ((event->response_type & ~0x80) != XCB_GE_GENERIC) {
        return false;
    }
    auto* generic = reinterpret_cast<xcb_ge_generic_event_t*>(event);
    // Event numbers are counted per extension, so the opcode has to match as well.
    if (generic->extension == m_opcode && generic->event_type == XCB_INPUT_RAW_BUTTON_PRESS) {
        auto* raw = reinterpret_cast<xcb_input_raw_button_press_event_t*>(event);
        // Buttons 4 to 7 are wheel steps, not clicks.
        if (raw->detail < 4 || raw->detail > 7) {
            emit pressed();
        }
        return true; // ours alone: Qt never asked for raw events
    }
    return false;
}
