import QtQuick
import Kestrum

// A bare single-line text field with a placeholder, in the form's style.
TextInput {
    id: field
    property string placeholderText
    // What the focus ring surrounds: the field itself (which clips, so the
    // ring stays inside), or the box its owner draws around it.
    property Item focusFrame: field
    property real focusFrameOutset: 0
    // The placeholder's own width, for owners that size the field to it.
    readonly property real placeholderWidth: placeholder.implicitWidth

    selectByMouse: true
    activeFocusOnTab: true
    clip: true
    color: DS.primaryColor
    selectionColor: DS.accentColor
    selectedTextColor: "#ffffff"
    verticalAlignment: TextInput.AlignVCenter
    Accessible.role: Accessible.EditableText
    Accessible.name: placeholderText

    Text {
        id: placeholder
        anchors.fill: parent
        visible: field.text.length === 0 && !field.preeditText
        text: field.placeholderText
        font: field.font
        color: DS.secondaryColor
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        Accessible.ignored: true
    }

    FocusRing {
        parent: field.focusFrame
        target: field
        outset: field.focusFrameOutset
    }
}
