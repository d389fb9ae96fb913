import QtQuick
import Kestrum

// One event of the main list: icon, name, subtitle, and the count with its
// unit word. It only draws and tracks the pointer; the list makes it a button.
Item {
    id: row
    objectName: "eventRow"
    property string name
    property string subtitle
    property string countText
    property string unitWord
    property string accessibilityValue
    property string icon
    property string iconImageKey
    property bool hasIconImage: false
    // The list passes its own hover state; a drag preview keeps it off.
    property bool isHovering: false

    implicitWidth: 340
    implicitHeight: content.implicitHeight + 16

    // Drawn parts only: the list's entry is the one accessible button of
    // the row, so neither this item nor its texts show up on their own.
    Accessible.ignored: true

    Rectangle {
        anchors.fill: parent
        radius: 6
        color: row.isHovering ? DS.hoverFill : "transparent"
        Behavior on color {
            ColorAnimation { duration: 150; easing.type: Easing.OutQuad }
        }
    }

    // Plain anchors rather than layouts: the first list frame then needs
    // nothing beyond QtQuick itself. Content is centred vertically, the name
    // column takes the width the count and the chevron leave.
    Item {
        id: content
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.topMargin: 8
        anchors.bottomMargin: 8
        implicitHeight: Math.max(preview.implicitHeight, names.implicitHeight,
                                 counts.implicitHeight, chevron.visible ? chevron.implicitHeight : 0)

        EventIconPreview {
            id: preview
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            size: 38
            icon: row.icon
            imageKey: row.iconImageKey
            hasImageData: row.hasIconImage
        }

        Column {
            id: names
            anchors.left: preview.right
            anchors.leftMargin: 12
            anchors.right: counts.left
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2

            Text {

                Accessible.ignored: true
                objectName: "rowName"
                width: parent.width
                text: row.name
                font.family: DS.rowTitleFont.family
                font.pixelSize: DS.rowTitleFont.pixelSize
                font.weight: Font.DemiBold
                color: DS.primaryColor
                elide: Text.ElideRight
                maximumLineCount: 1
                textFormat: Text.PlainText
            }
            Text {
                Accessible.ignored: true
                objectName: "rowSubtitle"
                width: parent.width
                text: row.subtitle
                font.family: DS.rowSubtitleFont.family
                font.pixelSize: DS.rowSubtitleFont.pixelSize
                color: DS.secondaryColor
                elide: Text.ElideRight
                maximumLineCount: 1
                textFormat: Text.PlainText
            }
        }

        Column {
            id: counts
            anchors.right: chevron.visible ? chevron.left : parent.right
            anchors.rightMargin: chevron.visible ? 12 : 0
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            Text {
                Accessible.ignored: true
                objectName: "rowCount"
                anchors.horizontalCenter: parent.horizontalCenter
                text: row.countText
                font.family: DS.dayCountFont.family
                font.pixelSize: DS.dayCountFont.pixelSize
                font.weight: Font.DemiBold
                color: DS.primaryColor
            }
            Text {
                Accessible.ignored: true
                objectName: "rowUnit"
                anchors.horizontalCenter: parent.horizontalCenter
                text: row.unitWord
                font.family: DS.dayCountLabelFont.family
                font.pixelSize: DS.dayCountLabelFont.pixelSize
                color: DS.secondaryColor
            }
        }

        SymbolIcon {
            id: chevron
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            // Sized to its glyph, as a row layout would.
            width: implicitWidth
            height: implicitHeight
            name: "chevron.right"
            size: DS.sectionHeaderFont.pixelSize + 2
            opacity: row.isHovering ? 0.5 : 0
            visible: opacity > 0
            Behavior on opacity {
                NumberAnimation { duration: 150; easing.type: Easing.OutQuad }
            }
        }
    }
}
