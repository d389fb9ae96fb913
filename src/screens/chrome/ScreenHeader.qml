import QtQuick
import Kestrum

// The title bar of every secondary screen: a back button on the left, the
// title centred over the whole bar whatever sits at either end, and the
// screen's own controls on the right (the children of this item).
Item {
    id: header
    property string title
    default property alias trailing: trailingRow.data
    signal back()

    implicitWidth: 340
    implicitHeight: Math.max(backButton.implicitHeight, trailingRow.implicitHeight, titleText.implicitHeight) + 20

    Text {
        id: titleText
        objectName: "headerTitle"
        anchors.centerIn: parent
        text: header.title
        font.family: DS.toolbarTitleFont.family
        font.pixelSize: DS.toolbarTitleFont.pixelSize
        font.bold: true
        font.letterSpacing: 1.5
        color: DS.secondaryColor
        Accessible.role: Accessible.Heading
        Accessible.name: header.title
    }

    PlainButton {
        id: backButton
        objectName: "backButton"
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        text: Tr.text("back")
        onClicked: header.back()
        contentItem: Row {
            spacing: 4
            SymbolIcon {
                name: "chevron.left"
                size: DS.iconSmallFont.pixelSize + 2
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                text: backButton.text
                font.family: DS.iconSmallFont.family
                font.pixelSize: DS.iconSmallFont.pixelSize
                font.weight: Font.Medium
                color: DS.secondaryColor
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }

    Row {
        id: trailingRow
        objectName: "trailing"
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8
    }
}
