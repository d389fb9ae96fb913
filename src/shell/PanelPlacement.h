#pragma once

#include <optional>
#include <QPoint>
#include <QRect>
#include <QSize>

// Where the panel goes: centred under the tray icon (or over it when the
// icon sits in the lower half of the screen), and always wholly inside the
// screen's available area.
namespace PanelPlacement {

// `anchor` is the icon's global geometry, or an empty rectangle at the point
// to hang the panel from (the pointer) when the icon's geometry is unknown.
[[nodiscard]] QPoint topLeft(QRect anchor, QSize panel, QRect available);

// The anchor when the icon's geometry is unknown: the pointer where the
// platform tells it (X11), otherwise the top-right corner of the area, where
// most desktops keep their tray. A native Wayland session tells a client
// neither its icon's place nor the pointer outside its own windows.
[[nodiscard]] QRect anchorWithoutIcon(std::optional<QPoint> pointer, QRect available);

} // namespace PanelPlacement
