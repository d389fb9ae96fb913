import QtQuick
import Kestrum

// Stands in for a screen whose view has not landed yet: its header with a
// working back button, and nothing else.
Item {
    implicitWidth: 340
    implicitHeight: header.implicitHeight

    ScreenHeader {
        id: header
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        title: Navigation.headerTitle
        onBack: Navigation.back()
    }
}
