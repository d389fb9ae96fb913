#pragma once

#include "Clock.h"
#include "Event.h"
#include "EventStore.h"

#include <cstdio>
#include <memory>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <unistd.h>

// A temporary home folder with preferences in a temporary INI file next to
// it, so that no test touches the real ones.
class TempHome
{
public:
    TempHome() : TempHome(QString()) {}
    // Under the folder `under` instead of the usual temporary folder, e.g. a
    // memory file system for tests that save thousands of times.
    explicit TempHome(const QString& under)
        : m_dir(under.isEmpty() ? QDir::tempPath() + QStringLiteral("/TempHome-XXXXXX")
                                : under + QStringLiteral("/TempHome-XXXXXX"))
    {
        QDir(m_dir.path()).mkpath(QStringLiteral("home"));
        reopenSettings();
    }

    [[nodiscard]] bool isValid() const { return m_dir.isValid(); }
    [[nodiscard]] QString home() const { return m_dir.filePath(QStringLiteral("home")); }
    [[nodiscard]] QString path(const QString& relative) const
    {
        return QDir(home()).filePath(relative);
    }
    [[nodiscard]] QString localFile() const { return path(QStringLiteral(".kestrum/events.json")); }
    // Where the platform the app came from keeps iCloud Drive: only a
    // suggestion for the sync folder here.
    [[nodiscard]] QString cloudDrive() const
    {
        return path(QStringLiteral("Library/Mobile Documents/com~apple~CloudDocs"));
    }
    // The sync folder (the second storage place) and its event file.
    [[nodiscard]] QString syncFolder() const { return path(QStringLiteral("Sync")); }
    [[nodiscard]] QString cloudFile() const
    {
        return syncFolder() + QStringLiteral("/events.json");
    }
    // Remembers syncFolder() in the preferences, as choosing it does.
    void chooseSyncFolder() { m_settings->setValue("syncFolder", syncFolder()); }
    void makeSyncFolder() const { QDir().mkpath(syncFolder()); }
    void makeCloudDrive() const { QDir().mkpath(cloudDrive()); }

    QSettings& settings() { return *m_settings; }
    // Writes the preferences out and reads them back from the file, as the
    // next launch would.
    void reopenSettings()
    {
        if (m_settings) {
            m_settings->sync();
        }
        m_settings = std::make_unique<QSettings>(m_dir.filePath(QStringLiteral("settings.ini")),
                                                 QSettings::IniFormat);
    }

    [[nodiscard]] std::unique_ptr<EventStore> makeStore()
    {
        return std::make_unique<EventStore>(m_settings.get(), home());
    }

    static bool writeFile(const QString& path, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
               file.write(bytes) == bytes.size();
    }
    // Writes a temporary file in the same folder and renames it over `path`,
    // as sync tools do.
    static bool replaceFile(const QString& path, const QByteArray& bytes)
    {
        const QString temporary = path + QStringLiteral(".sync-tmp");
        return writeFile(temporary, bytes) && ::rename(QFile::encodeName(temporary).constData(),
                                                       QFile::encodeName(path).constData()) == 0;
    }
    static QByteArray readFile(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<QSettings> m_settings;
};

// Takes away the write permission of a folder while it lives (together with
// WithoutRootOverride when the tests run as root).
class ReadOnlyFolder
{
public:
    explicit ReadOnlyFolder(const QString& path) : m_path(path), m_saved(QFile::permissions(path))
    {
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    }
    ~ReadOnlyFolder() { QFile::setPermissions(m_path, m_saved); }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

private:
    QString m_path;
    QFileDevice::Permissions m_saved;
};

// Sends standard output to a temporary file while it lives, so that tests can
// read the store's one-line messages. What it caught is echoed when it ends,
// so a failure report printed meanwhile is not lost.
class StdoutCapture
{
public:
    StdoutCapture()
    {
        m_file.open();
        std::fflush(stdout);
        m_saved = ::dup(STDOUT_FILENO);
        ::dup2(m_file.handle(), STDOUT_FILENO);
    }
    ~StdoutCapture()
    {
        const QString caught = text();
        ::dup2(m_saved, STDOUT_FILENO);
        ::close(m_saved);
        if (!caught.isEmpty()) {
            std::fputs(qPrintable(caught), stdout);
            std::fflush(stdout);
        }
    }
    StdoutCapture(const StdoutCapture&) = delete;
    StdoutCapture& operator=(const StdoutCapture&) = delete;

    [[nodiscard]] QString text() const
    {
        std::fflush(stdout);
        QFile file(m_file.fileName());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    [[nodiscard]] QStringList lines() const
    {
        return text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    [[nodiscard]] int count(const QString& prefix) const
    {
        int n = 0;
        for (const QString& line : lines()) {
            n += line.startsWith(prefix) ? 1 : 0;
        }
        return n;
    }

private:
    QTemporaryFile m_file;
    int m_saved = -1;
};

inline QDateTime utc(int year, int month, int day, int hour = 12, int minute = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute), Qt::UTC);
}

// A date event with the given fields; the rest keep their defaults.
inline Event dateEvent(const QString& name, const QDateTime& date, qint64 position = 0,
                       const QDateTime& createdAt = utc(2025, 1, 1))
{
    Event event;
    event.name = name;
    event.date = date;
    event.createdAt = createdAt;
    event.manualSortOrder = position;
    return event;
}

inline QStringList names(const QList<Event>& events)
{
    QStringList result;
    for (const Event& event : events) {
        result.append(event.name);
    }
    return result;
}
