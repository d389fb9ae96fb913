import QtQuick
import Kestrum

// The main screen: toolbar, then the empty state, or the search field (from
// four events on), and the rows of progress periods and events. Rows open on
// click, have context menus, and can be dragged onto each other in manual
// order. The controller decides everything; this file lays out and forwards.
FocusScope {
    id: root
    // Owned by the root view so it survives other screens; bound both ways.
    property string searchText
    readonly property alias controller: listController
    readonly property Item dragProxyItem: dragProxy

    // The text field inside the search bar, for typing from the list.
    function searchField() {
        for (let i = 0; i < searchBar.children.length; ++i) {
            if (searchBar.children[i].objectName === "searchField")
                return searchBar.children[i]
        }
        return null
    }

    implicitWidth: 340
    implicitHeight: 440
    focus: true

    EventListController {
        id: listController
        searchText: root.searchText
        active: root.visible
        onSearchTextChanged: root.searchText = searchText
    }

    Component.onCompleted: listController.updateListHeight()

    // Each opening of the panel puts the keyboard in the list: typing goes to
    // the search field and the arrow keys move the highlight at once. With
    // no events it goes to the empty state's add button instead. A search
    // left from the last time is selected, so that typing starts a new one;
    // with nothing found the field itself takes the keys.
    Connections {
        target: PopoverHost
        function onPanelShownChanged() {
            if (!PopoverHost.panelShown)
                return
            const field = root.searchField()
            if (field && field.length > 0)
                field.selectAll()
            if (listController.showsEmptyState)
                emptyState.addButton.forceActiveFocus()
            else if (listController.showsNoResults && field)
                field.forceActiveFocus()
            else
                list.forceActiveFocus()
        }
    }

    // The rows' context menus live in their own file, loaded on the first
    // right click.
    Loader {
        id: menuLoader
        objectName: "rowMenus"
    }

    ToolbarView {
        id: toolbar
        controller: listController
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
    }

    StoreProblemLine {
        id: problemLine
        anchors.top: toolbar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
    }

    Rectangle {
        id: divider
        anchors.top: problemLine.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        height: 1
        color: Qt.rgba(1, 1, 1, 0.1)
    }

    EmptyStateView {
        id: emptyState
        objectName: "emptyState"
        visible: listController.showsEmptyState
        anchors.top: divider.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
    }

    SearchBar {
        id: searchBar
        objectName: "searchBar"
        visible: opacity > 0
        opacity: !listController.showsEmptyState && listController.searchBarShown ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 200 } }
        anchors.top: divider.bottom
        anchors.topMargin: 8
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        text: root.searchText
        onTextChanged: root.searchText = text
    }

    Item {
        id: content
        visible: !listController.showsEmptyState
        anchors.top: listController.searchBarShown ? searchBar.bottom : divider.bottom
        anchors.topMargin: listController.searchBarShown ? 8 : 0
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom

        Column {
            objectName: "noResults"
            anchors.centerIn: parent
            spacing: 8
            visible: listController.showsNoResults
            SymbolIcon {
                name: "magnifyingglass"
                size: 32
                anchors.horizontalCenter: parent.horizontalCenter
            }
            Text {
                text: Tr.text("no_results")
                font.family: DS.headlineFont.family
                font.pixelSize: DS.headlineFont.pixelSize
                font.weight: Font.DemiBold
                color: DS.secondaryColor
                anchors.horizontalCenter: parent.horizontalCenter
            }
        }

        ListView {
            id: list
            objectName: "eventList"
            anchors.fill: parent
            anchors.bottomMargin: 10
            visible: !listController.showsNoResults
            clip: true
            // Hidden behind the empty state, the list must not keep the keys.
            focus: !listController.showsEmptyState
            model: listController.model
            boundsBehavior: Flickable.StopAtBounds
            keyNavigationEnabled: true
            highlightMoveDuration: 0
            currentIndex: -1
            cacheBuffer: 0
            reuseItems: true

            // After a drop the rows glide to their new places.
            move: Transition {
                enabled: listController.isDragEnabled
                NumberAnimation { properties: "y"; duration: 300; easing.type: Easing.OutCubic }
            }
            moveDisplaced: Transition {
                enabled: listController.isDragEnabled
                NumberAnimation { properties: "y"; duration: 300; easing.type: Easing.OutCubic }
            }

            // Tab stops at the list; arrows move the current row, which the
            // focus ring marks, and Enter or Space opens it. Reached by Tab
            // with no row current, the first row becomes current.
            activeFocusOnTab: true
            VisualFocus {
                id: listFocus
                target: list
                onKeyboardEntered: if (list.currentIndex < 0) list.currentIndex = 0
            }
            highlight: Item {
                FocusRing {
                    target: null
                    shown: listFocus.shown
                    outset: 0
                }
            }

            Keys.onReturnPressed: if (currentItem) listController.open(currentItem.itemId)
            Keys.onEnterPressed: if (currentItem) listController.open(currentItem.itemId)
            Keys.onSpacePressed: event => {
                if (currentItem)
                    listController.open(currentItem.itemId)
                else
                    event.accepted = false
            }
            Keys.onPressed: event => {
                // The Menu key or Shift+F10 opens the current row's menu, as
                // a right click does.
                if (currentItem && (event.key === Qt.Key_Menu
                        || (event.key === Qt.Key_F10 && (event.modifiers & Qt.ShiftModifier)))) {
                    currentItem.contextMenuRequested(currentItem.isEvent, currentItem.itemId,
                                                     16, currentItem.height / 2)
                    event.accepted = true
                    return
                }
                // Typing anywhere in the list goes to the search field.
                const field = root.searchField()
                if (searchBar.visible && field && event.text.length > 0
                        && event.text.charCodeAt(0) >= 32 && event.text.charCodeAt(0) !== 127) {
                    // Through the field itself, which stays right even after its
                    // clear button has replaced its text; a selected old
                    // search is replaced.
                    if (field.selectedText.length > 0)
                        field.remove(field.selectionStart, field.selectionEnd)
                    field.insert(field.length, event.text)
                    field.forceActiveFocus()
                    event.accepted = true
                }
            }

            delegate: ListRowDelegate {
                width: list.width
                controller: listController
                dragProxy: root.dragProxyItem
                onContextMenuRequested: (isEvent, itemId, x, y) => {
                    if (!menuLoader.item)
                        menuLoader.setSource("RowMenus.qml", { controller: listController })
                    const menus = menuLoader.item
                    const menu = isEvent ? menus.eventMenu : menus.progressMenu
                    const at = mapToItem(root, x, y)
                    menu.itemId = itemId
                    menu.opener = list
                    // Near the panel's bottom the menu opens upwards, so that
                    // the panel's edge never cuts it.
                    const upwards = at.y + menu.implicitHeight > root.height - 4
                    menu.popup(root, at.x, upwards ? Math.max(0, at.y - menu.implicitHeight) : at.y)
                }
            }
        }

        // The scroll bar arrives with the first list taller than its view, so
        // a short list needs no control library.
        Loader {
            objectName: "scrollBarLoader"
            anchors.top: list.top
            anchors.right: list.right
            anchors.bottom: list.bottom
            // Only a list laid out and truly taller than its view; before the
            // first layout the heights say nothing.
            active: list.height > 0 && list.contentHeight > list.height + 1
            Component.onCompleted: setSource("ListScrollBar.qml", { flickable: list })
        }

        // What follows the pointer during a drag: the dragged row on the
        // opaque panel tint.
        Rectangle {
            id: dragProxy
            objectName: "dragProxy"
            property string dragId
            property var entry: null
            width: list.width
            height: previewLoader.height
            radius: 6
            color: DS.popoverTintOpaque
            visible: Drag.active
            Drag.keys: ["text/plain"]
            Drag.hotSpot.x: width / 2
            Drag.hotSpot.y: height / 2
            Drag.mimeData: ({ "text/plain": dragId })

            Loader {
                id: previewLoader
                width: parent.width
                height: dragProxy.entry ? dragProxy.entry.height : 0
                active: dragProxy.entry !== null
                sourceComponent: dragProxy.entry && dragProxy.entry.kind === "event" ? eventPreview
                                                                                     : progressPreview
            }
            Component {
                id: eventPreview
                EventRowView {
                    name: dragProxy.entry.name
                    subtitle: dragProxy.entry.subtitle
                    countText: dragProxy.entry.countText
                    unitWord: dragProxy.entry.unitWord
                    icon: dragProxy.entry.icon
                    iconImageKey: dragProxy.entry.iconImageKey
                    hasIconImage: dragProxy.entry.hasIconImage
                }
            }
            Component {
                id: progressPreview
                TimeProgressRowView {
                    name: dragProxy.entry.name
                    period: dragProxy.entry.period
                    progress: dragProxy.entry.progress
                    percentageText: dragProxy.entry.percentageText
                    widestPercentageText: listController.widestPercentageText
                }
            }
        }
    }
}
