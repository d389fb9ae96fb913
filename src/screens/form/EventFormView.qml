import QtQuick
import Kestrum

// Creates or edits an event: the icon section, the website address while
// it is open, the name, the date and the pickers, under a header with save
// (and delete when editing). Everything it shows and does is the
// controller's; this file only lays it out.
Item {
    id: root
    readonly property alias controller: form

    implicitWidth: 340
    implicitHeight: 340

    EventFormController {
        id: form
    }

    component Divider: Rectangle {
        x: 16
        width: root.width - 32
        height: 1
        color: Qt.rgba(1, 1, 1, 0.1)
    }

    ScreenHeader {
        id: header
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        title: form.title
        onBack: form.back()

        PlainButton {
            objectName: "deleteButton"
            visible: form.isEdit
            anchors.verticalCenter: parent.verticalCenter
            text: Tr.text("delete")
            onClicked: form.deleteEvent()
            contentItem: SymbolIcon {
                name: "trash"
                size: DS.headlineFont.pixelSize + 2
                color: DS.systemRed
            }
        }
        PlainButton {
            id: saveButton
            objectName: "saveButton"
            anchors.verticalCenter: parent.verticalCenter
            enabled: form.canSave
            text: Tr.text("save")
            onClicked: form.save()
            contentItem: SymbolIcon {
                name: "checkmark"
                size: DS.iconSmallFont.pixelSize + 4
                font.weight: Font.DemiBold
                color: saveButton.enabled ? DS.primaryColor : DS.secondaryColor
                opacity: saveButton.enabled ? 1 : 0.3
            }
        }
    }

    StoreProblemLine {
        id: problemLine
        anchors.top: header.bottom
        anchors.left: parent.left
        anchors.right: parent.right
    }

    Divider {
        id: divider
        anchors.top: problemLine.bottom
    }

    Flickable {
        id: body
        objectName: "formBody"
        anchors.top: divider.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 10
        clip: true
        contentWidth: width
        contentHeight: column.implicitHeight
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: column
            width: body.width

            IconSection {
                width: parent.width
                form: form
            }

            // The address section slides down from under the icon section
            // and fades in; it fades and slides back up when it closes.
            Item {
                id: websiteSlot
                width: parent.width
                height: form.showingURLInput ? website.implicitHeight : 0
                clip: true
                Behavior on height { NumberAnimation { duration: 200; easing.type: Easing.OutQuad } }
                WebsiteSection {
                    id: website
                    objectName: "websiteSection"
                    width: parent.width
                    form: form
                    y: form.showingURLInput ? 0 : -implicitHeight
                    opacity: form.showingURLInput ? 1 : 0
                    visible: opacity > 0
                    Behavior on y { NumberAnimation { duration: 200; easing.type: Easing.OutQuad } }
                    Behavior on opacity { NumberAnimation { duration: 200 } }
                }
            }

            Column {
                x: 16
                width: parent.width - 32
                topPadding: 8
                bottomPadding: 8
                spacing: 4
                Text {
                    text: Tr.text("event_name")
                    font.family: DS.formLabelFont.family
                    font.pixelSize: DS.formLabelFont.pixelSize
                    color: DS.secondaryColor
                }
                FormTextInput {
                    id: nameField
                    objectName: "nameField"
                    width: parent.width
                    // As long as a name the event file can hold: the field's
                    // own limit would cut a longer one at the first edit. Set
                    // before the text, which the old limit would cut at once.
                    maximumLength: form.nameLengthLimit
                    text: form.name
                    placeholderText: Tr.text("type_name")
                    font.family: DS.formFieldFont.family
                    font.pixelSize: DS.formFieldFont.pixelSize
                    font.weight: Font.Medium
                    onTextEdited: form.name = text
                    onAccepted: form.save()
                    // A new event starts with its name; once the view is in its window.
                    Component.onCompleted: if (!form.isEdit) Qt.callLater(() => forceActiveFocus())
                }
            }

            Column {
                x: 16
                width: parent.width - 32
                topPadding: 8
                bottomPadding: 8
                spacing: 4
                DateField {
                    id: dateField
                    objectName: "dateBox"
                    form: form
                }
                Text {
                    objectName: "dateError"
                    width: parent.width
                    visible: text.length > 0
                    text: form.dateError
                    wrapMode: Text.Wrap
                    font.family: DS.formLabelFont.family
                    font.pixelSize: DS.formLabelFont.pixelSize
                    color: DS.systemRed
                    Accessible.role: Accessible.AlertMessage
                    Accessible.name: text
                }
            }

            Divider {}
            FormRow {
                width: parent.width
                label: Tr.text("unit")
                FormPicker {
                    objectName: "unitPicker"
                    label: Tr.text("unit")
                    names: form.unitNames
                    current: form.unit
                    onChosen: (index) => form.unit = index
                }
            }
            Divider {}
            FormRow {
                width: parent.width
                label: Tr.text("repeat")
                FormPicker {
                    objectName: "repeatPicker"
                    label: Tr.text("repeat")
                    names: form.repeatNames
                    current: form.repeatRule
                    onChosen: (index) => form.repeatRule = index
                }
            }
            Divider {}
            FormRow {
                objectName: "reminderRow"
                width: parent.width
                label: Tr.text("reminder")
                FormPicker {
                    objectName: "reminderPicker"
                    label: Tr.text("reminder")
                    names: form.reminderNames
                    current: form.reminder
                    onChosen: (index) => form.reminder = index
                }
            }
        }
    }

    // A thin bar that shows how far the body is scrolled, while it overflows.
    Rectangle {
        anchors.right: parent.right
        anchors.rightMargin: 2
        y: body.y + body.visibleArea.yPosition * body.height
        width: 3
        height: body.visibleArea.heightRatio * body.height
        radius: 1.5
        color: Qt.rgba(1, 1, 1, 0.3)
        visible: body.contentHeight > body.height + 1
    }
}
