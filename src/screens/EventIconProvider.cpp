/*
 * Serves event pictures to QML by looking the event up in the store at each request. The part of
 * the address before the first slash names the event, and its bytes are decoded, already shrunk
 * when they exceed the requested size. With no store or no matching picture the result is a null
 * image.
 */
#include "EventIconProvider.h"

#include "AppContext.h"
#include "EventStore.h"

#include <QBuffer>
#include <QImageReader>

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
    // Only ever shrinks: a 400x200 picture asked for at 100x100 is read at 100x50, a 40x20 one
    // stays as it is.
    if (requestedSize.isValid() && original.isValid() &&
        (original.width() > requestedSize.width() || original.height() > requestedSize.height())) {
        reader.setScaledSize(original.scaled(requestedSize, Qt::KeepAspectRatio));
    }
    return reader.read();
}

QImage EventIconProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize)
{
    const QString uuid = id.section(u'/', 0, 0);
    QImage image;
    if (const EventStore* store = AppContext::store()) {
        for (const Event& event : store->events()) {
            if (event.iconImageData && event.idText() == uuid) {
                image = decode(*event.iconImageData, requestedSize);
                break;
            }
        }
    }
    if (size) {
        *size = image.size();
    }
    return image;
}
