#include "AppIcon.h"

#include <algorithm>
#include <array>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QPixmapCache>

namespace {

constexpr std::array kSizes{16, 22, 24, 32, 36, 48, 64, 128, 256};
constexpr int kLargestWindowIcon = 64;

QString bundledFile(int size)
{
    return QStringLiteral(":/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(AppIcon::id());
}

// The compiled-in PNGs, each read the first time a size asks for it.
// QIcon::addFile would learn each file's format by first asking every image
// plugin installed whether it reads ".png" (JPEG, GIF, SVG, ...), loading
// them all before the tray icon could show; these are PNGs, read as such.
// The application icon is never drawn disabled or selected: every mode gets
// the same pixels.
class BundledIconEngine final : public QIconEngine
{
public:
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal ratio = painter->device()->devicePixelRatio();
        painter->drawPixmap(rect, pixmap(rect.size() * ratio, mode, state));
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        const int side = std::min({size.width(), size.height(), kSizes.back()});
        return {side, side};
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        const int side = actualSize(size, mode, state).width();
        if (side <= 0) {
            return {};
        }
        const QString cacheKey = QStringLiteral("kestrum-app-icon-%1").arg(side);
        QPixmap pixmap;
        if (QPixmapCache::find(cacheKey, &pixmap)) {
            return pixmap;
        }
        // The nearest size drawn at least as large, scaled down if need be.
        const int source = *std::find_if(kSizes.begin(), kSizes.end() - 1,
                                         [side](int size) { return size >= side; });
        QImageReader reader(bundledFile(source), "png");
        reader.setAutoDetectImageFormat(false);
        QImage image = reader.read();
        if (image.isNull()) {
            return {};
        }
        if (source != side) {
            image = image.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
        pixmap = QPixmap::fromImage(std::move(image));
        QPixmapCache::insert(cacheKey, pixmap);
        return pixmap;
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> sizes;
        for (const int size : kSizes) {
            sizes.append(QSize(size, size));
        }
        return sizes;
    }

    QIconEngine* clone() const override { return new BundledIconEngine; }
    QString key() const override { return QStringLiteral("KestrumBundledIcon"); }
};

} // namespace

QIcon AppIcon::pixmaps()
{
    return QIcon(new BundledIconEngine);
}

QIcon AppIcon::themed()
{
    return QIcon::fromTheme(id(), pixmaps());
}

QIcon AppIcon::windowIcon()
{
    const QIcon source = themed();
    QIcon icon;
    for (const int size : kSizes) {
        if (size <= kLargestWindowIcon) {
            // Seven of the nine sizes pass, 16 to 64; 128 and 256 are skipped.
            icon.addPixmap(source.pixmap(QSize(size, size)));
        }
    }
    return icon;
}
