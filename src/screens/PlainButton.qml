import QtQuick
import QtQuick.Templates as T

// A button with no bezel and no pressed highlight: only its content shows.
T.Button {
    id: control
    padding: 0
    hoverEnabled: true
    focusPolicy: Qt.NoFocus
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    background: null
    Accessible.name: text
}
