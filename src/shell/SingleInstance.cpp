#include "SingleInstance.h"

#include <algorithm>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QLockFile>
#include <QTextStream>
#include <unistd.h>

namespace {

constexpr int kConnectTimeoutMs = 500;
constexpr int kLockTimeoutMs = 3000;
const QByteArray kActivate = QByteArrayLiteral("activate\n");
const QByteArray kSettings = QByteArrayLiteral("settings\n");

// The display as a file-name part: ":1.0" and ":1" are the same session.
// (Spelled out rather than as patterns: this runs at every start, and the
// first pattern would bring in the regular expression engine for it alone.)
QString displayKey(const QString& display)
{
    QStringView kept(display);
    if (const qsizetype dot = kept.lastIndexOf(u'.'); dot >= 0 && dot + 1 < kept.size()) {
        const QStringView screen = kept.sliced(dot + 1);
        if (std::all_of(screen.begin(), screen.end(), [](QChar c) { return c.isDigit(); })) {
            kept.truncate(dot);
        }
    }
    QString key;
    key.reserve(kept.size());
    for (const QChar c : kept) {
        const bool plain = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') ||
                           (c >= u'0' && c <= u'9') || c == u'_' || c == u'-';
        key.append(plain ? c : u'_');
    }
    return key.isEmpty() ? QStringLiteral("none") : key;
}

} // namespace

SingleInstance::SingleInstance(QString socketPath, QObject* parent)
    : QObject(parent), m_path(std::move(socketPath))
{
    connect(&m_server, &QLocalServer::newConnection, this, &SingleInstance::onNewConnection);
}

QString SingleInstance::socketPathFor(const QString& runtimeDir, const QString& display,
                                      uint userId, const QString& tempDir)
{
    const QString key = displayKey(display);
    if (!runtimeDir.isEmpty() && QFileInfo(runtimeDir).isDir()) {
        return QDir(runtimeDir).filePath(QStringLiteral("org.kestrum.Kestrum-%1.socket").arg(key));
    }
    return QDir(tempDir).filePath(
        QStringLiteral("org.kestrum.Kestrum-%1-%2.socket").arg(userId).arg(key));
}

QString SingleInstance::defaultSocketPath()
{
    // A Wayland session keeps its DISPLAY for XWayland, so its socket name
    // decides; on X11 DISPLAY alone does.
    const QString wayland = qEnvironmentVariable("WAYLAND_DISPLAY");
    const QString display =
        wayland.isEmpty() ? qEnvironmentVariable("DISPLAY") : QStringLiteral("wayland-") + wayland;
    return socketPathFor(qEnvironmentVariable("XDG_RUNTIME_DIR"), display, ::getuid(),
                         QDir::tempPath());
}

SingleInstance::Role SingleInstance::claim(Request request)
{
    QLockFile lock(m_path + QStringLiteral(".lock"));
    // A lock left by a killed start is taken over at once (its process is gone).
    const bool locked = lock.tryLock(kLockTimeoutMs);
    if (handOver(request)) {
        return Role::secondary;
    }
    // Nothing answers: whatever socket file is there is stale.
    QLocalServer::removeServer(m_path);
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server.listen(m_path)) {
        QTextStream(stdout) << "Kestrum: cannot listen on " << m_path << ": "
                            << m_server.errorString() << Qt::endl;
        return Role::alone;
    }
    if (locked) {
        lock.unlock();
    }
    return Role::primary;
}

bool SingleInstance::handOver(Request request) const
{
    QLocalSocket socket;
    socket.connectToServer(m_path);
    if (!socket.waitForConnected(kConnectTimeoutMs)) {
        return false;
    }
    socket.write(request == Request::settings ? kSettings : kActivate);
    const bool sent = socket.waitForBytesWritten(kConnectTimeoutMs);
    socket.disconnectFromServer();
    return sent;
}

void SingleInstance::onNewConnection()
{
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            while (socket->canReadLine()) {
                const QByteArray line = socket->readLine();
                if (line == kActivate) {
                    emit activationRequested();
                } else if (line == kSettings) {
                    emit settingsRequested();
                }
            }
        });
    }
}
