import QtQuick
import Kestrum

// The search field above the event list. It only edits `text`; the list
// filters on it.
Rectangle {
    id: bar
    property alias text: field.text

    implicitWidth: 308
    implicitHeight: Math.max(field.implicitHeight, 16) + 10
    radius: 6
    color: DS.faintPrimaryFill

    SymbolIcon {
        id: glass
        name: "magnifyingglass"
        size: DS.rowSubtitleFont.pixelSize + 2
        anchors.left: parent.left
        anchors.leftMargin: 8
        anchors.verticalCenter: parent.verticalCenter
    }

    // A bare text input: the search bar shows on the first frame, and a
    // templates text field would load a control library for it.
    TextInput {
        id: field
        property string placeholderText: Tr.text("search")
        objectName: "searchField"
        anchors.left: glass.right
        anchors.leftMargin: 6
        anchors.right: clearButton.visible ? clearButton.left : parent.right
        anchors.rightMargin: clearButton.visible ? 6 : 8
        anchors.verticalCenter: parent.verticalCenter
        // A long text scrolls inside the field instead of running over the
        // magnifier and the panel's edge.
        clip: true
        selectByMouse: true
        // The old text stays selected while the list has the keys, so that
        // what is typed next replaces it.
        persistentSelection: true
        activeFocusOnTab: true
        font.family: DS.subheadlineFont.family
        font.pixelSize: DS.subheadlineFont.pixelSize
        color: DS.primaryColor
        selectionColor: DS.accentColor
        selectedTextColor: "#ffffff"
        verticalAlignment: TextInput.AlignVCenter
        Accessible.name: placeholderText

        Text {
            anchors.fill: parent
            visible: field.text.length === 0
            text: field.placeholderText
            font: field.font
            color: DS.secondaryColor
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
            Accessible.ignored: true
        }
    }

    FocusRing {
        target: field
    }

    PlainButton {
        id: clearButton
        objectName: "clearButton"
        visible: field.text.length > 0
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        text: Tr.text("clear")
        onClicked: field.text = ""
        contentItem: SymbolIcon {
            name: "xmark.circle.fill"
            size: DS.sectionHeaderFont.pixelSize + 2
        }
    }
}
