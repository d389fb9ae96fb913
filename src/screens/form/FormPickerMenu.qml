import QtQuick
import QtQuick.Controls.Basic
import Kestrum

// The menu of a form picker: every entry, a check at the current one.
Menu {
    id: menu
    property var names: []
    property int current: -1
    signal chosen(int index)
    // A click outside closes the menu and does nothing else; the
    // control that opened it has the keyboard again.
    modal: true
    dim: false
    property Item opener: null
    onClosed: {
        const back = opener
        opener = null
        if (back && back.visible && back.enabled)
        back.forceActiveFocus()
    }

    background: Rectangle {
        implicitWidth: 150
        radius: 6
        color: DS.popoverTintOpaque
        border.color: Qt.rgba(1, 1, 1, 0.12)
    }

    Instantiator {
        model: menu.names
        delegate: MenuItem {
            id: item
            required property int index
            required property string modelData
            text: modelData
            implicitHeight: 24
            onTriggered: menu.chosen(index)
            // Qt 6.4 offers assistive technology no press action on a menu item.
            Accessible.onPressAction: item.triggered()
            contentItem: Row {
                spacing: 4
                SymbolIcon {
                    name: "checkmark"
                    size: 12
                    color: DS.primaryColor
                    opacity: item.index === menu.current ? 1 : 0
                    anchors.verticalCenter: parent.verticalCenter
                }
                Text {
                    text: item.text
                    font.family: DS.calloutFont.family
                    font.pixelSize: DS.calloutFont.pixelSize
                    color: DS.primaryColor
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
            background: Rectangle {
                radius: 4
                color: item.highlighted ? DS.accentColor : "transparent"
            }
        }
        onObjectAdded: (index, object) => menu.insertItem(index, object)
        onObjectRemoved: (index, object) => menu.removeItem(object)
    }
}
