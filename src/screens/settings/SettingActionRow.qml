import QtQuick
import Kestrum

// A settings row that is one button: symbol, label and a chevron.
PlainButton {
    id: row
    property string icon
    property string label

    implicitWidth: 340
    implicitHeight: 20 + 16
    text: label
    focusOutset: 0

    contentItem: Item {
        Rectangle {
            anchors.fill: parent
            color: row.hovered ? DS.faintPrimaryFill : "transparent"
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
            anchors.left: symbol.right
            anchors.leftMargin: 10
            anchors.right: chevron.left
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            text: row.label
            font.family: DS.headlineFont.family
            font.pixelSize: DS.headlineFont.pixelSize
            color: DS.primaryColor
            elide: Text.ElideRight
        }
        SymbolIcon {
            id: chevron
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            name: "chevron.right"
            size: 11
            opacity: 0.4
        }
    }
}
