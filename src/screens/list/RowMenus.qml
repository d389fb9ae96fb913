import QtQuick
import QtQuick.Controls.Basic
import Kestrum

// The context menus of the list's rows: edit, clone and delete for events,
// delete for progress periods. The list loads this file on the first right
// click, so a panel that is only looked at never pays for Qt Quick Controls.
Item {
    id: menus
    required property EventListController controller
    readonly property alias eventMenu: eventMenu
    readonly property alias progressMenu: progressMenu

    component RowMenu: Menu {
        property string itemId
        // Kept inside the panel, whose edge would cut it.
        margins: 4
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
            implicitWidth: 140
            radius: 6
            color: DS.popoverTintOpaque
            border.color: Qt.rgba(1, 1, 1, 0.12)
        }
    }
    component RowMenuItem: MenuItem {
        id: menuItem
        property bool destructive: false
        implicitHeight: 24
        // Qt 6.4 offers assistive technology no press action on a menu item.
        Accessible.onPressAction: menuItem.triggered()
        contentItem: Text {
            objectName: "menuItemText"
            text: menuItem.text
            font.family: DS.calloutFont.family
            font.pixelSize: DS.calloutFont.pixelSize
            // Red on the highlight's blue is hard to read: a highlighted
            // destructive item turns red itself, with white text.
            color: menuItem.destructive && !menuItem.highlighted ? DS.systemRed : DS.primaryColor
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            objectName: "menuItemBackground"
            radius: 4
            color: !menuItem.highlighted ? "transparent"
                 : menuItem.destructive ? DS.systemRed : DS.accentColor
        }
    }

    RowMenu {
        id: eventMenu
        objectName: "eventMenu"
        RowMenuItem {
            objectName: "editItem"
            text: Tr.text("edit")
            onTriggered: menus.controller.edit(eventMenu.itemId)
        }
        RowMenuItem {
            objectName: "cloneItem"
            text: Tr.text("clone")
            onTriggered: menus.controller.cloneItem(eventMenu.itemId)
        }
        MenuSeparator {}
        RowMenuItem {
            objectName: "deleteItem"
            text: Tr.text("delete")
            destructive: true
            onTriggered: menus.controller.deleteItem(eventMenu.itemId)
        }
    }

    RowMenu {
        id: progressMenu
        objectName: "progressMenu"
        RowMenuItem {
            objectName: "deleteProgressItem"
            text: Tr.text("delete")
            destructive: true
            onTriggered: menus.controller.deleteItem(progressMenu.itemId)
        }
    }
}
