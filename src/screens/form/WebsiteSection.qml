import QtQuick
import Kestrum

// The website-address field under the icon section: Return or the check
// button fetches the site's icon; a spinner runs meanwhile, and a failure
// shows in red under the field.
Item {
    id: section
    required property EventFormController form

    implicitWidth: 340
    implicitHeight: content.implicitHeight + 8

    Column {
        id: content
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.right: parent.right
        anchors.rightMargin: 16
        spacing: 4

        Rectangle {
            id: urlBox
            width: parent.width
            height: bar.implicitHeight + 12
            radius: 6
            color: Qt.rgba(1, 1, 1, 0.05)

            Item {
                id: bar
                anchors.fill: parent
                anchors.margins: 6
                implicitHeight: Math.max(urlField.implicitHeight, 16)

                SymbolIcon {
                    id: linkIcon
                    name: "link"
                    size: DS.captionFont.pixelSize + 3
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                }
                FormTextInput {
                    id: urlField
                    objectName: "urlField"
                    anchors.left: linkIcon.right
                    anchors.leftMargin: 6
                    anchors.right: trailing.left
                    anchors.rightMargin: 6
                    anchors.verticalCenter: parent.verticalCenter
                    text: section.form.faviconURLString
                    placeholderText: Tr.text("example.com")
                    focusFrame: urlBox
                    font.family: DS.formLabelFont.family
                    font.pixelSize: DS.formLabelFont.pixelSize
                    inputMethodHints: Qt.ImhUrlCharactersOnly | Qt.ImhNoAutoUppercase
                    onTextEdited: section.form.faviconURLString = text
                    onAccepted: section.form.fetchFavicon()
                    // The field takes the keys as the section opens.
                    onVisibleChanged: if (visible) forceActiveFocus()
                }
                Item {
                    id: trailing
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    width: 16
                    height: 16

                    SymbolIcon {
                        objectName: "fetchSpinner"
                        anchors.centerIn: parent
                        visible: section.form.isFetchingFavicon
                        name: "arrow.clockwise"
                        size: 12
                        RotationAnimator on rotation {
                            running: section.form.isFetchingFavicon
                            from: 0
                            to: 360
                            duration: 900
                            loops: Animation.Infinite
                        }
                    }
                    PlainButton {
                        id: fetchButton
                        objectName: "fetchButton"
                        anchors.fill: parent
                        visible: !section.form.isFetchingFavicon
                        enabled: section.form.canFetchFavicon
                        text: Tr.text("fetch_favicon")
                        onClicked: section.form.fetchFavicon()
                        contentItem: SymbolIcon {
                            name: "checkmark.circle.fill"
                            size: DS.iconSmallFont.pixelSize + 2
                            color: "#30d158"
                            opacity: fetchButton.enabled ? 1 : 0.4
                        }
                    }
                }
            }
        }

        Text {
            objectName: "faviconError"
            visible: section.form.faviconError.length > 0
            text: section.form.faviconError
            width: parent.width
            wrapMode: Text.Wrap
            font.family: DS.captionFont.family
            font.pixelSize: DS.captionFont.pixelSize
            color: DS.systemRed
        }
    }
}
