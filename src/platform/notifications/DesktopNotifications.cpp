/*
 * Sends notifications over D-Bus and relays the service's signals. notify() packs the text, the
 * action and the hints into one blocking call, with ImageData serving to marshal the picture. The
 * constructor registers that type before any call can use it, and subscribes to the service's
 * signals if the bus is connected. Without a bus, available() is false and notify() returns 0.
 */
#include "DesktopNotifications.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>

namespace {

constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr const char* kInterface = "org.freedesktop.Notifications";
// The server answers at once; a hung one must not hold the app up.
constexpr int kCallTimeoutMs = 5000;
// Bigger pictures are scaled down: a server shows them at icon size anyway,
// and the message stays small.
constexpr int kImageSide = 128;

// The "image-data" hint: width, height, rowstride, has alpha, bits per
// sample, channels, and the pixels as RGBA bytes, (iiibiiay).
struct ImageData
{
    // Must already be Format_RGBA8888: the operator below writes 8 bits and 4 channels as fixed
    // values and copies the bytes as they lie.
    QImage image;
};

QDBusArgument& operator<<(QDBusArgument& argument, const ImageData& data)
{
    const QImage& image = data.image;
    argument.beginStructure();
    // The order and types written here form the signature. A 128x128 picture gives a rowstride of
    // 512 and 65536 bytes of pixels.
    argument << image.width() << image.height() << int(image.bytesPerLine()) << true << 8 << 4
             << QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
    argument.endStructure();
    return argument;
}

// Registering the type with Qt D-Bus requires both operators, even though nothing is read back.
const QDBusArgument& operator>>(const QDBusArgument& argument, ImageData&)
{
    return argument; // sent only
}

} // namespace

Q_DECLARE_METATYPE(ImageData)

DesktopNotifications::DesktopNotifications(const QDBusConnection& bus, QObject* parent)
    : QObject(parent), m_bus(bus)
{
    qDBusRegisterMetaType<ImageData>();
    if (!m_bus.isConnected()) {
        return;
    }
    // The slot's parameters must match the signal's D-Bus types, an unsigned integer and a string,
    // or it is not delivered.
    m_bus.connect(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                  QString::fromLatin1(kInterface), QStringLiteral("ActionInvoked"), this,
                  SLOT(onActionInvoked(uint, QString)));
    m_watcher = new QDBusServiceWatcher(QString::fromLatin1(kService), m_bus,
                                        QDBusServiceWatcher::WatchForRegistration, this);
    connect(m_watcher, &QDBusServiceWatcher::serviceRegistered, this,
            &DesktopNotifications::serviceAppeared);
}

bool DesktopNotifications::available() const
{
    if (!m_bus.isConnected() || !m_bus.interface()) {
        return false;
    }
    const QString service = QString::fromLatin1(kService);
    if (m_bus.interface()->isServiceRegistered(service).value()) {
        return true;
    }
    // A service that is not running still counts when the bus can start it on the first call.
    const QDBusReply<QStringList> activatable =
        m_bus.call(QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                  QStringLiteral("/org/freedesktop/DBus"),
                                                  QStringLiteral("org.freedesktop.DBus"),
                                                  QStringLiteral("ListActivatableNames")),
                   QDBus::Block, kCallTimeoutMs);
    return activatable.isValid() && activatable.value().contains(service);
}

quint32 DesktopNotifications::notify(const Message& message)
{
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), QString::fromLatin1(kDesktopEntry));
    // The hint has to travel as a byte, hence uchar rather than int; 1 is normal urgency.
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue(uchar(1)));
    QString appIcon = QString::fromLatin1(kDesktopEntry);
    if (!message.image.isNull()) {
        QImage image = message.image;
        if (image.width() > kImageSide || image.height() > kImageSide) {
            // Keeps the proportions, so 512x256 becomes 128x64; a picture that already fits is not
            // enlarged.
            image =
                image.scaled(kImageSide, kImageSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        }
        hints.insert(
            QStringLiteral("image-data"),
            QVariant::fromValue(ImageData{image.convertToFormat(QImage::Format_RGBA8888)}));
        appIcon.clear();
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                                       QString::fromLatin1(kInterface), QStringLiteral("Notify"));
    // The order is fixed by the Notify method. Actions are a flat list of key and label pairs,
    // `replaces` at 0 asks for a new notification, and -1 leaves the expiry to the server.
    call << QStringLiteral("Kestrum") << message.replaces << appIcon << message.summary
         << message.body << QStringList{QStringLiteral("default"), message.openLabel} << hints
         << qint32(-1);
    const QDBusReply<quint32> reply = m_bus.call(call, QDBus::Block, kCallTimeoutMs);
    // An error or a timeout becomes 0, which the service does not use as an id.
    return reply.isValid() ? reply.value() : 0;
}

// Ids are passed on unfiltered, so a receiver must compare them with those notify() returned.
void DesktopNotifications::onActionInvoked(uint id, const QString& action)
{
    emit actionInvoked(id, action);
}
