/*
 * Layers two sources: the compiled-in files back the theme's icon, and the window icon is copied
 * from whichever one the theme lookup yields.
 */
#include "AppIcon.h"

#include <array>

namespace {

constexpr std::array kSizes{16, 22, 24, 32, 36, 48, 64, 128, 256};
constexpr int kLargestWindowIcon = 64;

} // namespace

QIcon AppIcon::pixmaps()
{
    QIcon icon;
    for (const int size : kSizes) {
        icon.addFile(QStringLiteral(":/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(id()),
                     QSize(size, size));
    }
    return icon;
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
