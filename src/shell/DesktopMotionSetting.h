#pragma once

#include <functional>
#include <optional>
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

class QProcess;

// The desktop's own "reduce animations" switch, read once at start-up without
// holding up the event loop: KDE keeps it in kdeglobals (an animation speed
// factor of 0 turns animations off); GNOME and the desktops built on its
// settings answer `gsettings get org.gnome.desktop.interface
// enable-animations`, asked in a child process. The answer goes to the
// callback; nothing is reported when the setting cannot be read.
class DesktopMotionSetting : public QObject
{
    Q_OBJECT

public:
    using Callback = std::function<void(bool reduceMotion)>;

    struct Sources
    {
        QString currentDesktop; // XDG_CURRENT_DESKTOP
        QString kdeGlobalsFile;
        QString gsettingsProgram;
        QStringList gsettingsArguments;
    };

    // The sources of this session: its XDG_CURRENT_DESKTOP, the config
    // folder's kdeglobals, and the gsettings program.
    [[nodiscard]] static Sources sessionSources();

    explicit DesktopMotionSetting(Sources sources, QObject* parent = nullptr);
    ~DesktopMotionSetting() override;

    // Reads the setting; the callback runs at once for KDE, or when the
    // child process answers.
    void read(Callback callback);

    // Whether the desktop asks for reduced motion, by what each source holds.
    [[nodiscard]] static std::optional<bool> fromKdeGlobals(const QString& path);
    [[nodiscard]] static std::optional<bool> fromGsettingsOutput(const QByteArray& output);

private:
    Sources m_sources;
    QProcess* m_process = nullptr;
};
