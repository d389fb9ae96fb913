/*
 * Feeds sample gsettings text and small kdeglobals files to the two parsers of
 * DesktopMotionSetting, then runs its asynchronous read() against a KDE setup, a shell script in
 * place of gsettings, and a program path that does not exist. Answers are optional booleans: true
 * means reduce motion, false means keep it, and empty means the source said nothing usable. The
 * files share one temporary folder for the whole run, so tests use different names for different
 * contents.
 */
#include "DesktopMotionSetting.h"

#include <optional>
#include <QDeadlineTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// The desktop's "reduce animations" switch, from files and programs that the
// test makes (never the real user's settings).
class DesktopMotionSettingTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    // Returns an empty path when opening or writing falls short. The QFile closes on leaving the
    // function, so the bytes are on disk before the caller hands the path to a parser or starts it
    // as a program.
    QString write(const QString& name, const QByteArray& bytes, bool executable = false)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            return {};
        }
        if (executable) {
            file.setPermissions(file.permissions() | QFile::ExeOwner);
        }
        return path;
    }
    // Reads with the given sources and waits for an answer, if one comes.
    static std::optional<bool> readWith(const DesktopMotionSetting::Sources& sources)
    {
        DesktopMotionSetting setting(sources);
        std::optional<bool> answer;
        setting.read([&](bool reduce) { answer = reduce; });
        QDeadlineTimer deadline(3000);
        // qWait() runs the event loop, without which a child process could not report its result.
        // If the callback already ran inside read(), the loop is skipped; after three seconds it
        // gives up and the result stays empty.
        while (!answer && !deadline.hasExpired()) {
            QTest::qWait(20);
        }
        return answer;
    }

private slots:
    void gsettingsOutput_data()
    {
        QTest::addColumn<QByteArray>("output");
        QTest::addColumn<std::optional<bool>>("reduce");
        // The program prints whether animations are enabled, so the meaning is turned round:
        // "true" becomes reduce = false.
        QTest::addRow("animations on") << QByteArray("true\n") << std::optional<bool>(false);
        QTest::addRow("animations off") << QByteArray("false\n") << std::optional<bool>(true);
        QTest::addRow("no such key") << QByteArray("") << std::optional<bool>();
        QTest::addRow("other text") << QByteArray("No such schema") << std::optional<bool>();
    }
    void gsettingsOutput()
    {
        QFETCH(QByteArray, output);
        QFETCH(std::optional<bool>, reduce);
        QCOMPARE(DesktopMotionSetting::fromGsettingsOutput(output), reduce);
    }

    void kdeGlobals_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<std::optional<bool>>("reduce");
        QTest::addRow("factor 0: off")
            << QByteArray("[KDE]\nAnimationDurationFactor=0\n") << std::optional<bool>(true);
        QTest::addRow("slower") << QByteArray("[KDE]\nAnimationDurationFactor=2\n")
                                << std::optional<bool>(false);
        // A shorter duration is still motion: 0.5 gives false, and of these factors just 0 gives
        // true.
        QTest::addRow("faster") << QByteArray("[KDE]\nAnimationDurationFactor=0.5\n")
                                << std::optional<bool>(false);
        QTest::addRow("not set") << QByteArray("[General]\nColorScheme=Breeze\n")
                                 << std::optional<bool>();
        QTest::addRow("not a number")
            << QByteArray("[KDE]\nAnimationDurationFactor=fast\n") << std::optional<bool>();
    }
    void kdeGlobals()
    {
        QFETCH(QByteArray, contents);
        QFETCH(std::optional<bool>, reduce);
        // One file per row: QSettings caches a file it has read and may not
        // notice a rewrite of the same size within the same second.
        const QString name = QStringLiteral("kdeglobals-") + QTest::currentDataTag();
        QCOMPARE(DesktopMotionSetting::fromKdeGlobals(write(name, contents)), reduce);
        // A file that does not exist gives an empty answer, not false.
        QCOMPARE(DesktopMotionSetting::fromKdeGlobals(m_dir.filePath(QStringLiteral("missing"))),
                 std::optional<bool>());
    }

    // KDE answers from its file at once; elsewhere a child process answers
    // later, while the event loop runs on.
    void readsTheSourceOfTheDesktop()
    {
        DesktopMotionSetting::Sources kde;
        kde.currentDesktop = QStringLiteral("KDE");
        kde.kdeGlobalsFile =
            write(QStringLiteral("kdeglobals"), "[KDE]\nAnimationDurationFactor=0\n");
        QCOMPARE(readWith(kde), std::optional<bool>(true));

        DesktopMotionSetting::Sources gnome;
        gnome.currentDesktop = QStringLiteral("GNOME");
        gnome.kdeGlobalsFile = kde.kdeGlobalsFile; // not read outside KDE
        gnome.gsettingsProgram =
            write(QStringLiteral("fake-gsettings"), "#!/bin/sh\necho false\n", true);
        QCOMPARE(readWith(gnome), std::optional<bool>(true));
    }

    void aMissingProgramAnswersNothing()
    {
        DesktopMotionSetting::Sources sources;
        sources.gsettingsProgram = m_dir.filePath(QStringLiteral("no-such-program"));
        DesktopMotionSetting setting(sources);
        bool answered = false;
        setting.read([&](bool) { answered = true; });
        // Leaves the event loop time to report the failed start, so that a callback wrongly made
        // from there would be seen.
        QTest::qWait(200);
        QVERIFY(!answered);
    }
};

QTEST_MAIN(DesktopMotionSettingTest)
#include "DesktopMotionSettingTest.moc"
