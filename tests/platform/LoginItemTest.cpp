/*
 * Exercises LoginItem, which turns a config folder and a program path into one desktop entry under
 * autostart. setEnabled() writes or removes that file and returns an empty string on success or
 * the reason for a failure; isEnabled() judges by what the file holds at that moment. The tests
 * look at the file itself, put their own entries in its place, decode its Exec line and let GLib
 * launch from it. They share one temporary folder, whose config part is deleted after each row.
 */
#include "LoginItem.h"

#include "WithoutRootOverride.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// The autostart entry in a temporary config folder: written, read back,
// switched off by the desktop's own keys, removed, and refused by a folder
// that cannot be written.
class LoginItemTest : public QObject
{
    Q_OBJECT

private:
    // Lives as long as the test object and is deleted with it. config() is a folder inside it that
    // does not exist at first, so LoginItem has to create the path itself.
    QTemporaryDir m_dir;
    [[nodiscard]] QString config() const { return m_dir.filePath(QStringLiteral("config")); }

    // Creates the parent folders first; if that fails, the open fails too and the result is false.
    // The file closes on return, so the bytes are there for the next reader.
    static bool write(const QString& path, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) >= 0;
    }

private slots:
    // An entry left behind would make the next row start out enabled.
    void cleanup() { QDir(config()).removeRecursively(); }

    void writtenReadBackAndRemoved()
    {
        const LoginItem item(config(), QStringLiteral("/opt/kestrum/bin/kestrum"));
        QCOMPARE(item.entryPath(), config() + "/autostart/org.kestrum.Kestrum.desktop");
        QVERIFY(!item.isEnabled());

        QCOMPARE(item.setEnabled(true), QString());
        QVERIFY(item.isEnabled());
        QFile file(item.entryPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        QVERIFY(text.startsWith("[Desktop Entry]\n"));
        QVERIFY(text.contains("\nType=Application\n"));
        // The line breaks on both sides make this match a whole line, not a part of one.
        QVERIFY(text.contains("\nExec=\"/opt/kestrum/bin/kestrum\"\n"));
        // Hidden files are counted too, so a temporary file left over from writing would fail
        // here.
        QCOMPARE(QDir(config() + "/autostart").entryList(QDir::Files | QDir::Hidden).size(), 1);

        QCOMPARE(item.setEnabled(false), QString());
        QVERIFY(!QFile::exists(item.entryPath()));
        QVERIFY(!item.isEnabled());
        QCOMPARE(item.setEnabled(false), QString()); // nothing to remove is no failure
    }

    // An entry is on unless its own [Desktop Entry] group says Hidden=true or
    // X-GNOME-Autostart-enabled=false; the same key in a comment or another group has no effect.
    void theDesktopsOwnSwitches_data()
    {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<bool>("enabled");
        QTest::addRow("plain") << QByteArray("[Desktop Entry]\nType=Application\nExec=x\n") << true;
        QTest::addRow("hidden") << QByteArray("[Desktop Entry]\nHidden=true\n") << false;
        QTest::addRow("hidden false") << QByteArray("[Desktop Entry]\nHidden=false\n") << true;
        QTest::addRow("GNOME off")
            << QByteArray("[Desktop Entry]\nX-GNOME-Autostart-enabled=false\n") << false;
        QTest::addRow("GNOME on, spaced")
            << QByteArray("[Desktop Entry]\nX-GNOME-Autostart-enabled = true\n") << true;
        QTest::addRow("in another group")
            << QByteArray("[Desktop Entry]\nExec=x\n[Desktop Action a]\nHidden=true\n") << true;
        QTest::addRow("commented") << QByteArray("[Desktop Entry]\n#Hidden=true\n") << true;
    }

    void theDesktopsOwnSwitches()
    {
        QFETCH(QByteArray, entry);
        QFETCH(bool, enabled);
        const LoginItem item(config(), QStringLiteral("/usr/bin/kestrum"));
        // Written around setEnabled(), the way a desktop's settings would change the file.
        QVERIFY(write(item.entryPath(), entry));
        QCOMPARE(item.isEnabled(), enabled);
        // Switching on again replaces a disabled entry with a working one.
        QCOMPARE(item.setEnabled(true), QString());
        QVERIFY(item.isEnabled());
    }

    void execSurvivesOddPaths_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addRow("spaces") << QStringLiteral("/home/a b/My Apps/kestrum");
        QTest::addRow("quote and dollar") << QStringLiteral("/tmp/it's \"$HOME\"/kestrum");
        QTest::addRow("backslash and backtick") << QStringLiteral("/tmp/a\\b`c/kestrum");
        // In an Exec line %u is a field code, so a literal percent sign has to be written as %%.
        QTest::addRow("percent") << QStringLiteral("/tmp/100%u/kestrum");
    }

    void execSurvivesOddPaths()
    {
        // Undo the two escapings the way a desktop reads the line (string
        // escapes, then the quoting rules), and get the path back.
        QFETCH(QString, path);
        const QString text = LoginItem(config(), path).entryText();
        // Takes what follows the first Exec key up to the end of that line.
        QString exec = text.section(QStringLiteral("\nExec="), 1).section(u'\n', 0, 0);
        QString unescaped;
        // First layer: a backslash is dropped and the character after it kept. One backslash in
        // the path stands as four in the file; this loop leaves two and the next one leaves one.
        for (qsizetype i = 0; i < exec.size(); ++i) {
            if (exec[i] == u'\\' && i + 1 < exec.size()) {
                ++i;
                unescaped += exec[i] == u'\\' ? QChar(u'\\') : exec[i];
            } else {
                unescaped += exec[i];
            }
        }
        // Only now does a doubled percent sign become a single one, as in 100%%u to 100%u.
        unescaped.replace(QStringLiteral("%%"), QStringLiteral("%"));
        QVERIFY2(unescaped.startsWith(u'"') && unescaped.endsWith(u'"'), qPrintable(exec));
        const QString inner = unescaped.mid(1, unescaped.size() - 2);
        QString argument;
        for (qsizetype i = 0; i < inner.size(); ++i) {
            // Within double quotes a backslash escapes only these four characters; before any
            // other it stands for itself.
            const bool escaped = inner[i] == u'\\' && i + 1 < inner.size() &&
                                 QStringLiteral("\"`$\\").contains(inner[i + 1]);
            if (escaped) {
                ++i;
            } else {
                // One of the four without a backslash would end the quotes or be expanded, so it
                // fails the test at once.
                QVERIFY2(!QStringLiteral("\"`$\\").contains(inner[i]), qPrintable(exec));
            }
            argument += inner[i];
        }
        QCOMPARE(argument, path);
    }

    // GLib, as a desktop does, reads the entry and starts the program at the
    // odd path: a script that leaves a mark beside itself.
    void glibStartsTheProgramAtOddPaths_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addRow("spaces") << QStringLiteral("a b/My Apps");
        QTest::addRow("quote and dollar") << QStringLiteral("it's \"$HOME\"");
        QTest::addRow("backslash and backtick") << QStringLiteral("a\\b`c");
    }
    void glibStartsTheProgramAtOddPaths()
    {
        QFETCH(QString, folder);
        const QString binary = m_dir.filePath(folder + QStringLiteral("/kestrum"));
        // $0 is the path the script was started by, so the mark appears beside the script only if
        // every odd character came through intact.
        QVERIFY(write(binary, "#!/bin/sh\ntouch \"$0.ran\"\n"));
        QVERIFY(QFile::setPermissions(binary, QFile::ReadOwner | QFile::ExeOwner));
        const LoginItem item(config(), binary);
        QCOMPARE(item.setEnabled(true), QString());
        QProcess glib;
        // Python raises TypeError when GLib returns no object for the entry. sys.exit() with a
        // text prints it to stderr and exits with 1, which is how the reason reaches the check
        // below.
        glib.start(QStringLiteral("/usr/bin/python3"),
                   {QStringLiteral("-c"), QStringLiteral(R"(import sys
from gi.repository import Gio
try:
    info = Gio.DesktopAppInfo.new_from_filename(sys.argv[1])
except TypeError:
    sys.exit("GLib does not read the entry")
sys.exit(0 if info.launch([], None) else "GLib did not start it"))"),
                    item.entryPath()});
        QVERIFY(glib.waitForFinished(10000));
        QVERIFY2(glib.exitCode() == 0, glib.readAllStandardError().constData());
        // Python may exit before the launched script has run, so the mark is waited for.
        QTRY_VERIFY(QFile::exists(binary + QStringLiteral(".ran")));
    }

    // No entry can start a program whose path holds a line break: refused
    // with the reason, and nothing written.
    void aLineBreakInThePathIsRefused_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addRow("line feed") << QStringLiteral("/opt/two\nlines/kestrum");
        QTest::addRow("carriage return") << QStringLiteral("/opt/two\rlines/kestrum");
    }
    // A value in a desktop entry ends with its line. The refusal has to come before any writing,
    // so that no file is left and the item still reads as off.
    void aLineBreakInThePathIsRefused()
    {
        QFETCH(QString, path);
        const LoginItem item(config(), path);
        const QString reason = item.setEnabled(true);
        QVERIFY2(reason.contains(QStringLiteral("line break")), qPrintable(reason));
        QVERIFY(!QFile::exists(item.entryPath()));
        QVERIFY(!item.isEnabled());
    }

    void anUnwritableFolderGivesTheReason()
    {
        const LoginItem item(config(), QStringLiteral("/usr/bin/kestrum"));
        QVERIFY(QDir().mkpath(config() + "/autostart"));
        QVERIFY(QFile::setPermissions(config() + "/autostart", QFile::ReadOwner | QFile::ExeOwner));
        {
            // Permission bits do not hold root back, so the attempt is made while this guard
            // exists; it ends with the block.
            WithoutRootOverride asUser;
            const QString reason = item.setEnabled(true);
            // The reason must name the file that could not be written.
            QVERIFY2(reason.contains(QDir::toNativeSeparators(item.entryPath())),
                     qPrintable(reason));
        }
        QVERIFY(!QFile::exists(item.entryPath()));
        QVERIFY(!item.isEnabled());

        // A file where the folder belongs.
        QVERIFY(QFile::setPermissions(config() + "/autostart",
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QVERIFY(QDir(config() + "/autostart").removeRecursively());
        // With a plain file under the folder's name, no entry can be created below it; here any
        // reason will do, whatever its wording.
        QVERIFY(write(config() + "/autostart", "in the way"));
        QVERIFY(!item.setEnabled(true).isEmpty());
    }

    // The variable is read at each forThisApp() call, so the second value takes effect at once.
    // The other tests hand LoginItem its folder directly.
    void theEnvironmentDecidesTheFolder()
    {
        qputenv("XDG_CONFIG_HOME", config().toUtf8());
        QCOMPARE(LoginItem::forThisApp().entryPath(),
                 config() + "/autostart/org.kestrum.Kestrum.desktop");
        // A relative value does not count.
        qputenv("XDG_CONFIG_HOME", "relative/config");
        QCOMPARE(LoginItem::forThisApp().entryPath(),
                 QDir::homePath() + "/.config/autostart/org.kestrum.Kestrum.desktop");
    }
};

QTEST_GUILESS_MAIN(LoginItemTest)
#include "LoginItemTest.moc"
