import QtQuick
import Kestrum

// The panel's background: the tint over whatever the compositor shows behind
// a translucent window, or the tint at full strength where nothing composites.
// It reaches 80 points past the content on every side, so no edge of the
// content ever shows an untinted strip. Put it behind the content with
// anchors.fill on the content's area.
Rectangle {
    anchors.margins: -80
    color: Compositor.active ? DS.popoverTint : DS.popoverTintOpaque
    Accessible.ignored: true
}
