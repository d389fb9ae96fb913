import QtQuick
import Kestrum

// Two segments, local and the sync folder. Shows `currentIndex` and reports
// a choice; the owner decides what it does.
Item {
    id: picker
    property var names: []
    property int currentIndex: 0
    signal selected(int index)

    // Two equal segments, each wide enough for the longer name with room on
    // either side (German names are longer).
    readonly property real labelPadding: 8
    implicitWidth: Math.max(140, 2 * (Math.max(first.implicitWidth, second.implicitWidth)
                                      + 2 * labelPadding) + 2)
    implicitHeight: 20

    // The names measured as the segments draw them.
    component LabelMeasure: Text {
        visible: false
        font.family: DS.sectionHeaderFont.family
        font.pixelSize: DS.sectionHeaderFont.pixelSize
    }
    LabelMeasure {
        id: first
        text: picker.names.length > 0 ? picker.names[0] : ""
    }
    LabelMeasure {
        id: second
        text: picker.names.length > 1 ? picker.names[1] : ""
    }
    opacity: enabled ? 1 : 0.4

    Rectangle {
        anchors.fill: parent
        radius: 5
        color: Qt.rgba(1, 1, 1, 0.1)
    }
    Row {
        anchors.fill: parent
        anchors.margins: 1
        Repeater {
            model: picker.names
            delegate: Item {
                id: segment
                required property int index
                required property string modelData
                readonly property bool current: index === picker.currentIndex
                objectName: "segment" + index
                width: (picker.width - 2) / 2
                height: picker.height - 2
                Accessible.role: Accessible.RadioButton
                Accessible.name: modelData
                Accessible.checkable: true
                Accessible.checked: current
                Accessible.onPressAction: if (picker.enabled) picker.selected(index)
                activeFocusOnTab: true
                Keys.onSpacePressed: picker.selected(index)
                Keys.onReturnPressed: picker.selected(index)
                Keys.onEnterPressed: picker.selected(index)

                Rectangle {
                    anchors.fill: parent
                    radius: 4
                    color: segment.current ? Qt.rgba(1, 1, 1, 0.28) : "transparent"
                }
                Text {
                    anchors.centerIn: parent
                    width: parent.width - 2 * picker.labelPadding
                    horizontalAlignment: Text.AlignHCenter
                    text: segment.modelData
                    font.family: DS.sectionHeaderFont.family
                    font.pixelSize: DS.sectionHeaderFont.pixelSize
                    color: DS.primaryColor
                    elide: Text.ElideRight
                }
                FocusRing {
                    radius: 5
                }
                MouseArea {
                    anchors.fill: parent
                    enabled: picker.enabled
                    onClicked: picker.selected(segment.index)
                }
            }
        }
    }
}
