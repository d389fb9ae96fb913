import QtQuick
import Kestrum

// The root of the panel: the view for the current screen, slid in from the
// side the move came from, over the panel's tinted background. It keeps the
// list's search text so that it survives visits to other screens.
Item {
    id: root
    property string searchText: ""
    readonly property real slideOffset: slide.offset

    // The screens other than the list are compiled and loaded when first
    // shown, not with the panel: its first frame needs the list alone.
    property var screens: ({})
    function screen(path) {
        if (!screens[path]) {
            screens[path] = Qt.createComponent("qrc:/Kestrum/" + path + ".qml")
        }
        return screens[path]
    }

    width: 340
    implicitHeight: 440
    // The keyboard reaches the screen's own focus item only through a chain
    // of focused scopes: this item, the viewport and the loader.
    focus: true
    // Escape goes back one screen; on the list it is left to the panel,
    // which closes.
    Keys.onEscapePressed: event => event.accepted = Navigation.escape()

    BackgroundModifier {
        anchors.fill: parent
    }

    Item {
        id: viewport
        anchors.fill: parent
        clip: true
        focus: true

        Loader {
            id: screenLoader
            objectName: "screenLoader"
            focus: true
            x: root.slideOffset
            width: viewport.width
            height: viewport.height
            sourceComponent: {
                switch (Navigation.kind) {
                case Navigation.List:
                    return listScreen
                case Navigation.Detail:
                    return Navigation.detailEventExists ? root.screen("detail/EventDetailView")
                                                        : goneDetailScreen
                case Navigation.Form:
                    return root.screen("form/EventFormView")
                case Navigation.TimeProgress:
                    return root.screen("progress/TimeProgressView")
                case Navigation.ProgressDetail:
                    return root.screen("progress/TimeProgressDetailView")
                case Navigation.Settings:
                    return root.screen("settings/SettingsView")
                default:
                    return emptyScreen
                }
            }
        }
    }

    ScreenSlide {
        id: slide
    }

    // The keyboard always rests on a control of the shown screen: after a
    // pop-up closed, a control went away or the panel reopened.
    FocusKeeper {
        id: focusKeeper
        scope: root
        screen: screenLoader.item
    }
    Connections {
        target: PopoverHost
        function onPanelShownChanged() {
            if (PopoverHost.panelShown)
                Qt.callLater(focusKeeper.restore)
        }
    }

    Connections {
        target: Navigation
        function onScreenChanged() {
            slide.start(Navigation.navigatedFromLeft ? -400 : 400)
            Navigation.requestScreenHeight()
        }
    }

    Component {
        id: listScreen
        EventListView {
            searchText: root.searchText
            onSearchTextChanged: root.searchText = searchText
        }
    }

    // The event of a detail screen is gone (deleted, or a reload dropped it):
    // show the list and move the store there, entering from the right.
    Component {
        id: goneDetailScreen
        EventListView {
            searchText: root.searchText
            onSearchTextChanged: root.searchText = searchText
            Component.onCompleted: Qt.callLater(Navigation.showList, false)
        }
    }


    Component {
        id: emptyScreen
        Item {}
    }
}
