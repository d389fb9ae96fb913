/*
 * Runs the reminder path over a real D-Bus daemon that is started afresh for each test.
 * ReminderService compares the event store with a clock the test sets, DesktopNotifications sends
 * the Notify call, and a fake server living on another thread records it for the assertions. The
 * two ends use connections named "app" and "server", which Qt keeps in a process-wide table, so
 * later code reaches them by name alone. A reminder that cannot be recorded shows up as a problem
 * in StoreStatus.
 */
#include "ReminderService.h"

#include "Clock.h"
#include "DesktopNotifications.h"
#include "EventStore.h"
#include "ReminderStatus.h"
#include "StoreStatus.h"
#include "StoreTestSupport.h"

#include <memory>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QGuiApplication>
#include <QMutex>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimeZone>

namespace {

// A bus of the test's own: nothing can be started on it, so a notification
// server is there exactly when the test puts one there.
class PrivateBus
{
public:
    // The configuration names a socket in the temporary folder and no service directories. If the
    // daemon prints nothing within ten seconds, the address stays empty, and init() checks the
    // first connection made with it.
    PrivateBus()
    {
        QFile config(m_dir.filePath(QStringLiteral("bus.conf")));
        config.open(QIODevice::WriteOnly);
        config.write(QStringLiteral(R"(<busconfig>
  <type>session</type>
  <listen>unix:path=%1/bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)")
                         .arg(m_dir.path())
                         .toUtf8());
        // The daemon reads this file by path, so its contents must be flushed first.
        config.close();
        // --nofork keeps the daemon as the direct child, which the destructor can then kill. The
        // printed address also tells that the bus is ready.
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--nofork"), QStringLiteral("--print-address"),
                        QStringLiteral("--config-file=") + config.fileName()});
        if (m_daemon.waitForReadyRead(10000)) {
            m_address = QString::fromUtf8(m_daemon.readLine().trimmed());
        }
    }
    ~PrivateBus()
    {
        // connectToBus() returns an existing connection when the name is already taken. Without
        // this step the next test's "app" would be the dead connection to the old daemon.
        for (const QString& name : m_names) {
            QDBusConnection::disconnectFromBus(name);
        }
        m_daemon.kill();
        m_daemon.waitForFinished();
    }
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    [[nodiscard]] QDBusConnection connect(const QString& name)
    {
        m_names.append(name);
        return QDBusConnection::connectToBus(m_address, name);
    }

private:
    QTemporaryDir m_dir;
    QProcess m_daemon;
    QString m_address;
    QStringList m_names;
};

// The server side of org.freedesktop.Notifications: keeps each Notify call.
// It answers from a thread of its own, as the app's calls block.
class FakeNotificationServer : public QDBusVirtualObject
{
public:
    FakeNotificationServer()
    {
        m_thread.start();
        moveToThread(&m_thread);
    }
    // Unregisters first, so that no new call is dispatched here, then stops the thread and waits
    // for it: destroying a QThread that still runs aborts the program.
    ~FakeNotificationServer() override
    {
        m_bus.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
        m_bus.unregisterService(QString::fromLatin1(DesktopNotifications::kService));
        m_thread.quit();
        m_thread.wait();
    }

    // Argument 1 is the id to replace. Zero takes the next number, so the first call gets 1; a
    // later call that replaces 1 gets 1 back. Returning false for other members lets Qt answer
    // them with an error.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.member() == QLatin1String("Notify")) {
            const QMutexLocker lock(&m_mutex);
            m_calls.append(message);
            const quint32 id = message.arguments().at(1).toUInt()
                                   ? message.arguments().at(1).toUInt()
                                   : ++m_lastId;
            connection.send(message.createReply(QVariant::fromValue(id)));
            return true;
        }
        return false;
    }
    [[nodiscard]] QString introspect(const QString&) const override { return {}; }

    bool serve(const QDBusConnection& bus)
    {
        m_bus = bus;
        // The object goes on the bus before the name does, so a client that reacts to the name
        // appearing finds something to call.
        return m_bus.registerVirtualObject(QStringLiteral("/org/freedesktop/Notifications"),
                                           this) &&
               m_bus.registerService(QString::fromLatin1(DesktopNotifications::kService));
    }
    // Hands out a copy made under the lock, as the server's thread may append while the test
    // reads.
    [[nodiscard]] QList<QDBusMessage> calls() const
    {
        const QMutexLocker lock(&m_mutex);
        return m_calls;
    }
    [[nodiscard]] QStringList summaries() const
    {
        QStringList result;
        for (const QDBusMessage& call : calls()) {
            result.append(call.arguments().at(3).toString());
        }
        return result;
    }

private:
    // A placeholder until serve() assigns the real connection, since QDBusConnection has no
    // default constructor.
    QDBusConnection m_bus{QString()};
    QThread m_thread;
    mutable QMutex m_mutex;
    QList<QDBusMessage> m_calls;
    quint32 m_lastId = 0;
};

// Argument 6 of Notify is the hints map, which arrives still marshalled and has to be cast before
// its keys can be read.
QVariantMap hintsOf(const QDBusMessage& call)
{
    return qdbus_cast<QVariantMap>(call.arguments().at(6));
}

} // namespace

class ReminderServiceTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_bus = std::make_unique<PrivateBus>();
        // Opened here because QDBusConnection("app") in the tests looks up an existing connection
        // and opens none itself.
        QVERIFY(m_bus->connect(QStringLiteral("app")).isConnected());
        m_home = std::make_unique<TempHome>();
        Clock::setTimeZone("Europe/Berlin");
        Clock::setLocale("en_US");
        // The status is one instance for the whole process, so a problem left by an earlier test
        // would carry over.
        ReminderStatus::instance().setProblem({});
    }

    // Runs after the test's locals are destroyed, so no client or server still uses the
    // connections when the bus goes away.
    void cleanup()
    {
        m_home.reset();
        m_bus.reset();
        Clock::resetNow();
    }

    // What the app sends is what the freedesktop notification protocol asks
    // for: types included, as servers check them.
    void aNotificationCarriesNameBodyPictureAndActions()
    {
        DesktopNotifications client(QDBusConnection(QStringLiteral("app")));
        // The client is made before any server exists, so it must learn of one from the bus and
        // not just from a look at start-up.
        QVERIFY(!client.available());
        QSignalSpy appeared(&client, &DesktopNotifications::serviceAppeared);
        FakeNotificationServer server;
        QVERIFY(server.serve(m_bus->connect(QStringLiteral("server"))));
        QTRY_COMPARE(appeared.count(), 1);
        QVERIFY(client.available());

        DesktopNotifications::Message message;
        message.summary = QStringLiteral("Ada's birthday");
        message.body = QStringLiteral("Tomorrow");
        message.openLabel = QStringLiteral("Open");
        message.image = QImage(256, 64, QImage::Format_ARGB32);
        message.image.fill(Qt::red);
        const quint32 id = client.notify(message);
        QVERIFY(id != 0);
        QCOMPARE(server.calls().size(), 1);
        const QList<QVariant> args = server.calls().at(0).arguments();
        QCOMPARE(args.at(0).toString(), QStringLiteral("Kestrum"));
        QCOMPARE(args.at(1).toUInt(), 0u);
        QCOMPARE(args.at(2).toString(), QString()); // the picture stands in for the icon
        QCOMPARE(args.at(3).toString(), message.summary);
        QCOMPARE(args.at(4).toString(), message.body);
        // Actions come as pairs of key and label; the key is what ActionInvoked sends back below.
        QCOMPARE(args.at(5).toStringList(), (QStringList{"default", "Open"}));
        QCOMPARE(args.at(7).toInt(), -1);
        const QVariantMap hints = hintsOf(server.calls().at(0));
        // The type is checked apart from the value, because an int of 1 would convert to the same
        // byte and hide a wrong type on the wire.
        QCOMPARE(hints.value("urgency").metaType(), QMetaType::fromType<uchar>());
        QCOMPARE(hints.value("urgency").value<uchar>(), uchar(1));
        QCOMPARE(hints.value("desktop-entry").toString(), QStringLiteral("org.kestrum.Kestrum"));
        const auto image = hints.value("image-data").value<QDBusArgument>();
        QCOMPARE(image.currentSignature(), QStringLiteral("(iiibiiay)"));
        int width = 0, height = 0, stride = 0, bits = 0, channels = 0;
        bool alpha = false;
        QByteArray pixels;
        image.beginStructure();
        // The order of extraction has to follow the signature checked above.
        image >> width >> height >> stride >> alpha >> bits >> channels >> pixels;
        image.endStructure();
        // Both sides are halved, 256 to 128 and 64 to 32. Each row then takes 128 * 4 = 512 bytes,
        // and the whole picture 512 * 32 = 16384.
        QCOMPARE(QSize(width, height), QSize(128, 32)); // scaled down, shape kept
        QCOMPARE(stride, 128 * 4);
        QVERIFY(alpha);
        QCOMPARE(bits, 8);
        QCOMPARE(channels, 4);
        QCOMPARE(pixels.size(), qsizetype(stride * height));
        // On a little-endian machine ARGB32 keeps red as 00 00 ff ff in memory, so this order
        // shows that the pixels were converted before sending.
        QCOMPARE(pixels.left(4), QByteArray("\xff\x00\x00\xff", 4)); // RGBA

        // Without a picture: the app's icon. A later one replaces by id.
        message.image = {};
        message.replaces = id;
        QCOMPARE(client.notify(message), id);
        QCOMPARE(server.calls().at(1).arguments().at(2).toString(),
                 QStringLiteral("org.kestrum.Kestrum"));
        QVERIFY(!hintsOf(server.calls().at(1)).contains("image-data"));
        QCOMPARE(server.calls().at(1).arguments().at(1).toUInt(), id);

        QSignalSpy invoked(&client, &DesktopNotifications::actionInvoked);
        // Sent from the connection that owns the service name, as a real server would do. It
        // travels through the daemon and the event loop, hence the wait for it.
        QDBusMessage signal = QDBusMessage::createSignal(
            QStringLiteral("/org/freedesktop/Notifications"),
            QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("ActionInvoked"));
        signal << id << QStringLiteral("default");
        QVERIFY(QDBusConnection(QStringLiteral("server")).send(signal));
        QTRY_COMPARE(invoked.count(), 1);
        QCOMPARE(invoked.at(0).at(0).toUInt(), id);
        QCOMPARE(invoked.at(0).at(1).toString(), QStringLiteral("default"));
    }

    // Due once, delivered once, also across a restart; reminders that cannot
    // be recorded wait, and the panel's line says why until they can be.
    void aReminderComesOnceAndAnUnrecordedOneWaits()
    {
        FakeNotificationServer server;
        QVERIFY(server.serve(m_bus->connect(QStringLiteral("server"))));
        DesktopNotifications client(QDBusConnection(QStringLiteral("app")));
        const QDate today(2026, 12, 14);
        // The service starts at 8:59 and is first checked at 9:00:30, by which time the day-before
        // reminder for midnight on the 15th is due.
        Clock::setNow(QDateTime(today, QTime(8, 59), QTimeZone("Europe/Berlin")));
        EventStore store(&m_home->settings(), m_home->home());
        Event event =
            makeEvent(QStringLiteral("Ada's birthday"),
                      QDateTime(today.addDays(1), QTime(0, 0), QTimeZone("Europe/Berlin")));
        event.reminder = EventReminder::dayBefore;
        QVERIFY(store.add(event));
        StoreStatus status(&store);

        // The state file's folder is a file: nothing can be recorded.
        const QString blocker = m_home->path(QStringLiteral("state"));
        // The temporary QFile creates an empty file and closes it at the end of the statement.
        // With a file where a folder is needed, the state path below it cannot be created.
        QFile(blocker).open(QIODevice::WriteOnly);
        const QString statePath = blocker + QStringLiteral("/kestrum/reminders.json");
        {
            ReminderService service(&store, &m_home->settings(), statePath, &client);
            QSignalSpy changed(&status, &StoreStatus::problemChanged);
            service.start();
            Clock::setNow(QDateTime(today, QTime(9, 0, 30), QTimeZone("Europe/Berlin")));
            service.check();
            // The reminder is due but is held back: sent without a record, it could come again
            // after a restart.
            QVERIFY(server.calls().isEmpty());
            QVERIFY(status.problem().contains(QStringLiteral("Not a directory")));
            QVERIFY(!status.isNotice());
            QCOMPARE(changed.count(), 1);

            // With the obstacle gone the folder can be made. The next check delivers the waiting
            // reminder and clears the problem, and the one after that sends nothing more.
            QVERIFY(QFile::remove(blocker));
            service.check();
            QCOMPARE(server.summaries(), QStringList{"Ada's birthday"});
            QCOMPARE(server.calls().at(0).arguments().at(4).toString(), QStringLiteral("Tomorrow"));
            QCOMPARE(status.problem(), QString());
            service.check();
            QCOMPARE(server.calls().size(), 1);
        }
        // The first service ended with the block above, so what it knew in memory is gone. The new
        // one must find the delivery in the state file, or the count would rise to 2.
        ReminderService restarted(&store, &m_home->settings(), statePath, &client);
        restarted.start();
        Clock::setNow(QDateTime(today, QTime(9, 5), QTimeZone("Europe/Berlin")));
        restarted.check();
        QCOMPARE(server.calls().size(), 1);
    }

private:
    std::unique_ptr<PrivateBus> m_bus;
    std::unique_ptr<TempHome> m_home;
};

QTEST_MAIN(ReminderServiceTest)
#include "ReminderServiceTest.moc"
