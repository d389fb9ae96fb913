import QtQuick
import Kestrum

// One enabled period in the main list: a ring, the name over a bar, and the
// elapsed percentage. It only draws; the list makes it a button.
Item {
    id: row
    property string name
    property string period
    property real progress: 0
    property string percentageText
    // Sets the percentage's width, the same in every row.
    property string widestPercentageText
    property bool isHovering: false
    readonly property color tint: DS.periodColor(period)

    implicitWidth: 340
    implicitHeight: content.implicitHeight + 10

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

    // Plain anchors rather than layouts, so the first list frame needs
    // nothing beyond QtQuick itself.
    Item {
        id: content
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.topMargin: 5
        anchors.bottomMargin: 5
        implicitHeight: Math.max(ring.implicitHeight, nameAndBar.implicitHeight,
                                 percentage.implicitHeight)

        Item {
            id: ring
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            implicitWidth: 38
            implicitHeight: 38

            Rectangle {
                anchors.fill: parent
                radius: width / 2
                color: Qt.rgba(row.tint.r, row.tint.g, row.tint.b, 0.15)
            }
            // A canvas rather than a shape: the ring is one arc, not worth
            // loading Qt Quick Shapes for.
            Canvas {
                objectName: "ring"
                anchors.fill: parent
                readonly property real progress: row.progress
                readonly property color tint: row.tint
                onProgressChanged: requestPaint()
                onTintChanged: requestPaint()
                onPaint: {
                    const ctx = getContext("2d")
                    ctx.reset()
                    ctx.strokeStyle = tint
                    ctx.lineWidth = 3
                    ctx.lineCap = "round"
                    ctx.beginPath()
                    ctx.arc(19, 19, 11.4, -Math.PI / 2, -Math.PI / 2 + 2 * Math.PI * progress, false)
                    ctx.stroke()
                }
            }
        }

        Column {
            id: nameAndBar
            anchors.left: ring.right
            anchors.leftMargin: 12
            anchors.right: percentage.left
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4

            Text {

                Accessible.ignored: true
                objectName: "periodName"
                width: parent.width
                text: row.name
                font.family: DS.rowTitleFont.family
                font.pixelSize: DS.rowTitleFont.pixelSize
                font.weight: Font.DemiBold
                color: DS.primaryColor
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            // Track and fill in one canvas, so the fill can be clipped to the
            // track's rounded shape: a plain clip is a rectangle, and the
            // scaled fill's own corners flatten at small fractions.
            Canvas {
                id: bar
                objectName: "progressBar"
                width: parent.width
                height: 6
                readonly property real progress: row.progress
                readonly property color tint: row.tint
                onProgressChanged: requestPaint()
                onTintChanged: requestPaint()
                onWidthChanged: requestPaint()
                onPaint: {
                    const ctx = getContext("2d")
                    ctx.reset()
                    ctx.beginPath()
                    ctx.roundedRect(0, 0, width, height, 3, 3)
                    ctx.clip()
                    ctx.fillStyle = Qt.rgba(1, 1, 1, 0.1)
                    ctx.fillRect(0, 0, width, height)
                    ctx.scale(progress, 1)
                    ctx.beginPath()
                    ctx.roundedRect(0, 0, width, height, 3, 3)
                    ctx.fillStyle = tint
                    ctx.fill()
                }
            }
        }

        Text {

            Accessible.ignored: true
            id: percentage
            objectName: "percentage"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(implicitWidth, widest.advanceWidth)
            horizontalAlignment: Text.AlignRight
            text: row.percentageText
            font.family: DS.rowSubtitleFont.family
            font.pixelSize: DS.rowSubtitleFont.pixelSize
            font.weight: Font.DemiBold
            color: DS.secondaryColor
        }
        TextMetrics {
            id: widest
            font: percentage.font
            text: row.widestPercentageText
        }
    }
}
