#include "SyncBase.h"

#include "Clock.h"
#include "EventJson.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// Far above any real list; the base is ours, but the same limit as the
// event file keeps a damaged one from filling the memory.
constexpr qint64 kMaxBytes = 64 * 1024 * 1024;

} // namespace

QString SyncBase::path(const QString& homeDir)
{
    return QDir(homeDir).filePath(QStringLiteral(".kestrum/sync-base.json"));
}

QString SyncBase::awayPath(const QString& homeDir)
{
    return QDir(homeDir).filePath(QStringLiteral(".kestrum/sync-away-base.json"));
}

std::optional<QList<Event>> SyncBase::read(const QString& path)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly) || file.size() > kMaxBytes) {
        return std::nullopt;
    }
    EventJson::DecodeResult decoded = EventJson::decode(file.readAll(), Clock::now());
    if (!decoded.ok()) {
        return std::nullopt;
    }
    return std::move(decoded.events);
}

QString SyncBase::write(const QString& path, const QByteArray& bytes)
{
    // Reading the list again leaves the base as it was: no write at all.
    if (QFile same(path);
        same.size() == bytes.size() && same.open(QIODevice::ReadOnly) && same.readAll() == bytes) {
        return {};
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return QStringLiteral("The file “%1” could not be written: %2")
            .arg(QDir::toNativeSeparators(path), reason);
    }
    return {};
}

void SyncBase::remove(const QString& path)
{
    QFile::remove(path);
}
