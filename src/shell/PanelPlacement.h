#pragma once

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

} // namespace PanelPlacement
