#pragma once

#include <QByteArray>

// Which Qt platform the app asks for. A Wayland client cannot place its own
// window, so the panel could not hang under the tray icon; where the session
// also offers XWayland (DISPLAY is set) the app runs through it (xcb) and
// places the panel as on X11. A platform the user chose always wins.
class SessionPlatform
{
public:
    // The value for QT_QPA_PLATFORM, or empty to leave Qt's own choice.
    [[nodiscard]] static QByteArray preferred(const QByteArray& chosenPlatform,
                                              const QByteArray& waylandDisplay,
                                              const QByteArray& x11Display);
    // Sets QT_QPA_PLATFORM from this process's environment; before QApplication.
    static void apply();
};
