import QtQuick
import QtQuick.Layouts
import QtQuick.Shapes
import Kestrum

// One enabled period in the main list: a ring, the name over a bar, and the
// elapsed percentage. It only draws; the list makes it a button.
Item {
    id: row
    property string name
    property string period
    property real progress: 0
    property string percentageText
    property bool isHovering: false
    readonly property color tint: DS.periodColor(period)

    implicitWidth: 340
    implicitHeight: content.implicitHeight + 16

    Accessible.role: Accessible.Button
    Accessible.name: name
    Accessible.description: percentageText

    Rectangle {
        anchors.fill: parent
        radius: 6
        color: row.isHovering ? DS.hoverFill : "transparent"
        Behavior on color {
            ColorAnimation { duration: 150; easing.type: Easing.OutQuad }
        }
    }

    RowLayout {
        id: content
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.topMargin: 8
        anchors.bottomMargin: 8
        spacing: 12

        Item {
            implicitWidth: 38
            implicitHeight: 38

            Rectangle {
                anchors.fill: parent
                radius: width / 2
                color: Qt.rgba(row.tint.r, row.tint.g, row.tint.b, 0.15)
            }
            Shape {
                objectName: "ring"
                anchors.fill: parent
                ShapePath {
                    strokeColor: row.tint
                    strokeWidth: 3
                    fillColor: "transparent"
                    capStyle: ShapePath.RoundCap
                    joinStyle: ShapePath.MiterJoin
                    PathAngleArc {
                        centerX: 19
                        centerY: 19
                        radiusX: 11.4
                        radiusY: 11.4
                        startAngle: -90
                        sweepAngle: 360 * row.progress
                    }
                }
            }
        }

        ColumnLayout {
            spacing: 4
            Layout.fillWidth: true

            Text {
                objectName: "periodName"
                Layout.fillWidth: true
                text: row.name
                font.family: DS.rowTitleFont.family
                font.pixelSize: DS.rowTitleFont.pixelSize
                font.weight: Font.DemiBold
                color: DS.primaryColor
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Rectangle {
                id: track
                Layout.fillWidth: true
                implicitHeight: 6
                radius: 3
                color: Qt.rgba(1, 1, 1, 0.1)
                clip: true
                Rectangle {
                    objectName: "barFill"
                    width: parent.width
                    height: parent.height
                    radius: 3
                    color: row.tint
                    transform: Scale { xScale: row.progress; origin.x: 0 }
                }
            }
        }

        Text {
            objectName: "percentage"
            text: row.percentageText
            font.family: DS.rowSubtitleFont.family
            font.pixelSize: DS.rowSubtitleFont.pixelSize
            font.weight: Font.DemiBold
            color: DS.secondaryColor
        }
    }
}
