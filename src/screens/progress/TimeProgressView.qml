import QtQuick
import Kestrum

// Chooses which time-progress rows the list shows: one switch per period in
// a fixed order, then the (inert) custom-progress row.
Item {
    id: root
    readonly property alias controller: progressController

    implicitWidth: 340
    // As tall as the content; the shell keeps the panel within the screen,
    // and what does not fit scrolls.
    readonly property real wantedHeight: header.height + divider.height + scroll.contentHeight
                                         + scroll.anchors.bottomMargin
    implicitHeight: wantedHeight
    onWantedHeightChanged: PopoverHost.animatePopoverHeight(wantedHeight, false)
    Component.onCompleted: PopoverHost.animatePopoverHeight(wantedHeight, false)

    TimeProgressController {
        id: progressController
    }

    ScreenHeader {
        id: header
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        title: Tr.text("time_progress")
        onBack: progressController.back()
        Item { width: 24; height: 1 }
    }

    InsetDivider {
        id: divider
        anchors.top: header.bottom
        anchors.left: parent.left
        anchors.right: parent.right
    }

    Flickable {
        id: scroll
        objectName: "progressScroll"
        anchors.top: divider.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 10
        contentHeight: rows.implicitHeight + 4
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: rows
            y: 4
            width: parent.width

            Repeater {
                model: progressController.model
                delegate: Column {
                    required property string period
                    required property string name
                    required property bool isEnabled
                    required property real progress
                    required property bool showsDivider
                    width: rows.width

                    ProgressToggleRow {
                        objectName: "toggleRow_" + parent.period
                        width: parent.width
                        period: parent.period
                        name: parent.name
                        isEnabled: parent.isEnabled
                        progress: parent.progress
                        onToggle: progressController.toggle(period)
                    }
                    InsetDivider {
                        width: parent.width
                        visible: parent.showsDivider
                    }
                }
            }

            InsetDivider {
                width: parent.width
            }

            // Custom progress: shown, with no action yet.
            Item {
                objectName: "customProgressRow"
                width: parent.width
                height: 38 + 16

                Rectangle {
                    id: customBadge
                    anchors.left: parent.left
                    anchors.leftMargin: 16
                    anchors.verticalCenter: parent.verticalCenter
                    width: 38
                    height: 38
                    radius: 19
                    color: Qt.rgba(152 / 255, 152 / 255, 157 / 255, 0.15)
                    SymbolIcon {
                        anchors.centerIn: parent
                        name: "circle.lefthalf.filled"
                        size: DS.calloutFont.pixelSize + 2
                        color: DS.systemGray
                    }
                }
                Text {
                    anchors.left: customBadge.right
                    anchors.leftMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    text: Tr.text("custom_progress")
                    font.family: DS.calloutFont.family
                    font.pixelSize: DS.calloutFont.pixelSize
                    color: DS.primaryColor
                }
                SymbolIcon {
                    anchors.right: parent.right
                    anchors.rightMargin: 16
                    anchors.verticalCenter: parent.verticalCenter
                    name: "chevron.right"
                    size: DS.sectionHeaderFont.pixelSize + 2
                    opacity: 0.4
                }
            }
        }
    }

    ListScrollBar {
        objectName: "scrollBar"
        flickable: scroll
        alwaysShown: true
        anchors.top: scroll.top
        anchors.right: scroll.right
        anchors.bottom: scroll.bottom
    }
}
