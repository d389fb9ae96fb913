import QtQuick
import Kestrum

// A section title on the settings screen, already upper-cased by the caller.
Item {
    property alias title: label.text

    implicitWidth: 340
    implicitHeight: label.implicitHeight + 14 + 4

    Text {
        id: label
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 4
        font.family: DS.sectionHeaderFont.family
        font.pixelSize: DS.sectionHeaderFont.pixelSize
        font.weight: Font.DemiBold
        font.letterSpacing: 1
        color: DS.secondaryColor
        opacity: 0.6
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
}
