import QtQuick
import QtQuick.Templates as T
import Kestrum

// What the list shows when there is nothing in it: a large calendar symbol,
// a title and a prominent button that opens the form for a new dated event.
Item {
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

        T.Button {
            id: addButton
            objectName: "addEventButton"
            text: Tr.text("add_event_button")
            anchors.horizontalCenter: parent.horizontalCenter
            leftPadding: 12
            rightPadding: 12
            topPadding: 5
            bottomPadding: 5
            implicitWidth: implicitContentWidth + leftPadding + rightPadding
            implicitHeight: implicitContentHeight + topPadding + bottomPadding
            onClicked: Navigation.newEvent()
            Accessible.name: text
            contentItem: Text {
                text: addButton.text
                font.family: DS.calloutFont.family
                font.pixelSize: DS.calloutFont.pixelSize
                font.weight: Font.Medium
                color: "#ffffff"
                horizontalAlignment: Text.AlignHCenter
            }
            background: Rectangle {
                radius: 6
                color: addButton.down ? Qt.darker(DS.accentColor, 1.2) : DS.accentColor
            }
        }
    }
}
