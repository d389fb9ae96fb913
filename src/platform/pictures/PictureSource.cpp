#include "PictureSource.h"

#include <algorithm>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>
#include <QXmlStreamReader>

namespace {

// Raster formats we decode. Anything else the image plugins might claim
// (SVG and gzipped SVG above all) never reaches QImageReader.
bool isAllowedRasterFormat(const QByteArray& format)
{
    static const QByteArray allowed[] = {"png", "jpeg", "jpg", "gif", "ico", "cur", "bmp", "webp"};
    return std::find(std::begin(allowed), std::end(allowed), format) != std::end(allowed);
}

// An ICO rarely holds more than a dozen sizes; an animated GIF may hold
// thousands of frames of one size, which need not all be looked at.
constexpr int kMaxImagesInspected = 64;

bool looksLikeSvg(const QByteArray& bytes)
{
    const QByteArray head = bytes.left(4096).trimmed();
    return head.startsWith('<') && head.contains("<svg");
}

// Every url(...) in a style text points inside the document.
bool styleIsSelfContained(QStringView style)
{
    if (style.contains(u"@import", Qt::CaseInsensitive))
        return false;
    qsizetype at = 0;
    while ((at = style.indexOf(u"url(", at, Qt::CaseInsensitive)) >= 0) {
        at += 4;
        while (at < style.size() &&
               (style[at].isSpace() || style[at] == u'"' || style[at] == u'\''))
            ++at;
        if (at >= style.size() || style[at] != u'#')
            return false;
    }
    return true;
}

// References inside the document start with '#'; everything else (a path, a
// file: or http: address, even data: whose pixels would escape our limits)
// counts as outside.
bool isSelfContainedSvg(const QByteArray& bytes)
{
    QXmlStreamReader xml(bytes);
    bool inStyle = false;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::DTD:
            for (const auto& entity : xml.entityDeclarations()) {
                if (!entity.systemId().isEmpty() || !entity.publicId().isEmpty())
                    return false;
            }
            break;
        case QXmlStreamReader::ProcessingInstruction:
            if (xml.processingInstructionTarget() == u"xml-stylesheet")
                return false;
            break;
        case QXmlStreamReader::StartElement:
            inStyle = xml.name() == u"style";
            for (const auto& attribute : xml.attributes()) {
                const QStringView value = attribute.value().trimmed();
                if (attribute.name() == u"href" && !value.startsWith(u'#'))
                    return false;
                if (!styleIsSelfContained(value))
                    return false;
            }
            break;
        case QXmlStreamReader::EndElement:
            inStyle = false;
            break;
        case QXmlStreamReader::Characters:
            if (inStyle && !styleIsSelfContained(xml.text()))
                return false;
            break;
        default:
            break;
        }
    }
    return !xml.hasError();
}

bool fits(QSize size, const PictureLimits& limits)
{
    return size.isValid() && !size.isEmpty() && size.width() <= limits.maxSide &&
           size.height() <= limits.maxSide &&
           qint64(size.width()) * size.height() <= limits.maxPixels;
}

// QImageReader's allocation ceiling is process-wide: hold ours only while we
// decode (everything runs on the main thread).
class AllocationCeiling
{
public:
    explicit AllocationCeiling(int mib) : m_previous(QImageReader::allocationLimit())
    {
        QImageReader::setAllocationLimit(mib);
    }
    ~AllocationCeiling() { QImageReader::setAllocationLimit(m_previous); }
    AllocationCeiling(const AllocationCeiling&) = delete;
    AllocationCeiling& operator=(const AllocationCeiling&) = delete;

private:
    int m_previous;
};

} // namespace

PictureSource::PictureSource(QByteArray bytes, const PictureLimits& limits)
    : m_bytes(std::move(bytes)), m_limits(limits)
{
    if (m_bytes.isEmpty() || m_bytes.size() > m_limits.maxBytes)
        return;
    if (looksLikeSvg(m_bytes))
        inspectSvg();
    else
        inspectRaster();
}

PictureSource PictureSource::fromFile(const QString& path, const PictureLimits& limits)
{
    // Only a regular file: opening a named pipe waits for a writer, and a
    // device may never end.
    if (!QFileInfo(path).isFile())
        return PictureSource({}, limits);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > limits.maxBytes)
        return PictureSource({}, limits);
    // Read one byte past the limit: files that report no size (pipes, /proc) are capped too.
    QByteArray bytes = file.read(limits.maxBytes + 1);
    if (bytes.size() > limits.maxBytes)
        return PictureSource({}, limits);
    return PictureSource(std::move(bytes), limits);
}

void PictureSource::inspectSvg()
{
    if (!isSelfContainedSvg(m_bytes))
        return;
    const QSvgRenderer renderer(m_bytes);
    const QSize declared = renderer.defaultSize();
    if (!renderer.isValid() || declared.isEmpty())
        return;
    m_svg = true;
    m_sizes = {declared};
}

void PictureSource::inspectRaster()
{
    QBuffer buffer(&m_bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    if (!isAllowedRasterFormat(reader.format()))
        return;

    QList<std::pair<int, QSize>> found;
    const int count = std::clamp(reader.imageCount(), 1, kMaxImagesInspected);
    for (int index = 0; index < count; ++index) {
        if (index > 0 && !reader.jumpToImage(index))
            break;
        // Sizes as shown: a photo turned by its EXIF orientation swaps sides.
        QSize size = reader.size();
        if (reader.transformation() & QImageIOHandler::TransformationRotate90)
            size.transpose();
        if (fits(size, m_limits))
            found.append({index, size});
    }
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return qint64(a.second.width()) * a.second.height() >
               qint64(b.second.width()) * b.second.height();
    });
    if (found.isEmpty())
        return;
    m_largestIndex = found.first().first;
    for (const auto& [index, size] : found)
        m_sizes.append(size);
}

QImage PictureSource::decodeRaster() const
{
    QByteArray bytes = m_bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    // A photo comes out the way up its camera recorded.
    reader.setAutoTransform(true);
    if (!isAllowedRasterFormat(reader.format()))
        return {};
    if (m_largestIndex > 0 && !reader.jumpToImage(m_largestIndex))
        return {};
    if (!fits(reader.size(), m_limits))
        return {};

    QImage image;
    {
        const AllocationCeiling ceiling(m_limits.allocationMiB);
        if (!reader.read(&image))
            return {};
    }
    // An image nested in another (a PNG inside an ICO) may be larger than its
    // container said.
    return fits(image.size(), m_limits) ? image : QImage();
}

QImage PictureSource::render(QSize target) const
{
    if (!isUsable() || !fits(target, m_limits))
        return {};
    if (m_svg) {
        QSvgRenderer renderer(m_bytes);
        QImage image(target, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer.render(&painter, QRectF(QPointF(0, 0), target));
        return image;
    }
    const QImage decoded = decodeRaster();
    if (decoded.isNull())
        return {};
    const QImage premultiplied = decoded.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (premultiplied.size() == target)
        return premultiplied;
    return premultiplied.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}
