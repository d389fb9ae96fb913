import QtQuick
import Kestrum

// One period on the time-progress chooser: ring, name and a switch. Only the
// switch acts; its state follows the store.
Item {
    id: row
    property string period
    property string name
    property real progress: 0
    property bool isEnabled: false
    property bool isHovering: hover.containsMouse
    readonly property color tint: DS.periodColor(period)
    signal toggle()

    implicitWidth: 340
    implicitHeight: 38 + 16

    Rectangle {
        anchors.fill: parent
        radius: 6
        color: row.isHovering ? DS.hoverFill : "transparent"
        Behavior on color {
            ColorAnimation { duration: 150; easing.type: Easing.OutQuad }
        }
    }

    MouseArea {
        id: hover
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.NoButton
    }

    Item {
        id: badge
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        width: 38
        height: 38

        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: Qt.rgba(row.tint.r, row.tint.g, row.tint.b, 0.15)
        }
        ProgressRing {
            objectName: "ring"
            anchors.centerIn: parent
            diameter: 22
            lineWidth: 3
            tint: row.tint
            progress: row.progress
        }
    }

    Text {
        objectName: "periodName"
        anchors.left: badge.right
        anchors.leftMargin: 12
        anchors.right: toggleSwitch.left
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        text: row.name
        font.family: DS.calloutFont.family
        font.pixelSize: DS.calloutFont.pixelSize
        color: DS.primaryColor
        elide: Text.ElideRight
    }

    ToggleSwitch {
        id: toggleSwitch
        objectName: "switch"
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        checked: row.isEnabled
        accessibleName: row.name
        onFlipped: row.toggle()
    }
}
