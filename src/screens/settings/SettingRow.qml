import QtQuick
import Kestrum

// A settings row: symbol, label, and a control at its right end (the
// children of this item). The row lights up faintly under the pointer.
Item {
    id: row
    property string icon
    property string label
    default property alias trailing: trailingSlot.data
    readonly property bool isHovering: hover.containsMouse

    implicitWidth: 340
    implicitHeight: Math.max(labelText.implicitHeight, trailingSlot.implicitHeight, 20) + 16

    Rectangle {
        anchors.fill: parent
        color: row.isHovering ? DS.faintPrimaryFill : "transparent"
    }
    MouseArea {
        id: hover
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.NoButton
    }
    SymbolIcon {
        id: symbol
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        width: 20
        name: row.icon
        size: DS.toolbarTitleFont.pixelSize + 2
    }
    Text {
        id: labelText
        anchors.left: symbol.right
        anchors.leftMargin: 10
        anchors.right: trailingSlot.left
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        text: row.label
        font.family: DS.headlineFont.family
        font.pixelSize: DS.headlineFont.pixelSize
        color: DS.primaryColor
        elide: Text.ElideRight
    }
    Row {
        id: trailingSlot
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
    }
}
