import QtQuick
import Kestrum

// What the list shows when there is nothing in it: a large calendar symbol,
// a title and a prominent button that opens the form for a new dated event.
Item {
    // Where the keyboard goes when the panel opens on an empty list.
    readonly property Item addButton: addButton

    implicitWidth: 340
    implicitHeight: column.implicitHeight + 32

    Column {
        id: column
        anchors.centerIn: parent
        spacing: 10

        SymbolIcon {
            name: "calendar"
            size: 40
            anchors.horizontalCenter: parent.horizontalCenter
        }

        Text {
            objectName: "emptyTitle"
            text: Tr.text("no_events_yet")
            font.family: DS.headlineFont.family
            font.pixelSize: 15
            font.weight: Font.DemiBold
            color: DS.primaryColor
            anchors.horizontalCenter: parent.horizontalCenter
        }

        // Plain QtQuick rather than a templates button: the empty list is
        // often the first frame, and it should not load a control library.
        Rectangle {
            id: addButton
            objectName: "addEventButton"
            property string text: Tr.text("add_event_button")
            anchors.horizontalCenter: parent.horizontalCenter
            implicitWidth: label.implicitWidth + 24
            implicitHeight: label.implicitHeight + 10
            radius: 6
            color: area.pressed ? Qt.darker(DS.accentColor, 1.2) : DS.accentColor
            activeFocusOnTab: true
            Keys.onSpacePressed: Navigation.newEvent()
            Keys.onReturnPressed: Navigation.newEvent()
            Keys.onEnterPressed: Navigation.newEvent()
            Accessible.role: Accessible.Button
            Accessible.name: text
            Accessible.onPressAction: Navigation.newEvent()

            Text {
                id: label
                anchors.centerIn: parent
                text: addButton.text
                font.family: DS.calloutFont.family
                font.pixelSize: DS.calloutFont.pixelSize
                font.weight: Font.Medium
                color: "#ffffff"
                horizontalAlignment: Text.AlignHCenter
            }
            // White, as the button itself is filled with the accent.
            FocusRing {
                ringColor: DS.primaryColor
            }
            MouseArea {
                id: area
                anchors.fill: parent
                onClicked: Navigation.newEvent()
            }
        }
    }
}
