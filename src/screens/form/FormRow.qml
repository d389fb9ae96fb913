import QtQuick
import Kestrum

// One labelled row of the form: the label on the left, its control (the
// children) on the right.
Item {
    id: row
    property string label
    default property alias trailing: trailingSlot.data

    implicitWidth: 340
    implicitHeight: Math.max(labelText.implicitHeight, trailingSlot.childrenRect.height) + 16

    Text {
        id: labelText
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        text: row.label
        font.family: DS.calloutFont.family
        font.pixelSize: DS.calloutFont.pixelSize
        color: DS.primaryColor
    }

    Item {
        id: trailingSlot
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        width: childrenRect.width
        height: childrenRect.height
    }
}
