import QtQuick

// A hairline inset 16 points from both sides, with optional padding above
// and below.
Item {
    property real verticalPadding: 0

    implicitWidth: 340
    implicitHeight: 1 + 2 * verticalPadding

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        height: 1
        color: Qt.rgba(1, 1, 1, 0.1)
    }
}
