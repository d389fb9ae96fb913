import QtQuick
import Kestrum

// The application icon as the about block shows it: 36 x 36, corners
// rounded by 6.
Rectangle {
    implicitWidth: 36
    implicitHeight: 36
    radius: 6
    gradient: Gradient {
        GradientStop { position: 0; color: "#7c4dff" }
        GradientStop { position: 1; color: "#3d1a78" }
    }
    Accessible.ignored: true

    SymbolIcon {
        anchors.centerIn: parent
        name: "calendar"
        size: 22
        color: "white"
    }
}
