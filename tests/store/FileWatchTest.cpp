/*
 * Checks against real files that changed is emitted when one path is written, replaced, deleted or
 * created, and that unrelated activity stays silent. Each test starts a watch, then attaches a
 * spy, then touches the disk and lets spy.wait() run the event loop. init() and cleanup() give
 * every test its own temporary home, so no state passes from one test to the next.
 */
#include "FileWatch.h"

#include "StoreTestSupport.h"

#include <QSignalSpy>
#include <QTest>

// The inotify watch on one file, with real files in a temporary folder.
class FileWatchTest : public QObject
{
    Q_OBJECT

private:
    // In milliseconds. A wait ends as soon as the signal comes, so a generous value costs time
    // only when a test fails, whereas a passing quiet check uses up its whole period.
    static constexpr int kDeadline = 3000;
    // How long "nothing happens" is watched for.
    static constexpr int kQuiet = 300;

    std::unique_ptr<TempHome> m_home;
    QString m_folder;
    QString m_file;

private slots:
    void init()
    {
        m_home = std::make_unique<TempHome>();
        m_folder = m_home->path(QStringLiteral("cloud/Kestrum"));
        m_file = m_folder + QStringLiteral("/events.json");
        // Only the folder is made. A test that needs the file to exist beforehand writes it
        // itself.
        QVERIFY(QDir().mkpath(m_folder));
    }
    void cleanup() { m_home.reset(); }

    void writesAreSeen()
    {
        QVERIFY(TempHome::writeFile(m_file, "one"));
        FileWatch watch;
        QVERIFY(watch.start(m_file));
        QSignalSpy spy(&watch, &FileWatch::changed);
        QVERIFY(TempHome::writeFile(m_file, "two"));
        // wait() counts only signals that arrive while it runs, so the change has to be reported
        // from the event loop.
        QVERIFY(spy.wait(kDeadline));
    }

    // A rename puts a new inode under the name. A watch tied to the first inode could pass one
    // round and miss the next, hence three.
    void everyReplacementByRenameIsSeen()
    {
        QVERIFY(TempHome::writeFile(m_file, "zero"));
        FileWatch watch;
        QVERIFY(watch.start(m_file));
        QSignalSpy spy(&watch, &FileWatch::changed);
        for (const QByteArray content : {"one", "two", "three"}) {
            QVERIFY(TempHome::replaceFile(m_file, content));
            QVERIFY2(spy.wait(kDeadline), content.constData());
            spy.clear();
        }
    }

    void deletionAndRecreationAreSeen()
    {
        QVERIFY(TempHome::writeFile(m_file, "one"));
        FileWatch watch;
        QVERIFY(watch.start(m_file));
        QSignalSpy spy(&watch, &FileWatch::changed);
        QVERIFY(QFile::remove(m_file));
        QVERIFY(spy.wait(kDeadline));
        spy.clear();
        QVERIFY(TempHome::writeFile(m_file, "again"));
        QVERIFY(spy.wait(kDeadline));
        spy.clear();
        // The file is a new one by now, so this write shows that the watch also follows its
        // contents.
        QVERIFY(TempHome::writeFile(m_file, "and again"));
        QVERIFY(spy.wait(kDeadline));
    }

    void aMissingFileIsSeenArriving()
    {
        FileWatch watch;
        QVERIFY(watch.start(m_file));
        QCOMPARE(watch.watchedFolder(), m_folder);
        QSignalSpy spy(&watch, &FileWatch::changed);
        QVERIFY(TempHome::replaceFile(m_file, "arrived"));
        QVERIFY(spy.wait(kDeadline));
    }

    void otherFilesInTheFolderAreIgnored()
    {
        FileWatch watch;
        QVERIFY(watch.start(m_file));
        QSignalSpy spy(&watch, &FileWatch::changed);
        QVERIFY(TempHome::writeFile(m_folder + QStringLiteral("/notes.txt"), "x"));
        // The watched name is a prefix of this one, which catches a comparison that is not exact.
        QVERIFY(TempHome::writeFile(m_folder + QStringLiteral("/events.json.bak"), "x"));
        QVERIFY(!spy.wait(kQuiet));
    }

    void aRemovedFolderIsWaitedForAndFollowedAgain()
    {
        QVERIFY(TempHome::writeFile(m_file, "one"));
        FileWatch watch;
        QVERIFY(watch.start(m_file));
        QSignalSpy spy(&watch, &FileWatch::changed);

        QVERIFY(QDir(m_home->path(QStringLiteral("cloud"))).removeRecursively());
        QVERIFY(spy.wait(kDeadline));
        // Both cloud and Kestrum are gone, so the nearest folder left is the home itself. The
        // check polls because the climb may take several events.
        QTRY_COMPARE_WITH_TIMEOUT(watch.watchedFolder(), m_home->home(), kDeadline);
        QVERIFY(watch.isActive());
        spy.clear();

        // The folders come back one at a time; the watch follows them down.
        QVERIFY(QDir().mkpath(m_home->path(QStringLiteral("cloud"))));
        QTRY_COMPARE_WITH_TIMEOUT(watch.watchedFolder(), m_home->path(QStringLiteral("cloud")),
                                  kDeadline);
        QVERIFY(QDir().mkpath(m_folder));
        // No events.json exists yet, so the signal can only come from the folder's return.
        QVERIFY(spy.wait(kDeadline)); // back on the folder counts as a change
        QCOMPARE(watch.watchedFolder(), m_folder);
        spy.clear();
        QVERIFY(TempHome::replaceFile(m_file, "two"));
        QVERIFY(spy.wait(kDeadline));
    }

    void aFolderReplacedByARenameIsFollowed()
    {
        QVERIFY(TempHome::writeFile(m_file, "one"));
        FileWatch watch;
        QVERIFY(watch.start(m_file));
        QSignalSpy spy(&watch, &FileWatch::changed);
        const QString moved = m_home->path(QStringLiteral("cloud/Old"));
        // An inotify watch stays with the inode, so it moves along to cloud/Old unless it is let
        // go.
        QVERIFY(QDir().rename(m_folder, moved));
        QVERIFY(spy.wait(kDeadline));
        spy.clear();
        // Changes in the moved-away folder are no longer ours.
        QVERIFY(TempHome::writeFile(moved + QStringLiteral("/events.json"), "elsewhere"));
        QVERIFY(!spy.wait(kQuiet));
        QVERIFY(TempHome::writeFile(m_file, "new home"));
        QVERIFY(spy.wait(kDeadline));
    }

    void stoppedMeansSilent()
    {
        QVERIFY(TempHome::writeFile(m_file, "one"));
        FileWatch watch;
        QVERIFY(watch.start(m_file));
        QSignalSpy spy(&watch, &FileWatch::changed);
        QVERIFY(TempHome::writeFile(m_file, "two"));
        // No event loop has run since the write, so its event is still undelivered here.
        watch.stop(); // events already queued are dropped too
        QVERIFY(!watch.isActive());
        QVERIFY(!spy.wait(kQuiet));
    }

    void restartingFollowsTheNewFileOnly()
    {
        const QString other = m_home->path(QStringLiteral("other/events.json"));
        QVERIFY(TempHome::writeFile(other, "x"));
        FileWatch watch;
        QVERIFY(watch.start(m_file));
        // A second start() without stop() has to replace the first path, not add to it.
        QVERIFY(watch.start(other));
        QSignalSpy spy(&watch, &FileWatch::changed);
        QVERIFY(TempHome::writeFile(m_file, "old place"));
        QVERIFY(!spy.wait(kQuiet));
        QVERIFY(TempHome::writeFile(other, "new place"));
        QVERIFY(spy.wait(kDeadline));
    }
};

QTEST_GUILESS_MAIN(FileWatchTest)
#include "FileWatchTest.moc"
