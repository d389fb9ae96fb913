#include "EventFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

// Reads in pieces, so that a file that grows while it is read, or a device
// that never ends, stops at the limit instead of filling the memory.
constexpr qint64 kReadChunk = 1024 * 1024;

QString tooLarge(const QString& path, qint64 size)
{
    return QStringLiteral("The file “%1” is too large to be an event file: %2 bytes, above the "
                          "limit of %3 MiB. It was not read.")
        .arg(QDir::toNativeSeparators(path))
        .arg(size)
        .arg(EventFile::kMaxBytes / (1024 * 1024));
}

// The rename that replaced the file is an entry of its folder; until the
// folder is synced too, a power cut may bring back the old entry.
void syncFolder(const QString& folder)
{
    const int fd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        // The file is in place whatever this returns, and some file systems
        // (network and FUSE mounts) cannot sync a folder at all: not a
        // failed save.
        (void)::fsync(fd);
        ::close(fd);
    }
}

} // namespace

EventFile::ReadResult EventFile::read(const QString& path)
{
    ReadResult result;
    // A dangling link counts as nothing there, like a missing file.
    if (!QFileInfo::exists(path)) {
        return result;
    }
    result.exists = true;
    // Only a regular file is read: opening a pipe waits for a writer, and a
    // device may never end.
    if (!QFileInfo(path).isFile()) {
        result.error =
            QStringLiteral("“%1” is not a regular file.").arg(QDir::toNativeSeparators(path));
        return result;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = QStringLiteral("The file “%1” could not be opened: %2")
                           .arg(QDir::toNativeSeparators(path), file.errorString());
        return result;
    }
    // The size is checked on the open file, before anything is read.
    if (file.size() > EventFile::kMaxBytes) {
        result.error = tooLarge(path, file.size());
        return result;
    }
    result.bytes.reserve(file.size());
    while (!file.atEnd() && file.error() == QFileDevice::NoError) {
        const QByteArray piece = file.read(kReadChunk);
        if (piece.isEmpty()) {
            break;
        }
        result.bytes.append(piece);
        if (result.bytes.size() > EventFile::kMaxBytes) {
            result.error = tooLarge(path, result.bytes.size());
            result.bytes.clear();
            return result;
        }
    }
    if (file.error() != QFileDevice::NoError) {
        result.error = QStringLiteral("The file “%1” could not be read: %2")
                           .arg(QDir::toNativeSeparators(path), file.errorString());
        result.bytes.clear();
    }
    return result;
}

QString EventFile::makeFolder(const QString& folder)
{
    if (QFileInfo(folder).isDir()) {
        return {};
    }
    std::error_code error;
    std::filesystem::create_directories(
        std::filesystem::path(QFile::encodeName(folder).toStdString()), error);
    if (QFileInfo(folder).isDir()) {
        return {};
    }
    const QString reason = error ? QString::fromStdString(error.message())
                                 : QStringLiteral("something else is in its place");
    return QStringLiteral("The folder “%1” could not be created: %2")
        .arg(QDir::toNativeSeparators(folder), reason);
}

QString EventFile::write(const QString& path, const QByteArray& bytes)
{
    const auto failed = [&path](const QString& reason) {
        return QStringLiteral("The file “%1” could not be written: %2")
            .arg(QDir::toNativeSeparators(path), reason);
    };
    // Unbuffered, and written here rather than through QIODevice: a write
    // that Qt buffers is flushed inside commit(), which ignores a failure
    // there and would put a cut-off file in place. Writing ourselves also
    // keeps errno, which Qt loses on a short write ("Unknown error").
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        return failed(file.errorString());
    }
    const int fd = file.handle();
    qint64 written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            const int error = n < 0 ? errno : EIO;
            file.cancelWriting();
            return failed(writeErrorText(error));
        }
        written += n;
    }
    if (!file.commit()) {
        return failed(file.errorString());
    }
    syncFolder(QFileInfo(path).absolutePath());
    return {};
}

QString EventFile::writeErrorText(int error)
{
    switch (error) {
    case EFBIG:
        return QStringLiteral("the file is larger than the allowed size");
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("no space left on the device");
    default:
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

std::optional<EventFile::Stamp> EventFile::stamp(const QString& path)
{
    struct stat info = {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
        return std::nullopt;
    }
    constexpr qint64 kNs = 1000000000;
    return Stamp{quint64(info.st_dev), quint64(info.st_ino), qint64(info.st_size),
                 qint64(info.st_mtim.tv_sec) * kNs + info.st_mtim.tv_nsec,
                 qint64(info.st_ctim.tv_sec) * kNs + info.st_ctim.tv_nsec};
}

QStringList EventFile::removeStaleTemporaries(const QString& path, const QDateTime& now)
{
    const QFileInfo live(path);
    const QDir folder = live.dir();
    const QString prefix = live.fileName() + QLatin1Char('.');
    // A save's temporary file: the name, a dot and six letters or digits.
    // (Matched by hand: this runs at every start, and a name filter or a
    // pattern would bring in the regular expression engine for it alone.)
    const auto isTemporary = [&prefix](const QString& name) {
        constexpr qsizetype kTail = 6;
        if (name.size() != prefix.size() + kTail || !name.startsWith(prefix)) {
            return false;
        }
        const QStringView tail = QStringView(name).sliced(prefix.size());
        return std::all_of(tail.begin(), tail.end(), [](QChar c) {
            return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
        });
    };
    QStringList removed;
    const QFileInfoList entries = folder.entryInfoList(QDir::Files | QDir::Hidden);
    for (const QFileInfo& entry : entries) {
        // A link is never ours (the write makes a plain file), and a link
        // could lead anywhere.
        if (entry.isSymLink() || !isTemporary(entry.fileName())) {
            continue;
        }
        // A write in progress, ours or another instance's, is younger.
        if (entry.lastModified().secsTo(now) <= 60) {
            continue;
        }
        // The live file may be a second name of the same data.
        if (const auto stamped = stamp(entry.filePath()); stamped && stamped == stamp(path)) {
            continue;
        }
        if (QFile::remove(entry.filePath())) {
            removed.append(entry.filePath());
        }
    }
    return removed;
}

EventFile::KeepAsideResult EventFile::keepAside(const QString& path, const QDateTime& moment)
{
    const QFileInfo info(path);
    const QString stem =
        info.dir().filePath(info.completeBaseName() + QStringLiteral(".unreadable-") +
                            moment.toUTC().toString(u"yyyyMMdd-HHmmss"));
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    QString target = stem + suffix;
    for (int n = 2; QFileInfo::exists(target); ++n) {
        target = stem + QLatin1Char('-') + QString::number(n) + suffix;
    }
    // Following a link to the file itself: a link to the link would show the
    // new list once the save has gone through it.
    if (::linkat(AT_FDCWD, QFile::encodeName(path).constData(), AT_FDCWD,
                 QFile::encodeName(target).constData(), AT_SYMLINK_FOLLOW) == 0) {
        return {target, {}};
    }
    QFile source(path);
    if (!source.copy(target)) {
        return {{},
                QStringLiteral("The unreadable file “%1” could not be kept aside: %2")
                    .arg(QDir::toNativeSeparators(path), source.errorString())};
    }
    return {target, {}};
}
