import QtQuick

// A button with no bezel and no pressed highlight: only its content shows.
// Plain QtQuick rather than a templates button, so views that use it cost
// no control library.
Item {
    id: control
    property string text
    // What the button shows; it fills the button, which takes its size.
    property Item contentItem
    readonly property bool hovered: area.containsMouse
    readonly property bool down: area.pressed
    signal clicked()

    implicitWidth: contentItem ? contentItem.implicitWidth : 0
    implicitHeight: contentItem ? contentItem.implicitHeight : 0
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.onPressAction: control.clicked()

    onContentItemChanged: {
        if (contentItem) {
            contentItem.parent = control
            contentItem.anchors.fill = control
        }
    }

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        onClicked: control.clicked()
    }
}
