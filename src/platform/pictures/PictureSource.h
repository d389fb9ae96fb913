#pragma once

#include "PictureLimits.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

// Encoded picture bytes, understood from their headers without decoding any
// pixels: the format, the size of every image they hold (all sizes of an
// ICO, an SVG's declared size) and whether they fit the limits. Rendering
// decodes within the limits. SVG is drawn only when it references nothing
// outside itself (no linked images, stylesheets or external entities), since
// the SVG renderer would otherwise open local files named by the picture.
class PictureSource
{
public:
    PictureSource(QByteArray bytes, const PictureLimits& limits);

    // The file's bytes, or an unusable source when the file cannot be read or
    // is larger than the limit allows.
    [[nodiscard]] static PictureSource fromFile(const QString& path, const PictureLimits& limits);

    // A known format within the limits, whose size is known.
    [[nodiscard]] bool isUsable() const { return !m_sizes.isEmpty(); }
    [[nodiscard]] bool isSvg() const { return m_svg; }
    // Every image in the bytes, largest first; empty when not usable.
    [[nodiscard]] const QList<QSize>& sizes() const { return m_sizes; }
    // The largest image's size (an SVG's declared size); invalid when not usable.
    [[nodiscard]] QSize size() const { return m_sizes.isEmpty() ? QSize() : m_sizes.first(); }
    [[nodiscard]] const QByteArray& bytes() const { return m_bytes; }

    // The largest image stretched to `target` (an SVG drawn straight at that
    // size), premultiplied ARGB; null when decoding fails or passes a limit.
    [[nodiscard]] QImage render(QSize target) const;

private:
    void inspectSvg();
    void inspectRaster();
    [[nodiscard]] QImage decodeRaster() const;

    QByteArray m_bytes;
    PictureLimits m_limits;
    bool m_svg = false;
    int m_largestIndex = 0;
    QList<QSize> m_sizes;
};
