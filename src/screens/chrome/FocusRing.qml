import QtQuick
import Kestrum

// The keyboard focus ring every control shares: an outline around its
// parent, drawn only while `target` holds focus the keyboard brought
// (VisualFocus decides), so pointer users never see it.
Rectangle {
    id: ring
    // The item whose focus is drawn; the ring surrounds its own parent.
    property Item target: parent
    // How far the ring stands outside its parent: 0 inside one that clips.
    property real outset: 3
    property color ringColor: DS.accentColor
    property bool shown: tracker.shown

    objectName: "focusRing"
    anchors.fill: parent
    anchors.margins: -outset
    radius: 6
    color: "transparent"
    border.width: 2
    border.color: ringColor
    visible: shown
    z: 1
    Accessible.ignored: true

    VisualFocus {
        id: tracker
        target: ring.target
    }
}
