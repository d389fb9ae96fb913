import QtQuick
import QtQuick.Controls.Basic
import Kestrum

// The toolbar's sort and add menus. The toolbar loads this file the first
// time one of them opens, so a panel that is only looked at never pays for
// Qt Quick Controls.
Item {
    id: menus
    required property EventListController controller
    readonly property alias sortMenu: sortMenu
    readonly property alias addMenu: addMenu

    component CheckedMenuItem: MenuItem {
        id: item
        property bool current: false
        implicitHeight: 24
        // Qt 6.4 offers assistive technology no press action on a menu item.
        Accessible.onPressAction: item.triggered()
        contentItem: Row {
            spacing: 4
            SymbolIcon {
                name: "checkmark"
                size: 12
                color: DS.primaryColor
                visible: item.current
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

    component ToolbarMenu: Menu {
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
            implicitWidth: 160
            radius: 6
            color: DS.popoverTintOpaque
            border.color: Qt.rgba(1, 1, 1, 0.12)
        }
    }

    ToolbarMenu {
        id: sortMenu
        objectName: "sortMenu"
        CheckedMenuItem {
            text: menus.controller.sortOrderNames[0]
            current: menus.controller.sortOrder === 0
            onTriggered: menus.controller.setSortOrder(0)
        }
        CheckedMenuItem {
            text: menus.controller.sortOrderNames[1]
            current: menus.controller.sortOrder === 1
            onTriggered: menus.controller.setSortOrder(1)
        }
        CheckedMenuItem {
            text: menus.controller.sortOrderNames[2]
            current: menus.controller.sortOrder === 2
            onTriggered: menus.controller.setSortOrder(2)
        }
    }

    ToolbarMenu {
        id: addMenu
        objectName: "addMenu"
        CheckedMenuItem {
            text: Tr.text("date")
            onTriggered: menus.controller.addDateEvent()
        }
        CheckedMenuItem {
            text: Tr.text("time_progress")
            onTriggered: menus.controller.addTimeProgress()
        }
    }
}
