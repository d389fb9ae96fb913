#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>

// One Kestrum per user and display. The first start listens on a local socket
// named after both; a later start finds it there, asks it to open its panel
// and exits. A socket file left behind by a killed run accepts no connection
// and is replaced. A lock file around the check keeps two starts at the same
// moment from both becoming the running one.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    enum class Role {
        primary,   // this process runs the app and listens for later starts
        secondary, // another process runs it and was asked to open its panel
        alone,     // the socket could not be set up; run without the guard
    };

    explicit SingleInstance(QString socketPath, QObject* parent = nullptr);

    // Where the socket of a user's session lives: the per-user runtime folder,
    // or the temporary folder with the user id in the name when there is none.
    [[nodiscard]] static QString socketPathFor(const QString& runtimeDir, const QString& display,
                                               uint userId, const QString& tempDir);
    // socketPathFor() for this process's environment.
    [[nodiscard]] static QString defaultSocketPath();

    // What a later start asks the running instance for.
    enum class Request {
        panel,    // open the panel
        settings, // open the panel on the settings screen (`kestrum open --settings`)
    };

    // Hands over to a running instance, or becomes the running instance.
    [[nodiscard]] Role claim(Request request = Request::panel);

    [[nodiscard]] QString socketPath() const { return m_path; }

signals:
    // A later start asked for the panel.
    void activationRequested();
    // A later start asked for the settings screen.
    void settingsRequested();

private:
    [[nodiscard]] bool handOver(Request request) const;
    void onNewConnection();

    QString m_path;
    QLocalServer m_server;
};
