/*
 * Checks which files next to the event file count as leftovers of an interrupted save. A data row
 * puts one candidate there, sets its modification time back and hands the cleanup the same fixed
 * clock value, so nothing has to wait. The candidate goes when it is a plain file, old enough, and
 * named after the live file plus a dot and six letters or digits. The last test expects such files
 * to be gone once a store is made.
 */
#include "EventFile.h"

#include "StoreTestSupport.h"

#include <QTest>
#include <unistd.h>

// The event file's own housekeeping: the temporary files an interrupted save
// leaves beside it are removed at start, and nothing else is.
class EventFileTest : public QObject
{
    Q_OBJECT

public:
    // link is a symbolic link to some other file, secondName a hard link to the live file itself.
    enum class Kind { file, link, secondName };
    Q_ENUM(Kind)

private:
    std::unique_ptr<TempHome> m_home;

    static void age(const QString& path, const QDateTime& moment)
    {
        QFile file(path);
        // ReadWrite opens without emptying the file, and setFileTime needs it open. A symbolic
        // link is followed, so the time lands on its target.
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(moment, QFileDevice::FileModificationTime));
    }

private slots:
    void init()
    {
        Clock::setNow(QDateTime::currentDateTimeUtc());
        m_home = std::make_unique<TempHome>();
        QVERIFY(m_home->isValid());
    }
    void cleanup()
    {
        m_home.reset();
        Clock::resetNow();
    }

    void staleTemporaries_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("ageSeconds");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<bool>("removed");
        QTest::addRow("ours, two minutes old") << "events.json.a1B2c3" << 120 << Kind::file << true;
        QTest::addRow("ours, a day old") << "events.json.ZZZZZZ" << 86400 << Kind::file << true;
        // So young a file may belong to a save still under way; the limit lies somewhere between
        // 30 and 120 seconds.
        QTest::addRow("ours, half a minute old")
            << "events.json.a1B2c3" << 30 << Kind::file << false;
        QTest::addRow("a sync tool's") << "events.json.sync-tmp" << 120 << Kind::file << false;
        // Six characters, but the hyphen and the underscore are neither letters nor digits.
        QTest::addRow("not letters") << "events.json.ab-_12" << 120 << Kind::file << false;
        QTest::addRow("seven letters") << "events.json.abcdefg" << 120 << Kind::file << false;
        QTest::addRow("another file's") << "other.json.a1B2c3" << 120 << Kind::file << false;
        QTest::addRow("a link") << "events.json.q1w2e3" << 120 << Kind::link << false;
        QTest::addRow("a second name of the live file")
            << "events.json.h4r4d5" << 120 << Kind::secondName << false;
    }

    void staleTemporaries()
    {
        QFETCH(QString, name);
        QFETCH(int, ageSeconds);
        QFETCH(Kind, kind);
        QFETCH(bool, removed);
        const QString live = m_home->localFile();
        const QByteArray liveBytes("[]");
        QVERIFY(TempHome::writeFile(live, liveBytes));
        const QString other = m_home->path(QStringLiteral(".kestrum/elsewhere"));
        QVERIFY(TempHome::writeFile(other, "kept"));
        const QString candidate = m_home->path(QStringLiteral(".kestrum/") + name);
        switch (kind) {
        case Kind::file:
            QVERIFY(TempHome::writeFile(candidate, "[{\"half\":"));
            break;
        case Kind::link:
            QVERIFY(QFile::link(other, candidate));
            break;
        case Kind::secondName:
            QCOMPARE(::link(QFile::encodeName(live).constData(),
                            QFile::encodeName(candidate).constData()),
                     0);
            break;
        }
        const QDateTime now = Clock::now();
        age(candidate, now.addSecs(-ageSeconds));
        // With a second name both paths share one modification time, so this call makes the
        // candidate two days old as well: it is not its age that saves it.
        age(live, now.addDays(-2));

        const QStringList gone = EventFile::removeStaleTemporaries(live, now);
        // The returned list has to name just what was deleted, and be empty when nothing was.
        QCOMPARE(gone, removed ? QStringList{candidate} : QStringList{});
        QCOMPARE(QFileInfo::exists(candidate), !removed);
        QCOMPARE(TempHome::readFile(live), liveBytes);
        QCOMPARE(TempHome::readFile(other), QByteArray("kept"));
    }

    // At start, in the folders of both places, whichever is in use.
    void theStoreCleansBothPlacesAtStart()
    {
        m_home->makeSyncFolder();
        m_home->chooseSyncFolder();
        const QString local = m_home->localFile() + QStringLiteral(".Ab12Cd");
        const QString cloud = m_home->cloudFile() + QStringLiteral(".Ef34Gh");
        for (const QString& stale : {local, cloud}) {
            QVERIFY(TempHome::writeFile(stale, "[{\"half\":"));
            age(stale, Clock::now().addSecs(-300));
        }
        // The capture has to begin before the store is made, because the removals are reported
        // while it is being made.
        StdoutCapture out;
        auto store = m_home->makeStore();
        QVERIFY(!QFileInfo::exists(local));
        QVERIFY(!QFileInfo::exists(cloud));
        QCOMPARE(out.count(QStringLiteral("Removed a stale temporary file: ")), 2);
    }
};

QTEST_GUILESS_MAIN(EventFileTest)
#include "EventFileTest.moc"
