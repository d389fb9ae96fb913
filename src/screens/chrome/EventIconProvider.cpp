#include "EventIconProvider.h"

#include "AppContext.h"
#include "EventStore.h"

#include <algorithm>
#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>

namespace {

// Far above any icon the form stores, far below what would hurt.
constexpr int kAllocationLimitMB = 64;

} // namespace

EventIconProvider::EventIconProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

QImage EventIconProvider::decode(const QByteArray& bytes, const QSize& requestedSize)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAllocationLimit(kAllocationLimitMB);
    reader.setAutoTransform(true);
    const QSize original = reader.size();
    if (requestedSize.isValid() && original.isValid() &&
        (original.width() > requestedSize.width() || original.height() > requestedSize.height())) {
        reader.setScaledSize(original.scaled(requestedSize, Qt::KeepAspectRatio));
    }
    return reader.read();
}

QImage EventIconProvider::roundPicture(const QImage& image, int side)
{
    if (image.isNull() || side <= 0) {
        return {};
    }
    QImage round(side, side, QImage::Format_ARGB32_Premultiplied);
    round.fill(Qt::transparent);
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

QString EventIconProvider::draftKey(const QByteArray& bytes)
{
    return QStringLiteral("draft/") + QString::number(qHash(bytes), 16);
}

QImage EventIconProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize)
{
    const QString uuid = id.section(u'/', 0, 0);
    std::optional<QByteArray> bytes;
    if (uuid == u"draft") {
        bytes = s_draft;
    } else if (const EventStore* store = AppContext::store()) {
        for (const Event& event : store->events()) {
            if (event.iconImageData && event.idText() == uuid) {
                bytes = event.iconImageData;
                break;
            }
        }
    }
    QImage image;
    if (bytes) {
        const QImage decoded = decode(*bytes, requestedSize);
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
