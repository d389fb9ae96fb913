/*
 * Turns picture files and encoded image bytes into PNG bytes: PictureSource decodes and draws
 * within the file limits, and encodePng packs the result. Both paths share one replaceable
 * encoder, so a replacement stays in force for the whole process until another is set.
 */
#include "PictureData.h"

#include "PictureSource.h"

#include <QBuffer>
#include <QImageWriter>

namespace {

std::function<QByteArray(const QImage&)>& pngEncoder()
{
    static std::function<QByteArray(const QImage&)> encoder;
    return encoder;
}

QByteArray encodePng(const QImage& image)
{
    if (pngEncoder())
        return pngEncoder()(image);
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
    return pickIcon(path).png;
}

PickedIcon pickIcon(const QString& path)
{
    const PictureSource source = PictureSource::fromFile(path, PictureLimits::forFiles());
    const QImage drawn = source.render(QSize(kIconSide, kIconSide));
    if (drawn.isNull())
        return {};
    return {true, encodePng(drawn.convertToFormat(QImage::Format_RGBA8888))};
}

void setPngEncoder(std::function<QByteArray(const QImage&)> encoder)
{
    pngEncoder() = std::move(encoder);
}

QByteArray resizeImageData(const QByteArray& bytes, int maxSize)
{
    const PictureSource source(bytes, PictureLimits::forFiles());
    if (!source.isUsable() || maxSize < 1)
        return bytes;
    QSize target = source.size();
    // A 400 x 100 picture with maxSize 128 becomes 128 x 32. A 1000 x 2 one would scale to a
    // height of 0, which render refuses, so each side is kept at 1 or more.
    if (target.width() > maxSize || target.height() > maxSize)
        target = target.scaled(maxSize, maxSize, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    const QImage drawn = source.render(target);
    if (drawn.isNull())
        return bytes;
    return encodePng(drawn);
}

} // namespace PictureData
