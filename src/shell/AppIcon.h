#pragma once

#include <QIcon>
#include <QString>

// Kestrum's application icon. The pixmaps are compiled into the binary; the
// installed theme's icon of the same name wins where there is one, so a
// desktop's own scaling and theme overrides apply.
class AppIcon
{
public:
    // The reverse-DNS id the desktop entry, the theme icon and the
    // AppStream metainfo share.
    [[nodiscard]] static QString id() { return QStringLiteral("org.kestrum.Kestrum"); }
    // Every size compiled in, from 16 to 256 pixels; other sizes are scaled
    // down from the next larger one.
    [[nodiscard]] static QIcon pixmaps();
    // The theme's icon named id(), with pixmaps() where the theme has none.
    [[nodiscard]] static QIcon themed();
    // themed() at the sizes a title bar or a window switcher shows, 16 to
    // 64 pixels. Every window created carries its icon as uncompressed
    // pixels at each size the icon has: with 128 and 256 that was 0.4 MiB
    // per window, held on in the pixmap cache.
    [[nodiscard]] static QIcon windowIcon();
};
