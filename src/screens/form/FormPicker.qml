import QtQuick
import Kestrum

// A pop-up picker: shows the current entry, and on a click a menu of every
// entry. The menu is loaded on first use, so the form's first frame does
// without Qt Quick Controls.
PlainButton {
    id: picker
    property var names: []
    property int current: 0
    property string label
    signal chosen(int index)

    text: current >= 0 && current < names.length ? names[current] : ""
    Accessible.role: Accessible.ComboBox
    Accessible.name: label
    Accessible.description: text

    contentItem: Row {
        spacing: 4
        Text {
            text: picker.text
            font.family: DS.calloutFont.family
            font.pixelSize: DS.calloutFont.pixelSize
            color: DS.primaryColor
            anchors.verticalCenter: parent.verticalCenter
        }
        SymbolIcon {
            name: "chevron.right"
            rotation: 90
            size: DS.sectionHeaderFont.pixelSize
            anchors.verticalCenter: parent.verticalCenter
        }
    }

    onClicked: {
        if (!menuLoader.item)
            menuLoader.setSource("FormPickerMenu.qml", { names: picker.names })
        menuLoader.item.current = picker.current
        menuLoader.item.opener = picker
        menuLoader.item.popup(picker, 0, picker.height)
    }

    Loader {
        id: menuLoader
        objectName: "pickerMenu"
    }

    Connections {
        target: menuLoader.item
        function onChosen(index) { picker.chosen(index) }
    }
}
