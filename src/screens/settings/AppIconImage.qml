import QtQuick
import Kestrum

// The application icon as the about block shows it: 36 x 36, from the icon
// compiled into the binary; a drawn stand-in where the binary has none
// (view tests).
Item {
    implicitWidth: 36
    implicitHeight: 36
    Accessible.ignored: true

    Image {
        id: icon
        objectName: "appIconImage"
        anchors.fill: parent
        source: "qrc:/icons/hicolor/36x36/apps/org.kestrum.Kestrum.png"
        sourceSize: Qt.size(36, 36)
        fillMode: Image.PreserveAspectFit
        smooth: true
    }
    Rectangle {
        anchors.fill: parent
        visible: icon.status !== Image.Ready
        radius: 6
        gradient: Gradient {
            GradientStop { position: 0; color: "#7c4dff" }
            GradientStop { position: 1; color: "#3d1a78" }
        }
        SymbolIcon {
            anchors.centerIn: parent
            name: "calendar"
            size: 22
            color: "white"
        }
    }
}
