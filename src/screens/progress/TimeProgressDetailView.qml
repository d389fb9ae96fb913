import QtQuick
import Kestrum

// One time-progress period in detail: a large ring, the year and period, the
// elapsed and total units, and the percentage with two decimals. The remove
// button takes the period off the list.
Item {
    id: root
    readonly property alias controller: detailController
    readonly property color tint: DS.periodColor(detailController.period)

    implicitWidth: 340
    implicitHeight: 280

    TimeProgressDetailController {
        id: detailController
        period: Navigation.period
    }

    ScreenHeader {
        id: header
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        title: Tr.text("event_details")
        onBack: detailController.back()

        PlainButton {
            objectName: "removeButton"
            text: Tr.text("remove")
            onClicked: detailController.remove()
            contentItem: SymbolIcon {
                name: "trash"
                size: DS.iconSmallFont.pixelSize + 2
                color: DS.systemRed
            }
        }
    }

    InsetDivider {
        id: divider
        anchors.top: header.bottom
        anchors.left: parent.left
        anchors.right: parent.right
    }

    Column {
        anchors.top: divider.bottom
        anchors.topMargin: 16
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 12

        ProgressRing {
            objectName: "ring"
            anchors.horizontalCenter: parent.horizontalCenter
            diameter: 56
            lineWidth: 6
            showsTrack: true
            tint: root.tint
            progress: detailController.progress
        }

        Column {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 4
            Text {
                objectName: "title"
                anchors.horizontalCenter: parent.horizontalCenter
                text: detailController.title
                font.family: DS.detailNameFont.family
                font.pixelSize: DS.detailNameFont.pixelSize
                font.weight: Font.DemiBold
                color: DS.primaryColor
            }
            Text {
                objectName: "infoLine"
                anchors.horizontalCenter: parent.horizontalCenter
                text: detailController.infoLine
                font.family: DS.detailDateFont.family
                font.pixelSize: DS.detailDateFont.pixelSize
                color: DS.secondaryColor
            }
        }
    }

    Rectangle {
        objectName: "percentageBox"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.bottomMargin: 16
        height: percentage.implicitHeight + 28
        radius: 8
        color: Qt.rgba(1, 1, 1, 0.1)
        Accessible.role: Accessible.StaticText
        Accessible.name: Tr.text("progress")
        Accessible.description: detailController.percentageText

        Text {
            id: percentage
            objectName: "percentage"
            anchors.centerIn: parent
            text: detailController.percentageText
            font.family: "monospace"
            font.pixelSize: DS.badgeFont.pixelSize
            font.bold: true
            color: DS.primaryColor
            Accessible.ignored: true
        }
    }
}
