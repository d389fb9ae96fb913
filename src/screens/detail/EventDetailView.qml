import QtQuick
import Kestrum

// One event: its icon, name and next date large, and at the bottom the badge
// that says how far away that date is. Duplicate and edit sit in the header.
Item {
    id: root
    readonly property alias controller: detail

    implicitWidth: 340
    implicitHeight: 230

    EventDetailController {
        id: detail
    }

    ScreenHeader {
        id: header
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        title: detail.title
        onBack: detail.back()

        PlainButton {
            objectName: "duplicateButton"
            text: Tr.text("clone")
            anchors.verticalCenter: parent.verticalCenter
            onClicked: detail.duplicate()
            contentItem: SymbolIcon {
                name: "doc.on.doc"
                size: DS.headlineFont.pixelSize + 2
            }
        }
        PlainButton {
            id: editButton
            objectName: "editButton"
            text: Tr.text("edit")
            anchors.verticalCenter: parent.verticalCenter
            onClicked: detail.edit()
            contentItem: Text {
                text: editButton.text
                font.family: DS.headlineFont.family
                font.pixelSize: DS.headlineFont.pixelSize
                font.weight: Font.Medium
                color: DS.secondaryColor
            }
        }
    }

    Rectangle {
        id: divider
        anchors.top: header.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        height: 1
        color: Qt.rgba(1, 1, 1, 0.1)
    }

    Column {
        id: identity
        anchors.top: divider.bottom
        anchors.topMargin: 16
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        spacing: 12

        EventIconPreview {
            anchors.horizontalCenter: parent.horizontalCenter
            size: 56
            icon: detail.icon
            imageKey: detail.imageKey
            hasImageData: detail.hasImageData
        }

        Column {
            width: parent.width
            spacing: 4
            Text {
                objectName: "detailName"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: detail.name
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.family: DS.detailNameFont.family
                font.pixelSize: DS.detailNameFont.pixelSize
                font.weight: Font.DemiBold
                color: DS.primaryColor
            }
            Text {
                objectName: "detailDate"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: detail.dateText
                font.family: DS.detailDateFont.family
                font.pixelSize: DS.detailDateFont.pixelSize
                color: DS.secondaryColor
            }
            Text {
                objectName: "detailReminder"
                visible: detail.reminderText !== ""
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: detail.reminderText
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.family: DS.detailDateFont.family
                font.pixelSize: DS.detailDateFont.pixelSize
                color: DS.secondaryColor
            }
        }
    }

    // The badge keeps to the bottom of the screen, whatever its height.
    Rectangle {
        id: badge
        objectName: "badge"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.bottomMargin: 16
        height: badgeText.implicitHeight + 28
        radius: 8
        color: Qt.rgba(1, 1, 1, 0.1)

        Accessible.role: Accessible.StaticText
        Accessible.name: detail.badgeAccessibleName
        Accessible.description: detail.badgeText

        Text {
            id: badgeText
            objectName: "badgeText"
            anchors.centerIn: parent
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: detail.badgeText
            font.family: DS.badgeFont.family
            font.pixelSize: DS.badgeFont.pixelSize
            font.weight: Font.DemiBold
            color: DS.primaryColor
            Accessible.ignored: true
        }
    }
}
