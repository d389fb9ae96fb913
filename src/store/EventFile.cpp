#include "EventFile.h"

#include <filesystem>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <system_error>

EventFile::ReadResult EventFile::read(const QString& path)
{
    ReadResult result;
    // A dangling link counts as nothing there, like a missing file.
    if (!QFileInfo::exists(path)) {
        return result;
    }
    result.exists = true;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = QStringLiteral("The file “%1” could not be opened: %2")
                           .arg(QDir::toNativeSeparators(path), file.errorString());
        return result;
    }
    result.bytes = file.readAll();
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
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return QStringLiteral("The file “%1” could not be written: %2")
            .arg(QDir::toNativeSeparators(path), file.errorString());
    }
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return QStringLiteral("The file “%1” could not be written: %2")
            .arg(QDir::toNativeSeparators(path), reason);
    }
    return {};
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
    QFile source(path);
    if (!source.copy(target)) {
        return {{},
                QStringLiteral("The unreadable file “%1” could not be kept aside: %2")
                    .arg(QDir::toNativeSeparators(path), source.errorString())};
    }
    return {target, {}};
}
