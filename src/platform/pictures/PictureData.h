#pragma once

#include <functional>
#include <QByteArray>
#include <QImage>
#include <QString>

// Pictures as the event form stores them: small PNGs made from a file on disk
// or from a website icon's bytes.
namespace PictureData {

// Side of the square canvas a picture file is drawn into, and the most a
// website icon keeps on either side.
inline constexpr int kIconSide = 128;

// A picture file made into an event's icon: decoded within the limits, an SVG rendered straight to
// 128 x 128, anything else drawn stretched into a 128 x 128 RGBA canvas; PNG bytes. Empty when the
// file cannot be read or is not a usable image.
[[nodiscard]] QByteArray iconFromFile(const QString& path);

// A picked file as the form takes it: whether it decoded at all (when not,
// nothing changes) and the icon's PNG bytes, empty when encoding them failed.
struct PickedIcon
{
    bool decoded = false;
    QByteArray png;
};
[[nodiscard]] PickedIcon pickIcon(const QString& path);

// Replaces the PNG encoder, so that tests can make it fail; an empty
// function brings QImageWriter back.
void setPngEncoder(std::function<QByteArray(const QImage&)> encoder);

// Scales to fit within maxSize x maxSize keeping the aspect ratio, never enlarging; PNG bytes.
// Bytes that cannot be decoded are returned unchanged.
[[nodiscard]] QByteArray resizeImageData(const QByteArray& bytes, int maxSize);

} // namespace PictureData
