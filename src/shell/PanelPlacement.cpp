/*
 * Works on plain rectangles alone: the caller supplies the anchor and the area, and applies the
 * result.
 */
#include "PanelPlacement.h"

#include <algorithm>

QPoint PanelPlacement::topLeft(QRect anchor, QSize panel, QRect available)
{
    constexpr int kGap = 4;
    const QPoint centre =
        anchor.isValid() ? QPoint(anchor.x() + anchor.width() / 2, anchor.y() + anchor.height() / 2)
                         : anchor.topLeft();
    // QRect::bottom() is y + height - 1, hence the + 1: an icon at y 0, 24 high, puts the panel at
    // y 28.
    const int anchorBottom = anchor.isValid() ? anchor.bottom() + 1 : anchor.top();
    int x = centre.x() - panel.width() / 2;
    int y = anchorBottom + kGap;
    if (centre.y() > available.center().y()) {
        y = anchor.top() - kGap - panel.height();
    }
    // Keep it inside; when the panel is larger than the area, keep its top-left corner inside.
    x = std::max(available.left(), std::min(x, available.right() + 1 - panel.width()));
    y = std::max(available.top(), std::min(y, available.bottom() + 1 - panel.height()));
    return {x, y};
}

QRect PanelPlacement::anchorWithoutIcon(std::optional<QPoint> pointer, QRect available)
{
    const QPoint at = pointer.value_or(QPoint(available.right(), available.top()));
    // Zero size makes the rectangle invalid, so topLeft() hangs the panel from the point itself.
    return QRect(at, QSize(0, 0));
}
