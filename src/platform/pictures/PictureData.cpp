#include "PictureData.h"

#include "PictureSource.h"

#include <QBuffer>
#include <QImageWriter>

namespace {

QByteArray encodePng(const QImage& image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image))
        return {};
    return png;
}

} // namespace

namespace PictureData {

QByteArray iconFromFile(const QString& path)
{
    const PictureSource source = PictureSource::fromFile(path, PictureLimits::forFiles());
    const QImage drawn = source.render(QSize(kIconSide, kIconSide));
    if (drawn.isNull())
        return {};
    return encodePng(drawn.convertToFormat(QImage::Format_RGBA8888));
}

QByteArray resizeImageData(const QByteArray& bytes, int maxSize)
{
    const PictureSource source(bytes, PictureLimits::forFiles());
    if (!source.isUsable() || maxSize < 1)
        return bytes;
    QSize target = source.size();
    if (target.width() > maxSize || target.height() > maxSize)
        target = target.scaled(maxSize, maxSize, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    const QImage drawn = source.render(target);
    if (drawn.isNull())
        return bytes;
    return encodePng(drawn);
}

} // namespace PictureData
