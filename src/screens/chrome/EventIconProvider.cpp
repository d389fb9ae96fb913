/*
 * Turns stored or draft picture bytes into round images for QML. The key functions build the
 * address a view asks for, and a request splits it again at the slash, finds the bytes in the
 * draft or the store, decodes them under the limits and cuts the circle. Keys and lookup share one
 * hash function, so both must change together.
 */
#include "EventIconProvider.h"

#include "AppContext.h"
#include "EventStore.h"
#include "PictureLimits.h"
#include "PictureSource.h"

#include <algorithm>
#include <QPainter>
#include <QPainterPath>

EventIconProvider::EventIconProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

QImage EventIconProvider::decode(const QByteArray& bytes, const QSize& requestedSize)
{
    // Stored bytes arrive from a sync folder or an import: the rules of a
    // picked file hold for them too (size cap, known headers, self-contained
    // SVG only, allocation ceiling).
    const PictureSource source(bytes, PictureLimits::forFiles());
    if (!source.isUsable()) {
        return {};
    }
    QSize target = source.size();
    if (requestedSize.isValid() &&
        (target.width() > requestedSize.width() || target.height() > requestedSize.height())) {
        // A very flat picture would round down to nothing: 1000x2 asked for at 100x100 scales to
        // 100x0, and the lower bound makes it 100x1.
        target = target.scaled(requestedSize, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    }
    return source.render(target);
}

QImage EventIconProvider::roundPicture(const QImage& image, int side)
{
    if (image.isNull() || side <= 0) {
        return {};
    }
    QImage round(side, side, QImage::Format_ARGB32_Premultiplied);
    round.fill(Qt::transparent);
    // With a side of 50, a 200x100 picture is fitted to 50x25 and drawn 12 pixels down; the rest
    // of the square stays transparent.
    const QSize fitted = image.size().scaled(side, side, Qt::KeepAspectRatio);
    const QRect target((side - fitted.width()) / 2, (side - fitted.height()) / 2, fitted.width(),
                       fitted.height());
    QPainter painter(&round);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath circle;
    circle.addEllipse(QRectF(0, 0, side, side));
    painter.setClipPath(circle);
    painter.drawImage(target, image);
    return round;
}

QString EventIconProvider::pictureHash(const QByteArray& bytes)
{
    return QString::number(qHash(bytes), 16);
}

QString EventIconProvider::key(const Event& event)
{
    if (!event.iconImageData) {
        return {};
    }
    return event.idText() + u'/' + pictureHash(*event.iconImageData);
}

QString EventIconProvider::draftKey(const QByteArray& bytes)
{
    return QStringLiteral("draft/") + pictureHash(bytes);
}

QImage EventIconProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize)
{
    const QString uuid = id.section(u'/', 0, 0);
    const QString hash = id.section(u'/', 1, 1);
    std::optional<QByteArray> bytes;
    if (uuid == u"draft") {
        bytes = s_draft;
    } else if (const EventStore* store = AppContext::store()) {
        // Ids may repeat in a file: the picture whose hash the address names
        // is the asked one, the first of the id only when none has it.
        for (const Event& event : store->events()) {
            if (!event.iconImageData || event.idText() != uuid) {
                continue;
            }
            // Remembers the first picture of this id as the fallback, while the loop goes on
            // looking for the exact hash.
            if (!bytes) {
                bytes = event.iconImageData;
            }
            if (pictureHash(*event.iconImageData) == hash) {
                bytes = event.iconImageData;
                break;
            }
        }
    }
    QImage image;
    if (bytes) {
        const QImage decoded = decode(*bytes, requestedSize);
        // The circle takes the shorter requested edge, 48 for 64x48, or the longer edge of the
        // decoded picture when no size was asked for. A failed decode gives a null image either
        // way.
        const int side = requestedSize.isValid()
                             ? std::min(requestedSize.width(), requestedSize.height())
                             : std::max(decoded.width(), decoded.height());
        image = roundPicture(decoded, side);
    }
    if (size) {
        *size = image.size();
    }
    return image;
}
