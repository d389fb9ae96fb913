import QtQuick
import Kestrum

// The date as editable text in the locale's short form. Up and down, or the
// mouse wheel, step the day, month or year under the cursor or the pointer;
// a text that is not a date stays as typed, in red, and the last date holds
// (the form says why and saves nothing until it is a date again).
Rectangle {
    id: box
    required property EventFormController form
    readonly property alias input: field

    implicitWidth: field.contentWidth + 16 < 96 ? 96 : field.contentWidth + 16
    implicitHeight: field.implicitHeight + 8
    radius: 5
    color: DS.faintPrimaryFill
    border.color: field.activeFocus ? DS.accentColor : Qt.rgba(1, 1, 1, 0.12)

    FormTextInput {
        id: field
        objectName: "dateField"
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        text: box.form.dateText
        placeholderText: Tr.text("date")
        focusFrame: box
        focusFrameOutset: 2
        font.family: DS.formFieldFont.family
        font.pixelSize: DS.formFieldFont.pixelSize
        color: box.form.dateTextValid ? DS.primaryColor : DS.systemRed
        Accessible.name: Tr.text("date")
        Accessible.description: box.form.dateError

        onTextEdited: box.form.setDateText(text)
        onEditingFinished: box.form.finishDateText()

        function step(position, delta) {
            const cursor = box.form.stepDate(position, delta)
            if (cursor >= 0)
                field.cursorPosition = cursor
        }
        Keys.onUpPressed: step(cursorPosition, 1)
        Keys.onDownPressed: step(cursorPosition, -1)
    }

    MouseArea {
        anchors.fill: field
        acceptedButtons: Qt.NoButton
        onWheel: (wheel) => {
            if (wheel.angleDelta.y !== 0)
                field.step(field.positionAt(wheel.x, wheel.y), wheel.angleDelta.y > 0 ? 1 : -1)
        }
    }
}
