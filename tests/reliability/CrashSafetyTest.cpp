#include "EventFile.h"
#include "EventJson.h"
#include "SavedStates.h"
#include "StoreTestSupport.h"

#include <algorithm>
#include <csignal>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <sys/types.h>

// What a crash or a power cut can do to the event file: a saving process is
// killed at random moments and the file must always hold one whole saved
// list; and a save must reach the disk (file and folder synced) before it
// counts.
class CrashSafetyTest : public QObject
{
    Q_OBJECT

private:
    struct Child
    {
        std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
        int firstState = -1;
    };

    // Starts the saving helper and waits until its first state is on disk.
    static Child startSaving(TempHome& home, const QStringList& extra = {})
    {
        home.settings().sync();
        Child child;
        child.process->start(QStringLiteral(KESTRUM_SAVE_LOOP),
                             QStringList{home.home(), home.settings().fileName()} + extra);
        if (child.process->waitForReadyRead(10000)) {
            const QByteArray line = child.process->readLine().trimmed();
            if (line.startsWith("ready ")) {
                child.firstState = line.mid(6).toInt();
            }
        }
        return child;
    }

    static QString describe(QProcess& process)
    {
        return QStringLiteral("helper ended with status %1: %2")
            .arg(process.exitCode())
            .arg(QString::fromLocal8Bit(process.readAllStandardError()));
    }

private slots:
    void initTestCase() { QVERIFY(QFileInfo(QStringLiteral(KESTRUM_SAVE_LOOP)).isExecutable()); }

    void killedWhileSaving_data()
    {
        QTest::addColumn<bool>("cloud");
        QTest::addColumn<int>("kills");
        QTest::addRow("home folder") << false << 1000;
        QTest::addRow("sync folder, watched") << true << 250;
    }

    // After every kill the file reads back as exactly one of the lists that
    // were saved, never a mix of two and never empty.
    void killedWhileSaving()
    {
        QFETCH(bool, cloud);
        QFETCH(int, kills);
        // In memory when there is a memory file system: a kill hurts a file
        // the same way there, and without waiting for the disk far more
        // kills land in the middle of a save.
        TempHome home(QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                          ? QStringLiteral("/dev/shm")
                          : QString());
        if (cloud) {
            home.makeSyncFolder();
            home.chooseSyncFolder();
            home.settings().setValue("storageMethod", "iCloud");
        }
        const QString file = cloud ? home.cloudFile() : home.localFile();
        const quint32 seed = QRandomGenerator::global()->generate();
        QRandomGenerator random(seed);
        QElapsedTimer clock;
        clock.start();

        int lastState = -1;
        int statesSaved = 0;
        for (int kill = 0; kill < kills; ++kill) {
            Child child = startSaving(home);
            QVERIFY2(child.firstState > lastState, qPrintable(describe(*child.process)));
            // Up to about twice the time of one save cycle, so that kills
            // land before, during and after renames.
            QThread::usleep(random.bounded(4000));
            ::kill(pid_t(child.process->processId()), SIGKILL);
            QVERIFY(child.process->waitForFinished(10000));
            QCOMPARE(child.process->exitStatus(), QProcess::CrashExit);

            const EventFile::ReadResult read = EventFile::read(file);
            QVERIFY2(read.exists && read.ok(), qPrintable(read.error));
            const EventJson::DecodeResult decoded = EventJson::decode(read.bytes, Clock::now());
            QVERIFY2(decoded.ok(), qPrintable(QStringLiteral("kill %1 (seed %2): %3")
                                                  .arg(kill)
                                                  .arg(seed)
                                                  .arg(decoded.error)));
            const int state = SavedStates::numberOf(decoded.events);
            QVERIFY2(state >= child.firstState,
                     qPrintable(QStringLiteral("kill %1 (seed %2): state %3 after state %4 was "
                                               "on disk")
                                    .arg(kill)
                                    .arg(seed)
                                    .arg(state)
                                    .arg(child.firstState)));
            QCOMPARE(decoded.events, SavedStates::state(state));
            statesSaved += state - lastState;
            lastState = state;
        }
        // Saves cut short may leave their temporary file behind; they never
        // stand in for the event file, but they should not pile up either.
        const QStringList leftovers =
            QFileInfo(file).dir().entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
        qInfo("%d kills (seed %u) in %.1f s over about %d saves: every file read back whole; "
              "%lld files beside the event file",
              kills, seed, clock.elapsed() / 1000.0, statesSaved, qsizetype(leftovers.size()) - 1);
    }

    // A save is synced to the disk before the link or rename that puts it in
    // place, and the folder after it, as databases and version control do:
    // only then does a power cut right after the save keep the new file.
    void aSaveIsSyncedBeforeAndAfterItIsPutInPlace_data()
    {
        QTest::addColumn<int>("saves");
        QTest::addRow("first save, the file is new") << 1;
        QTest::addRow("next save, the file is replaced") << 2;
    }

    void aSaveIsSyncedBeforeAndAfterItIsPutInPlace()
    {
        QFETCH(int, saves);
        const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
        if (strace.isEmpty()) {
            QSKIP("strace is not installed (tools/dev installs it)");
        }
        TempHome home;
        home.settings().sync();
        QTemporaryDir logDir;
        const QString log = logDir.filePath(QStringLiteral("strace.log"));
        for (int save = 0; save < saves; ++save) {
            QProcess traced;
            // LeakSanitizer cannot run under a tracer; the sanitizer build
            // would otherwise fail the traced helper at its exit.
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
            traced.setProcessEnvironment(environment);
            traced.start(strace, {"-f", "-y", "-o", log, "-e",
                                  "trace=fsync,fdatasync,rename,renameat,renameat2,linkat",
                                  QStringLiteral(KESTRUM_SAVE_LOOP), home.home(),
                                  home.settings().fileName(), "once"});
            QVERIFY(traced.waitForFinished(30000));
            if (traced.exitCode() != 0 && TempHome::readFile(log).contains("PTRACE")) {
                QSKIP("tracing is not allowed here");
            }
            QCOMPARE(traced.exitCode(), 0);
        }

        // The calls of the last save in order, as "sync <path>" and
        // "place <name>" for a successful link or rename onto a name.
        const QString folder = QFileInfo(home.localFile()).absolutePath();
        QStringList calls;
        static const QRegularExpression sync(
            "f(?:data)?sync\\(\\d+<([^>]*)>(?:\\(deleted\\))?\\)\\s*=\\s*0");
        static const QRegularExpression place(
            "(?:rename(?:at2?)?|linkat)\\(.*\"([^\"]*)\".*\\)\\s*=\\s*0");
        for (const QString& line : QString::fromUtf8(TempHome::readFile(log)).split('\n')) {
            if (const auto m = sync.match(line); m.hasMatch()) {
                calls << QStringLiteral("sync ") + m.captured(1);
            } else if (const auto m = place.match(line); m.hasMatch()) {
                calls << QStringLiteral("place ") + QFileInfo(m.captured(1)).fileName();
            }
        }
        const QString trace = calls.join(QStringLiteral(" | "));
        const qsizetype placed = calls.indexOf(QStringLiteral("place events.json"));
        QVERIFY2(placed > 0, qPrintable(trace));
        // Synced: the data, before any name points at it...
        const auto syncOfData =
            std::find_if(calls.cbegin(), calls.cend(), [&](const QString& call) {
                return call.startsWith(QStringLiteral("sync ") + folder + QLatin1Char('/'));
            });
        const qsizetype synced = syncOfData - calls.cbegin();
        QVERIFY2(synced >= 0 && synced < placed, qPrintable(trace));
        QVERIFY2(!calls.mid(0, synced).join(' ').contains("place "), qPrintable(trace));
        // ...and the folder that holds the new name, after it.
        QVERIFY2(calls.mid(placed + 1).contains(QStringLiteral("sync ") + folder),
                 qPrintable(trace));
        qInfo("sync calls of a save: %s", qPrintable(trace));
    }
};

QTEST_GUILESS_MAIN(CrashSafetyTest)
#include "CrashSafetyTest.moc"
