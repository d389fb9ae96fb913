/*
 * Checks how several starts of the program settle on one local socket. socketPathFor builds the
 * path, and claim() on such a path answers primary, secondary or alone. Separate SingleInstance
 * objects in this process stand for separate starts, so the first has to stay alive while later
 * ones claim. What they ask reaches the first as signals. The temporary folder is shared by the
 * test functions, and two of them use the same socket name in it.
 */
#include "SingleInstance.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// One instance per user and display: where the socket lives, the hand-over to
// a running instance, and the start after a killed one.
class SingleInstanceTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { QVERIFY(m_dir.isValid()); }

    void socketPathPerUserAndDisplay_data()
    {
        QTest::addColumn<bool>("runtimeDir");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("fileName");
        QTest::addRow("runtime folder") << true << ":1"
                                        << "org.kestrum.Kestrum-_1.socket";
        // The screen part ".0" is cut and the colon becomes an underscore, so ":1.0" gives "_1"
        // just as ":1" does: two screens of one display share an instance.
        QTest::addRow("screen number dropped") << true << ":1.0"
                                               << "org.kestrum.Kestrum-_1.socket";
        QTest::addRow("remote display") << true << "host:10.0"
                                        << "org.kestrum.Kestrum-host_10.socket";
        QTest::addRow("wayland") << true << "wayland-wayland-0"
                                 << "org.kestrum.Kestrum-wayland-wayland-0.socket";
        // Two dots and a slash turn into three underscores, then "x/y" into "x_y"; a slash left in
        // would put the socket in another folder.
        QTest::addRow("no slash escapes") << true << "../x/y"
                                          << "org.kestrum.Kestrum-___x_y.socket";
        QTest::addRow("no display") << true << ""
                                    << "org.kestrum.Kestrum-none.socket";
        // The fallback folder can be shared by several users, so the id 1234 keeps their sockets
        // apart.
        QTest::addRow("no runtime folder: user id in the name")
            << false << ":1"
            << "org.kestrum.Kestrum-1234-_1.socket";
    }

    void socketPathPerUserAndDisplay()
    {
        QFETCH(bool, runtimeDir);
        QFETCH(QString, display);
        QFETCH(QString, fileName);
        // The folder "missing" is not created, so socketPathFor has to notice that and take its
        // last argument instead.
        const QString runtime = runtimeDir ? m_dir.filePath("run") : m_dir.filePath("missing");
        if (runtimeDir) {
            QVERIFY(QDir().mkpath(runtime));
        }
        const QString path =
            SingleInstance::socketPathFor(runtime, display, 1234, m_dir.filePath("tmp"));
        QCOMPARE(QFileInfo(path).fileName(), fileName);
        QCOMPARE(QFileInfo(path).absolutePath(), runtimeDir ? runtime : m_dir.filePath("tmp"));
    }

    void aSecondStartHandsOverToTheFirst()
    {
        const QString path = m_dir.filePath("k.socket");
        SingleInstance first(path);
        QSignalSpy asked(&first, &SingleInstance::activationRequested);
        QCOMPARE(first.claim(), SingleInstance::Role::primary);
        QVERIFY(QFileInfo::exists(path));

        SingleInstance second(path);
        QCOMPARE(second.claim(), SingleInstance::Role::secondary);
        QTRY_COMPARE(asked.count(), 1);
        // Each later start asks again; the first keeps running.
        SingleInstance third(path);
        QCOMPARE(third.claim(), SingleInstance::Role::secondary);
        QTRY_COMPARE(asked.count(), 2);
        QVERIFY(!QFileInfo::exists(path + ".lock"));
        // `kestrum open --settings` asks for the settings screen instead.
        QSignalSpy settings(&first, &SingleInstance::settingsRequested);
        SingleInstance fourth(path);
        QCOMPARE(fourth.claim(SingleInstance::Request::settings), SingleInstance::Role::secondary);
        QTRY_COMPARE(settings.count(), 1);
        QCOMPARE(asked.count(), 2);
    }

    void aStaleSocketDoesNotBlockTheNextStart()
    {
        // What a killed instance leaves: a socket file nobody listens on.
        const QString path = m_dir.filePath("k.socket");
        leaveStaleSocket(path);
        // A failed QVERIFY in the helper returns from the helper alone, so the file is checked
        // again here.
        QVERIFY(QFileInfo(path).exists());

        SingleInstance next(path);
        QCOMPARE(next.claim(), SingleInstance::Role::primary);
        QSignalSpy asked(&next, &SingleInstance::activationRequested);
        SingleInstance later(path);
        QCOMPARE(later.claim(), SingleInstance::Role::secondary);
        QTRY_COMPARE(asked.count(), 1);
    }

    void aSocketThatCannotBeMadeRunsAlone()
    {
        SingleInstance instance(m_dir.filePath("no/such/folder/k.socket"));
        QCOMPARE(instance.claim(), SingleInstance::Role::alone);
    }

private:
    static void leaveStaleSocket(const QString& path)
    {
        // Plain system calls, since a QLocalServer would remove its socket file on closing.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        QVERIFY(fd >= 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        // Strictly smaller, so that the zeroed address keeps a closing zero byte after the name.
        QVERIFY(name.size() < qsizetype(sizeof(address.sun_path)));
        std::copy(name.begin(), name.end(), address.sun_path);
        // bind() makes the file and fails if the path exists already; without listen() a
        // connection to it is refused.
        QCOMPARE(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
        ::close(fd); // the file stays, as after a kill
    }

    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(SingleInstanceTest)
#include "SingleInstanceTest.moc"
