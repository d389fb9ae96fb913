import QtQuick
import QtQuick.Controls.Basic

// A toolbar button's tool tip, loaded on the first hover so that the panel's
// first frame does without Qt Quick Controls.
ToolTip {
    property bool shown: false
    visible: shown
    delay: 600
}
