#pragma once

#include <QString>

// Launch at login through an XDG autostart entry: a desktop entry named after
// the app id in "<config home>/autostart/" that starts the given binary. The
// entry counts as enabled when it exists and the desktop is not told to skip
// it (Hidden=true, or GNOME's X-GNOME-Autostart-enabled=false). Qt Core only.
class LoginItem
{
public:
    static constexpr auto kFileName = "org.kestrum.Kestrum.desktop";

    // `configHome` stands for $XDG_CONFIG_HOME; `executable` is the absolute
    // path the entry starts.
    LoginItem(const QString& configHome, const QString& executable);

    // The folder from the environment: $XDG_CONFIG_HOME when it holds an
    // absolute path, else ~/.config; and this process's own binary.
    [[nodiscard]] static LoginItem forThisApp();

    [[nodiscard]] QString entryPath() const;
    [[nodiscard]] bool isEnabled() const;
    // Writes (atomically) or removes the entry. Empty on success, else the
    // reason, worded for the "Failed to toggle launch at login:" line. A path
    // with a line break (or another control character) is refused: no entry
    // can start it.
    [[nodiscard]] QString setEnabled(bool enabled) const;

    // The entry's text; Exec quoted as the desktop entry format asks, so
    // that spaces and quotes in the path survive.
    [[nodiscard]] QString entryText() const;

private:
    QString m_configHome;
    QString m_executable;
};
