import QtQuick
import QtQuick.Templates as T

// The list's scroll bar: a thin handle that shows while scrolling and fades
// after. Built on the templates alone so the list needs no control style;
// the list loads it once it overflows and it follows `flickable` itself.
T.ScrollBar {
    id: control
    required property Flickable flickable
    // Always drawn while the content overflows, for a screen whose end must
    // not pass unnoticed; otherwise only while scrolling.
    property bool alwaysShown: false

    orientation: Qt.Vertical
    policy: alwaysShown ? T.ScrollBar.AlwaysOn : T.ScrollBar.AsNeeded
    hoverEnabled: true
    size: flickable.visibleArea.heightRatio
    position: flickable.visibleArea.yPosition
    active: flickable.movingVertically || hovered || pressed
    onPositionChanged: {
        if (pressed)
            flickable.contentY = position * flickable.contentHeight + flickable.originY
    }

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)

    padding: 2
    visible: control.policy !== T.ScrollBar.AlwaysOff
    minimumSize: orientation === Qt.Horizontal ? height / width : width / height

    contentItem: Rectangle {
        implicitWidth: control.interactive ? 6 : 2
        implicitHeight: control.interactive ? 6 : 2

        radius: width / 2
        color: control.pressed ? "#353637" : "#bdbdbd"
        opacity: 0.0

        states: State {
            name: "active"
            when: control.policy === T.ScrollBar.AlwaysOn
                  ? control.flickable.contentHeight > control.flickable.height + 1
                  : control.active && control.size < 1.0
            PropertyChanges { control.contentItem.opacity: 0.75 }
        }

        // A bar that stands for overflowing content goes as soon as it fits.
        transitions: Transition {
            from: "active"
            enabled: !control.alwaysShown
            SequentialAnimation {
                PauseAnimation { duration: 450 }
                NumberAnimation { target: control.contentItem; duration: 200; property: "opacity"; to: 0.0 }
            }
        }
    }
}
