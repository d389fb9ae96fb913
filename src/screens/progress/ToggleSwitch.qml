import QtQuick
import Kestrum

// A small switch that shows `checked` and only reports a flip: what it shows
// comes from its owner, which decides whether the flip takes effect. Tab
// reaches it; Space and Enter flip it.
Item {
    id: control
    property bool checked: false
    // Read by screen readers only; the switch shows no label.
    property string accessibleName
    signal flipped(bool wanted)

    implicitWidth: 32
    implicitHeight: 18

    Accessible.role: Accessible.CheckBox
    Accessible.name: accessibleName
    Accessible.checkable: true
    Accessible.checked: checked
    Accessible.onPressAction: control.flipped(!control.checked)
    Accessible.onToggleAction: control.flipped(!control.checked)
    activeFocusOnTab: true
    Keys.onSpacePressed: control.flipped(!control.checked)
    Keys.onReturnPressed: control.flipped(!control.checked)
    Keys.onEnterPressed: control.flipped(!control.checked)

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: control.checked ? DS.accentColor : Qt.rgba(1, 1, 1, 0.18)
    }
    Rectangle {
        objectName: "knob"
        width: parent.height - 4
        height: width
        radius: width / 2
        y: 2
        x: control.checked ? parent.width - width - 2 : 2
        color: "white"
    }
    FocusRing {
        radius: height / 2
    }
    MouseArea {
        anchors.fill: parent
        onClicked: control.flipped(!control.checked)
    }
}
