import QtQuick
import Kestrum

// The bar over the main list: settings, the sort menu, the add menu, and the
// app's title centred over the whole bar (it takes no clicks).
Item {
    id: bar
    required property EventListController controller

    implicitWidth: 340
    implicitHeight: Math.max(settingsButton.implicitHeight, title.implicitHeight) + 20

    component ToolbarButton: PlainButton {
        id: button
        property string symbol
        contentItem: SymbolIcon {
            name: button.symbol
            size: DS.iconSmallFont.pixelSize + 2
        }
        // The tool tip, like the menus, is loaded on first use. Its file is
        // shared chrome: the path is from this folder to that one. It shows
        // once the pointer moved over the button, not for a button that
        // slid in under a resting pointer (as after a save), and a press
        // puts it away until the pointer leaves, so that it never covers
        // the menu the button opened.
        property bool tipWanted: false
        property bool tipDismissed: false
        onDownChanged: {
            if (down) {
                tipDismissed = true
                tipWanted = false
            }
        }
        onTipWantedChanged: {
            if (tipWanted && !tip.item)
                tip.setSource("../chrome/ButtonToolTip.qml", { text: button.text })
            if (tip.item)
                tip.item.shown = tipWanted
        }
        HoverHandler {
            id: pointer
            property point enteredAt
            onHoveredChanged: {
                button.tipWanted = false
                button.tipDismissed = false
                enteredAt = point.scenePosition
            }
            onPointChanged: {
                const moved = Math.abs(point.scenePosition.x - enteredAt.x)
                            + Math.abs(point.scenePosition.y - enteredAt.y)
                if (hovered && !button.tipDismissed && moved > 2)
                    button.tipWanted = true
            }
        }
        Loader {
            id: tip
            anchors.fill: parent
        }
    }

    // The menus live in their own file, loaded when one first opens.
    function menus() {
        if (!menuLoader.item)
            menuLoader.setSource("ToolbarMenus.qml", { controller: bar.controller })
        return menuLoader.item
    }

    Loader {
        id: menuLoader
        objectName: "toolbarMenus"
    }

    Text {
        id: title
        objectName: "toolbarTitle"
        anchors.centerIn: parent
        text: Tr.text("kestrum")
        font.family: DS.toolbarTitleFont.family
        font.pixelSize: DS.toolbarTitleFont.pixelSize
        font.bold: true
        font.letterSpacing: 1.5
        color: DS.secondaryColor
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }

    Row {
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8

        ToolbarButton {
            id: settingsButton
            objectName: "settingsButton"
            text: Tr.text("settings")
            symbol: "gearshape"
            onClicked: bar.controller.openSettings()
        }

        ToolbarButton {
            id: sortButton
            objectName: "sortButton"
            text: Tr.text("sort")
            symbol: "arrow.up.arrow.down"
            onClicked: {
                const menu = bar.menus().sortMenu
                menu.opener = sortButton
                menu.popup(sortButton, 0, sortButton.height)
            }
        }
    }

    ToolbarButton {
        id: addButton
        objectName: "addButton"
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        text: Tr.text("add_event")
        symbol: "plus"
        onClicked: {
            const menu = bar.menus().addMenu
            menu.opener = addButton
            menu.popup(addButton, addButton.width - menu.width, addButton.height)
        }
    }
}
