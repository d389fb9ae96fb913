import QtQuick

// A button with no bezel and no pressed highlight: only its content shows.
// Plain QtQuick rather than a templates button, so views that use it cost
// no control library. Tab reaches it, Space and Enter press it, and the
// shared focus ring shows when the keyboard brought it focus.
Item {
    id: control
    property string text
    // What the button shows; it fills the button, which takes its size.
    property Item contentItem
    // How far the focus ring stands outside: 0 for a button as wide as a
    // view that clips.
    property real focusOutset: 3
    readonly property bool hovered: area.containsMouse
    readonly property bool down: area.pressed
    signal clicked()

    implicitWidth: contentItem ? contentItem.implicitWidth : 0
    implicitHeight: contentItem ? contentItem.implicitHeight : 0
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.onPressAction: control.clicked()
    activeFocusOnTab: true
    Keys.onSpacePressed: control.clicked()
    Keys.onReturnPressed: control.clicked()
    Keys.onEnterPressed: control.clicked()

    onContentItemChanged: {
        if (contentItem) {
            contentItem.parent = control
            contentItem.anchors.fill = control
        }
    }

    FocusRing {
        outset: control.focusOutset
    }

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        onClicked: control.clicked()
    }
}
