/*
 * Finds out whether the desktop wants fewer animations, from one of two sources picked by the
 * desktop's name. For KDE a file is read and the callback runs inside read(); otherwise a child
 * process is started and the callback runs later, from its finished() signal. Each source has a
 * parser that returns nullopt for what it cannot interpret. The callback is then not called, so
 * the caller needs a default of its own.
 */
#include "DesktopMotionSetting.h"

#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>

DesktopMotionSetting::Sources DesktopMotionSetting::sessionSources()
{
    Sources sources;
    sources.currentDesktop = qEnvironmentVariable("XDG_CURRENT_DESKTOP");
    sources.kdeGlobalsFile =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
        QStringLiteral("/kdeglobals");
    // Empty when the program is not on the PATH, which read() takes as having no source.
    sources.gsettingsProgram = QStandardPaths::findExecutable(QStringLiteral("gsettings"));
    sources.gsettingsArguments = {QStringLiteral("get"),
                                  QStringLiteral("org.gnome.desktop.interface"),
                                  QStringLiteral("enable-animations")};
    return sources;
}

DesktopMotionSetting::DesktopMotionSetting(Sources sources, QObject* parent)
    : QObject(parent), m_sources(std::move(sources))
{
}

DesktopMotionSetting::~DesktopMotionSetting()
{
    if (m_process) {
        // Disconnected first because waitForFinished() can emit finished(), whose handler would
        // run the callback in the middle of destruction. The wait is capped at 100 ms so that
        // quitting is not held up.
        m_process->disconnect(this);
        m_process->kill();
        m_process->waitForFinished(100);
    }
}

void DesktopMotionSetting::read(Callback callback)
{
    // The variable may hold a colon-separated list, hence the substring test. A KDE session
    // without a usable factor stops here and does not go on to gsettings.
    if (m_sources.currentDesktop.contains(QStringLiteral("KDE"), Qt::CaseInsensitive)) {
        if (const auto reduce = fromKdeGlobals(m_sources.kdeGlobalsFile)) {
            callback(*reduce);
        }
        return;
    }
    // m_process doubles as the busy flag: a second read() while the child runs returns and drops
    // its callback.
    if (m_sources.gsettingsProgram.isEmpty() || m_process) {
        return;
    }
    m_process = new QProcess(this);
    m_process->setProcessChannelMode(QProcess::SeparateChannels);
    m_process->setStandardErrorFile(QProcess::nullDevice());
    connect(m_process, &QProcess::finished, this,
            [this, callback](int exitCode, QProcess::ExitStatus status) {
                const QByteArray output = m_process->readAllStandardOutput();
                // deleteLater(), since the process is the sender of the signal being handled.
                m_process->deleteLater();
                m_process = nullptr;
                if (status != QProcess::NormalExit || exitCode != 0) {
                    return;
                }
                if (const auto reduce = fromGsettingsOutput(output)) {
                    callback(*reduce);
                }
            });
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        // A program that never started sends no finished(); clean up here.
        if (error == QProcess::FailedToStart) {
            m_process->deleteLater();
            m_process = nullptr;
        }
    });
    m_process->start(m_sources.gsettingsProgram, m_sources.gsettingsArguments);
}

std::optional<bool> DesktopMotionSetting::fromKdeGlobals(const QString& path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        return std::nullopt;
    }
    const QSettings globals(path, QSettings::IniFormat);
    const QVariant factor = globals.value(QStringLiteral("KDE/AnimationDurationFactor"));
    if (!factor.isValid()) {
        return std::nullopt;
    }
    bool ok = false;
    const double value = factor.toDouble(&ok);
    if (!ok) {
        return std::nullopt;
    }
    // A factor of 0 gives true, 0.5 or 1 gives false.
    return value <= 0.0;
}

std::optional<bool> DesktopMotionSetting::fromGsettingsOutput(const QByteArray& output)
{
    // The output ends in a newline, and its sense is the reverse of the result: "false\n" means
    // animations are off, so it returns true.
    const QByteArray value = output.trimmed();
    if (value == "true") {
        return false;
    }
    if (value == "false") {
        return true;
    }
    return std::nullopt;
}
