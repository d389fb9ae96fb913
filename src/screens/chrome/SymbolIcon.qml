import QtQuick
import Kestrum

// A system symbol by name, drawn from the symbol font at `size` pixels.
// An unknown name draws nothing.
Text {
    property string name
    property real size: 16

    width: size
    height: size
    text: SystemSymbols.glyph(name)
    font.family: SystemSymbols.fontFamily
    font.pixelSize: size
    color: DS.secondaryColor
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    renderType: Text.QtRendering
    Accessible.ignored: true
}
