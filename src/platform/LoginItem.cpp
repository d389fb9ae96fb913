#include "LoginItem.h"

#include "Strings.h"

#include <algorithm>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// A desktop entry's Exec argument: always quoted; inside the quotes the
// characters " ` $ \ take a backslash, and as the value is also a string in
// the entry's own escaping, every backslash is doubled once more. A percent
// sign is a field code unless doubled.
QString quotedExec(const QString& path)
{
    QString quoted;
    for (const QChar c : path) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') {
            quoted += u'\\';
        }
        quoted += c;
    }
    quoted.replace(u'\\', QStringLiteral("\\\\"));
    quoted.replace(u'%', QStringLiteral("%%"));
    return u'"' + quoted + u'"';
}

// A value of a desktop entry string: no line break may end the line early.
QString entryValue(QString text)
{
    text.replace(u'\\', QStringLiteral("\\\\"));
    text.replace(u'\n', QStringLiteral("\\n"));
    return text;
}

} // namespace

LoginItem::LoginItem(const QString& configHome, const QString& executable)
    : m_configHome(configHome), m_executable(executable)
{
}

LoginItem LoginItem::forThisApp()
{
    // The XDG base directory rules ignore a relative XDG_CONFIG_HOME.
    QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!QDir::isAbsolutePath(configHome)) {
        configHome = QDir::home().filePath(QStringLiteral(".config"));
    }
    // The resolved path of the running binary: the installed one when
    // installed, never a relative argv[0].
    return {configHome, QCoreApplication::applicationFilePath()};
}

QString LoginItem::entryPath() const
{
    return QDir(m_configHome).filePath(QStringLiteral("autostart/") + QLatin1String(kFileName));
}

bool LoginItem::isEnabled() const
{
    QFile file(entryPath());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return false;
    }
    bool inMainGroup = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(u'[')) {
            inMainGroup = line == u"[Desktop Entry]";
            continue;
        }
        if (!inMainGroup || line.startsWith(u'#')) {
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0) {
            continue;
        }
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        if ((key == u"Hidden" && value == u"true") ||
            (key == u"X-GNOME-Autostart-enabled" && value == u"false")) {
            return false;
        }
    }
    return true;
}

QString LoginItem::entryText() const
{
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=%1\n"
                          "Comment=%2\n"
                          "Exec=%3\n"
                          "Icon=org.kestrum.Kestrum\n"
                          "Terminal=false\n"
                          "X-GNOME-Autostart-enabled=true\n")
        .arg(entryValue(Strings::text("app_name")), entryValue(Strings::text("app_description")),
             quotedExec(m_executable));
}

QString LoginItem::setEnabled(bool enabled) const
{
    const QString path = entryPath();
    if (!enabled) {
        QFile file(path);
        if (!file.exists() || file.remove()) {
            return {};
        }
        return QStringLiteral("Cannot remove “%1”: %2")
            .arg(QDir::toNativeSeparators(path), file.errorString());
    }
    // A line break ends the Exec line early whatever the quoting: the entry
    // would start something else, or nothing.
    const bool breaksTheLine = std::any_of(m_executable.cbegin(), m_executable.cend(), [](QChar c) {
        return c.category() == QChar::Other_Control;
    });
    if (breaksTheLine) {
        return QStringLiteral("The program’s path “%1” holds a line break or another control "
                              "character, which an autostart entry cannot hold. Move Kestrum to "
                              "a folder whose path has none.")
            .arg(QDir::toNativeSeparators(m_executable).replace(u'\n', QStringLiteral("\\n")));
    }
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) {
        return QStringLiteral("Cannot create the folder “%1”.")
            .arg(QDir::toNativeSeparators(folder));
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(entryText().toUtf8()) < 0 ||
        !file.commit()) {
        return QStringLiteral("Cannot write “%1”: %2")
            .arg(QDir::toNativeSeparators(path), file.errorString());
    }
    return {};
}
