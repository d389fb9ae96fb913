import QtQuick

// The application icon as the about block shows it: 36 x 36 (its own corners
// are rounded), drawn from the SVG so it is sharp at any scale.
Image {
    width: 36
    height: 36
    source: "qrc:/icons/org.kestrum.Kestrum.svg"
    sourceSize: Qt.size(36, 36)
    smooth: true
    Accessible.ignored: true
}
