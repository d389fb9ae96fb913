pragma Singleton
import QtQuick
import Kestrum

// Design tokens shared by every view: the sixteen fonts (the system font at a
// fixed size in pixels, one design point per pixel at 96 dpi; views add weight
// on top), the colours several screens repeat, and the period colours.
QtObject {
    readonly property string family: Qt.application.font.family

    readonly property font rowTitleFont: Qt.font({ family: family, pixelSize: 13 })
    readonly property font rowSubtitleFont: Qt.font({ family: family, pixelSize: 11 })
    readonly property font headlineFont: Qt.font({ family: family, pixelSize: 13 })
    readonly property font calloutFont: Qt.font({ family: family, pixelSize: 12 })
    readonly property font subheadlineFont: Qt.font({ family: family, pixelSize: 11 })
    readonly property font captionFont: Qt.font({ family: family, pixelSize: 9 })
    readonly property font dayCountFont: Qt.font({ family: family, pixelSize: 20 })
    readonly property font dayCountLabelFont: Qt.font({ family: family, pixelSize: 9 })
    readonly property font toolbarTitleFont: Qt.font({ family: family, pixelSize: 12 })
    readonly property font sectionHeaderFont: Qt.font({ family: family, pixelSize: 10 })
    readonly property font badgeFont: Qt.font({ family: family, pixelSize: 20 })
    readonly property font detailNameFont: Qt.font({ family: family, pixelSize: 15 })
    readonly property font detailDateFont: Qt.font({ family: family, pixelSize: 11 })
    readonly property font iconSmallFont: Qt.font({ family: family, pixelSize: 12 })
    readonly property font formLabelFont: Qt.font({ family: family, pixelSize: 11 })
    readonly property font formFieldFont: Qt.font({ family: family, pixelSize: 13 })

    // The panel is always dark: primary text is white.
    readonly property color primaryColor: "#ffffff"
    readonly property color popoverTint: Qt.rgba(0.1, 0.04, 0.18, 0.6)
    readonly property color popoverTintOpaque: Qt.rgba(0.1, 0.04, 0.18, 1)
    readonly property color hoverFill: Qt.rgba(1, 1, 1, 0.06)
    readonly property color faintPrimaryFill: Qt.rgba(1, 1, 1, 0.04)
    readonly property color secondaryColor: Qt.rgba(1, 1, 1, 0.55)
    readonly property color accentColor: "#0a84ff"
    readonly property color systemRed: "#ff453a"
    readonly property color systemGray: "#98989d"

    function periodColor(raw) {
        return PeriodColors.forRaw(raw)
    }
}
