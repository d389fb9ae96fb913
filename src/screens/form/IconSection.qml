import QtQuick
import Kestrum

// The top of the form: the icon as it will look, the buttons that set or
// remove a picture, the website button, and the text icon (an emoji or a
// symbol name), which the preview shows as it is typed.
Item {
    id: section
    required property EventFormController form

    implicitWidth: 340
    implicitHeight: preview.height + 24 + (pictureError.visible ? pictureError.height + 6 : 0)

    component IconButton: PlainButton {
        id: button
        property string symbol
        property color tint: DS.secondaryColor
        anchors.verticalCenter: parent.verticalCenter
        contentItem: SymbolIcon {
            name: button.symbol
            size: DS.iconSmallFont.pixelSize + 4
            color: button.tint
        }
    }

    Row {
        id: iconRow
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.top: parent.top
        anchors.topMargin: 16
        spacing: 10

        EventIconPreview {
            id: preview
            objectName: "formIconPreview"
            size: 48
            icon: section.form.icon
            imageKey: section.form.imageKey
            hasImageData: section.form.hasImageData
        }
        IconButton {
            objectName: "chooseImageButton"
            text: Tr.text("choose_image")
            symbol: "photo.on.rectangle.angled"
            onClicked: section.form.pickImageFromFile()
        }
        IconButton {
            objectName: "websiteButton"
            text: Tr.text("fetch_favicon")
            symbol: "link"
            tint: section.form.showingURLInput ? DS.primaryColor : DS.secondaryColor
            onClicked: section.form.toggleURLInput()
        }
        IconButton {
            objectName: "removeImageButton"
            visible: section.form.hasImageData
            text: Tr.text("remove_image")
            symbol: "xmark.circle.fill"
            opacity: 0.6
            onClicked: section.form.removeImage()
        }
        Rectangle {
            id: iconBox
            anchors.verticalCenter: parent.verticalCenter
            // Wide enough for the placeholder (longer in German).
            width: Math.max(112, Math.ceil(iconField.placeholderWidth) + 12)
            height: iconField.implicitHeight + 8
            radius: 5
            color: DS.faintPrimaryFill
            FormTextInput {
                id: iconField
                objectName: "iconTextField"
                anchors.fill: parent
                anchors.leftMargin: 6
                anchors.rightMargin: 6
                text: section.form.icon
                placeholderText: Tr.text("text_icon_placeholder")
                focusFrame: iconBox
                focusFrameOutset: 2
                font.family: DS.formLabelFont.family
                font.pixelSize: DS.formLabelFont.pixelSize
                onTextEdited: section.form.icon = text
            }
        }
    }

    Text {
        id: pictureError
        objectName: "pictureError"
        visible: text.length > 0
        text: section.form.pictureError
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.top: iconRow.bottom
        anchors.topMargin: 6
        wrapMode: Text.Wrap
        font.family: DS.captionFont.family
        font.pixelSize: DS.captionFont.pixelSize
        color: DS.systemRed
    }
}
