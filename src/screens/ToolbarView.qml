import QtQuick
import QtQuick.Controls.Basic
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
        ToolTip.visible: hovered
        ToolTip.delay: 600
        ToolTip.text: text
    }

    component CheckedMenuItem: MenuItem {
        id: item
        property bool current: false
        implicitHeight: 24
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
        background: Rectangle {
            implicitWidth: 160
            radius: 6
            color: DS.popoverTintOpaque
            border.color: Qt.rgba(1, 1, 1, 0.12)
        }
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
            onClicked: sortMenu.popup(sortButton, 0, sortButton.height)

            ToolbarMenu {
                id: sortMenu
                objectName: "sortMenu"
                CheckedMenuItem {
                    text: bar.controller.sortOrderNames[0]
                    current: bar.controller.sortOrder === 0
                    onTriggered: bar.controller.setSortOrder(0)
                }
                CheckedMenuItem {
                    text: bar.controller.sortOrderNames[1]
                    current: bar.controller.sortOrder === 1
                    onTriggered: bar.controller.setSortOrder(1)
                }
                CheckedMenuItem {
                    text: bar.controller.sortOrderNames[2]
                    current: bar.controller.sortOrder === 2
                    onTriggered: bar.controller.setSortOrder(2)
                }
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
        onClicked: addMenu.popup(addButton, addButton.width - addMenu.width, addButton.height)

        ToolbarMenu {
            id: addMenu
            objectName: "addMenu"
            CheckedMenuItem {
                text: Tr.text("date")
                onTriggered: bar.controller.addDateEvent()
            }
            CheckedMenuItem {
                text: Tr.text("time_progress")
                onTriggered: bar.controller.addTimeProgress()
            }
        }
    }
}
