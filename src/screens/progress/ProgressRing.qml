import QtQuick

// A ring that fills clockwise from twelve o'clock to `progress` (0 to 1),
// optionally over a faint full track.
Canvas {
    id: ring
    property real progress: 0
    property color tint: "white"
    property real diameter: 22
    property real lineWidth: 3
    property bool showsTrack: false

    implicitWidth: diameter + lineWidth
    implicitHeight: diameter + lineWidth
    Accessible.ignored: true

    onProgressChanged: requestPaint()
    onTintChanged: requestPaint()
    onDiameterChanged: requestPaint()
    onShowsTrackChanged: requestPaint()
    onPaint: {
        const ctx = getContext("2d")
        ctx.reset()
        const r = diameter / 2
        ctx.lineWidth = lineWidth
        if (showsTrack) {
            ctx.strokeStyle = Qt.rgba(tint.r, tint.g, tint.b, 0.2)
            ctx.lineCap = "butt"
            ctx.beginPath()
            ctx.arc(width / 2, height / 2, r, 0, 2 * Math.PI, false)
            ctx.stroke()
        }
        if (progress > 0) {
            ctx.strokeStyle = tint
            ctx.lineCap = "round"
            ctx.beginPath()
            ctx.arc(width / 2, height / 2, r, -Math.PI / 2, -Math.PI / 2 + 2 * Math.PI * progress, false)
            ctx.stroke()
        }
    }
}
