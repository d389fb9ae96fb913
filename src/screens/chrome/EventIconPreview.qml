import QtQuick
import Kestrum

// The round icon of an event: its picture, else its text icon (an emoji, or
// a symbol name), else a calendar symbol. Used at 38, 48 and 56.
Item {
    id: preview
    // The picture's provider key ("" for none) and whether bytes exist at all:
    // bytes that do not decode still take the grey backdrop away.
    property string imageKey
    property bool hasImageData: false
    property string icon
    property real size: 38

    readonly property bool pictureShown: picture.status === Image.Ready
    readonly property bool emojiIcon: IconPreviewRules.isEmojiIcon(icon)

    implicitWidth: size
    implicitHeight: size
    width: size
    height: size

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        visible: !preview.hasImageData
        color: Qt.rgba(DS.systemGray.r, DS.systemGray.g, DS.systemGray.b, 0.2)
    }

    Image {
        id: picture
        objectName: "picture"
        anchors.centerIn: parent
        width: preview.size * 0.85
        height: width
        sourceSize: Qt.size(Math.ceil(width * 2), Math.ceil(width * 2))
        source: preview.hasImageData ? IconPreviewRules.pictureSource(preview.imageKey) : ""
        fillMode: Image.PreserveAspectFit
        smooth: true
        visible: preview.pictureShown
    }

    Text {
        objectName: "emojiIcon"
        anchors.centerIn: parent
        visible: !preview.pictureShown && preview.icon.length > 0 && preview.emojiIcon
        text: preview.icon
        font.family: "Noto Color Emoji"
        font.pixelSize: preview.size * 0.45
        color: DS.primaryColor
        Accessible.ignored: true
    }

    SymbolIcon {
        objectName: "symbolIcon"
        anchors.centerIn: parent
        visible: !preview.pictureShown && preview.icon.length > 0 && !preview.emojiIcon
        name: visible ? preview.icon : ""
        size: preview.size * 0.4
        color: "#ffffff"
    }

    SymbolIcon {
        objectName: "calendarIcon"
        anchors.centerIn: parent
        visible: !preview.pictureShown && preview.icon.length === 0
        name: "calendar"
        size: preview.size * 0.4
        color: DS.secondaryColor
    }
}
