#include "EventJson.h"
#include "FileSizeLimit.h"
#include "StoreTestSupport.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <sched.h>
#include <sys/mount.h>

namespace {

// Set in main(): whether this process has mounts of its own, so that it can
// mount a small file system that nobody else sees.
bool g_privateMounts = false;

} // namespace

// A save into a full file system or past a quota: the failure is reported,
// the file on disk stays the last good one, the change stays in memory, and
// the next save that can be written brings the file up to date. Two ways to
// run out of room: a small memory file system filled up (where mounting is
// allowed) and a file-size limit, which binds root too.
class FullDiskTest : public QObject
{
    Q_OBJECT

private:
    enum class Room { FullFileSystem, FileSizeLimit };

    // A small memory file system mounted for one test, unmounted after it.
    class SmallFileSystem
    {
    public:
        SmallFileSystem()
        {
            m_mounted = ::mount("kestrum-test", QFile::encodeName(m_dir.path()).constData(),
                                "tmpfs", MS_NOSUID | MS_NODEV, "size=256k") == 0;
        }
        ~SmallFileSystem()
        {
            if (m_mounted) {
                ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
            }
        }
        SmallFileSystem(const SmallFileSystem&) = delete;
        SmallFileSystem& operator=(const SmallFileSystem&) = delete;

        [[nodiscard]] bool isMounted() const { return m_mounted; }
        [[nodiscard]] QString path() const { return m_dir.path(); }

        // Writes a filler file until the file system is full.
        void fill()
        {
            QFile filler(QDir(path()).filePath(QStringLiteral("filler")));
            if (filler.open(QIODevice::WriteOnly)) {
                const QByteArray block(4096, 'f');
                while (filler.write(block) == block.size() && filler.flush()) {
                }
            }
        }
        void makeRoom() { QFile::remove(QDir(path()).filePath(QStringLiteral("filler"))); }

    private:
        QTemporaryDir m_dir;
        bool m_mounted = false;
    };

    // An event with a picture, so that every save grows the file by a few
    // pages; without one the whole list is smaller than Qt's write buffer.
    static Event eventWithPicture(const QString& name, int day, bool picture = true)
    {
        Event event = dateEvent(name, utc(2027, 1, day));
        if (picture) {
            event.iconImageData = QByteArray(12 * 1024, char('a' + day));
        }
        return event;
    }

private slots:
    void aSaveWithoutRoom_data()
    {
        QTest::addColumn<Room>("room");
        QTest::addColumn<bool>("cloud");
        QTest::addColumn<bool>("pictures");
        QTest::addColumn<QString>("reason");
        const QString full = QStringLiteral("no space left on the device");
        const QString large = QStringLiteral("the file is larger than the allowed size");
        QTest::addRow("full file system, home folder")
            << Room::FullFileSystem << false << true << full;
        QTest::addRow("full file system, sync folder watched")
            << Room::FullFileSystem << true << true << full;
        QTest::addRow("full file system, a small list")
            << Room::FullFileSystem << false << false << full;
        QTest::addRow("file-size limit, home folder")
            << Room::FileSizeLimit << false << true << large;
        QTest::addRow("file-size limit, sync folder watched")
            << Room::FileSizeLimit << true << true << large;
        QTest::addRow("file-size limit, a small list")
            << Room::FileSizeLimit << false << false << large;
    }

    void aSaveWithoutRoom()
    {
        QFETCH(Room, room);
        QFETCH(bool, cloud);
        QFETCH(bool, pictures);
        QFETCH(QString, reason);
        SmallFileSystem disk;
        if (room == Room::FullFileSystem && !(g_privateMounts && disk.isMounted())) {
            QSKIP("mounting a file system is not allowed here; the file-size limit rows stand in");
        }
        TempHome home(room == Room::FullFileSystem ? disk.path() : QString());
        if (cloud) {
            home.makeSyncFolder();
            home.chooseSyncFolder();
            home.settings().setValue("storageMethod", "iCloud");
        }
        auto store = home.makeStore();
        const QString file = store->currentEventFile();
        store->add(eventWithPicture(QStringLiteral("before"), 1, pictures));
        const QByteArray before = TempHome::readFile(file);
        QVERIFY(!before.isEmpty());

        StdoutCapture out;
        {
            std::unique_ptr<FileSizeLimit> limit;
            if (room == Room::FullFileSystem) {
                disk.fill();
            } else {
                limit = std::make_unique<FileSizeLimit>(before.size() + 16);
            }
            QVERIFY(!store->add(eventWithPicture(QStringLiteral("while full"), 2, pictures)));
        }
        QCOMPARE(out.count(QStringLiteral("Failed to save events: ")), 1);
        QVERIFY2(out.text().contains(reason), qPrintable(out.text()));
        QVERIFY2(store->problem().contains(reason), qPrintable(store->problem()));
        QCOMPARE(TempHome::readFile(file), before);
        QCOMPARE(names(store->events()), (QStringList{"before", "while full"}));
        // Nothing of the failed save may pass for an outside change: a reload
        // now would read the old file over the change in memory.
        QTest::qWait(100);
        QVERIFY(!store->isReloadPending());

        disk.makeRoom();
        store->add(eventWithPicture(QStringLiteral("after"), 3, pictures));
        QCOMPARE(out.count(QStringLiteral("Failed to save events: ")), 1);
        const EventJson::DecodeResult saved =
            EventJson::decode(TempHome::readFile(file), Clock::now());
        QVERIFY2(saved.ok(), qPrintable(saved.error));
        QCOMPARE(names(saved.events), (QStringList{"before", "while full", "after"}));
        QCOMPARE(QFileInfo(file).dir().entryList(QDir::Files), QStringList{"events.json"});
    }
};

int main(int argc, char** argv)
{
    // Before any thread starts, as unsharing needs: mounts of our own, kept
    // private so that nothing mounted here shows outside or outlives us.
    g_privateMounts = ::unshare(CLONE_NEWNS) == 0 &&
                      ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    QCoreApplication app(argc, argv);
    FullDiskTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "FullDiskTest.moc"
