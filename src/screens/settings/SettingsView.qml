import QtQuick
import Kestrum

// Settings: launch at login, the storage place and its sync folder, export
// and import, the status line, about, quit. SettingsController decides;
// this file lays out and forwards.
Item {
    id: root
    readonly property alias controller: settingsController

    implicitWidth: 340
    // As tall as the content; the shell keeps the panel within the screen,
    // and what does not fit scrolls.
    readonly property real wantedHeight: header.height + divider.height + scroll.contentHeight
                                         + scroll.anchors.bottomMargin
    implicitHeight: wantedHeight
    onWantedHeightChanged: PopoverHost.animatePopoverHeight(wantedHeight, false)
    Component.onCompleted: PopoverHost.animatePopoverHeight(wantedHeight, false)

    SettingsController {
        id: settingsController
    }

    ScreenHeader {
        id: header
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        title: Tr.text("settings_title")
        onBack: settingsController.back()
        Item { width: 50; height: 1 }
    }

    InsetDivider {
        id: divider
        anchors.top: header.bottom
        anchors.left: parent.left
        anchors.right: parent.right
    }

    Flickable {
        id: scroll
        objectName: "settingsScroll"
        anchors.top: divider.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 10
        contentHeight: column.implicitHeight + 4
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: column
            y: 4
            width: parent.width

            SectionHeader {
                width: parent.width
                title: settingsController.sectionTitle("general")
            }
            SettingRow {
                width: parent.width
                icon: "power"
                label: Tr.text("launch_at_login")
                ToggleSwitch {
                    objectName: "launchAtLoginSwitch"
                    checked: settingsController.launchAtLogin
                    accessibleName: Tr.text("launch_at_login")
                    onFlipped: wanted => settingsController.launchAtLogin = wanted
                }
            }
            SettingRow {
                width: parent.width
                icon: "bell"
                label: Tr.text("remind_at")
                FormPicker {
                    objectName: "remindAtPicker"
                    label: Tr.text("remind_at")
                    names: settingsController.remindAtNames
                    current: settingsController.remindAtIndex
                    onChosen: index => settingsController.selectRemindAt(index)
                }
            }
            SettingDivider {
                width: parent.width
            }

            SectionHeader {
                width: parent.width
                title: settingsController.sectionTitle("data")
            }
            SettingRow {
                width: parent.width
                icon: "externaldrive"
                label: Tr.text("storage")
                StoragePicker {
                    objectName: "storagePicker"
                    names: settingsController.storageNames
                    currentIndex: settingsController.storageIndex
                    enabled: settingsController.storagePickerEnabled
                    onSelected: index => settingsController.selectStorage(index)
                }
            }
            Text {
                objectName: "syncFolderNote"
                visible: settingsController.showsSyncFolderNote
                x: 16
                width: parent.width - 32
                bottomPadding: 4
                text: Tr.text("icloud_not_available")
                wrapMode: Text.Wrap
                font.family: DS.sectionHeaderFont.family
                font.pixelSize: DS.sectionHeaderFont.pixelSize
                color: DS.secondaryColor
            }
            SettingActionRow {
                objectName: "chooseSyncFolderRow"
                width: parent.width
                icon: "folder"
                label: Tr.text("choose_sync_folder")
                onClicked: settingsController.chooseSyncFolder()
            }
            Text {
                objectName: "syncFolderPath"
                visible: text.length > 0
                x: 16 + 20 + 10
                width: parent.width - x - 16
                bottomPadding: 4
                text: settingsController.syncFolderText
                elide: Text.ElideMiddle
                font.family: DS.sectionHeaderFont.family
                font.pixelSize: DS.sectionHeaderFont.pixelSize
                color: DS.secondaryColor
            }
            SettingActionRow {
                objectName: "exportRow"
                width: parent.width
                icon: "square.and.arrow.up"
                label: Tr.text("export_json")
                onClicked: settingsController.exportJSON()
            }
            SettingActionRow {
                objectName: "exportCalendarRow"
                width: parent.width
                icon: "calendar"
                label: Tr.text("export_calendar")
                onClicked: settingsController.exportCalendar()
            }
            SettingActionRow {
                objectName: "importRow"
                width: parent.width
                icon: "square.and.arrow.down"
                label: Tr.text("import_json")
                onClicked: settingsController.importJSON()
            }
            Text {
                objectName: "statusLine"
                visible: text.length > 0
                x: 16
                width: parent.width - 32
                topPadding: 4
                bottomPadding: 4
                text: settingsController.statusMessage
                wrapMode: Text.Wrap
                font.family: DS.sectionHeaderFont.family
                font.pixelSize: DS.sectionHeaderFont.pixelSize
                color: settingsController.statusIsError ? DS.systemRed : "#32d74b"
                Accessible.role: Accessible.AlertMessage
                Accessible.name: text
            }
            StoreProblemLine {
                width: parent.width
            }
            SettingDivider {
                width: parent.width
            }

            SectionHeader {
                width: parent.width
                title: settingsController.sectionTitle("about")
            }
            Item {
                objectName: "aboutBlock"
                width: parent.width
                height: Math.max(36, aboutTexts.implicitHeight) + 16
                AppIconImage {
                    id: appIcon
                    objectName: "appIcon"
                    anchors.left: parent.left
                    anchors.leftMargin: 16
                    anchors.verticalCenter: parent.verticalCenter
                }
                Column {
                    id: aboutTexts
                    anchors.left: appIcon.right
                    anchors.leftMargin: 12
                    anchors.right: parent.right
                    anchors.rightMargin: 16
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 2
                    Text {
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: Tr.text("app_name")
                        font.family: DS.headlineFont.family
                        font.pixelSize: DS.headlineFont.pixelSize
                        font.weight: Font.DemiBold
                        color: DS.primaryColor
                    }
                    Text {
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: Tr.text("app_description")
                        font.family: DS.sectionHeaderFont.family
                        font.pixelSize: DS.sectionHeaderFont.pixelSize
                        color: DS.secondaryColor
                    }
                }
            }
            SettingDivider {
                width: parent.width
            }

            PlainButton {
                objectName: "quitButton"
                width: parent.width
                implicitHeight: 20 + 20
                focusOutset: 0
                text: Tr.text("quit_app")
                onClicked: settingsController.quit()
                contentItem: Item {
                    SymbolIcon {
                        id: quitSymbol
                        anchors.left: parent.left
                        anchors.leftMargin: 16
                        anchors.verticalCenter: parent.verticalCenter
                        name: "rectangle.portrait.and.arrow.right"
                        size: DS.toolbarTitleFont.pixelSize + 2
                        color: DS.systemRed
                        opacity: 0.8
                    }
                    Text {
                        anchors.left: quitSymbol.right
                        anchors.leftMargin: 8
                        anchors.verticalCenter: parent.verticalCenter
                        text: Tr.text("quit_app")
                        font.family: DS.headlineFont.family
                        font.pixelSize: DS.headlineFont.pixelSize
                        color: DS.systemRed
                        opacity: 0.8
                    }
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
