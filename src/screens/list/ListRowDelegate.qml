import QtQuick
import Kestrum

// One entry of the main list: the event or progress row as a button, with
// its context menu request and, in manual order, drag and drop onto other
// rows (dimmed while dragged, the target enlarged and shifted, on springs).
// For assistive technology the whole entry is one button: the row's label as
// its name, its value as its description, and pressing it opens the row.
Item {
    id: entry
    objectName: "listRow"
    required property int index
    required property string kind
    required property string itemId
    required property string name
    required property string subtitle
    required property string countText
    required property string unitWord
    required property string accessibilityValue
    required property string icon
    required property string iconImageKey
    required property bool hasIconImage
    required property string period
    required property real progress
    required property string percentageText
    required property bool repeatsId

    required property EventListController controller
    required property Item dragProxy
    // x and y: where the pointer is, in this entry's coordinates.
    signal contextMenuRequested(bool isEvent, string itemId, real x, real y)

    readonly property bool isEvent: kind === "event"
    readonly property bool isDragged: controller.draggingItemID === itemId
    readonly property bool isTarget: controller.dropTargetID === itemId && !isDragged
    // A row whose event id another row repeats stays where it is.
    readonly property bool dragEnabled: controller.isDragEnabled && !repeatsId

    // A row the list keeps for reuse, or one whose entry left the model (a
    // search, a reload) while something still holds it, stays in the scene
    // where it last was: it would still take hover and clicks, and may be
    // drawn again. Such a row is hidden, disabled and kept out of the
    // accessibility tree until the list uses it for an entry again.
    property bool pooled: false
    ListView.onPooled: pooled = true
    ListView.onReused: pooled = false
    readonly property bool inList: index >= 0 && !pooled
    visible: inList
    enabled: inList
    Accessible.ignored: !inList
    Accessible.role: Accessible.Button
    Accessible.name: name
    Accessible.description: accessibilityValue
    Accessible.onPressAction: entry.controller.open(entry.itemId)

    // The height the panel counts for the row, whatever its content asks.
    implicitHeight: isEvent ? controller.eventRowHeight : controller.progressRowHeight
    height: implicitHeight

    SpringValue {
        id: offsetSpring
        response: 0.3
        dampingFraction: 0.75
        target: entry.dragEnabled ? entry.controller.dropTargetOffset(entry.itemId,
                                        entry.controller.draggingItemID,
                                        entry.controller.dropTargetID) : 0
    }
    SpringValue {
        id: scaleSpring
        response: 0.3
        dampingFraction: 0.75
        target: entry.dragEnabled && entry.isTarget ? 1.02 : 1
    }
    SpringValue {
        id: opacitySpring
        response: 0.3
        dampingFraction: 0.75
        target: entry.dragEnabled && entry.isDragged ? 0.4 : 1
    }

    Loader {
        id: rowLoader
        width: parent.width
        height: entry.height
        y: offsetSpring.value
        scale: scaleSpring.value
        opacity: opacitySpring.value
        sourceComponent: entry.isEvent ? eventRow : progressRow
    }

    Component {
        id: eventRow
        EventRowView {
            name: entry.name
            subtitle: entry.subtitle
            countText: entry.countText
            unitWord: entry.unitWord
            accessibilityValue: entry.accessibilityValue
            icon: entry.icon
            iconImageKey: entry.iconImageKey
            hasIconImage: entry.hasIconImage
            isHovering: mouse.containsMouse
        }
    }
    Component {
        id: progressRow
        TimeProgressRowView {
            name: entry.name
            period: entry.period
            progress: entry.progress
            percentageText: entry.percentageText
            widestPercentageText: entry.controller.widestPercentageText
            isHovering: mouse.containsMouse
        }
    }

    MouseArea {
        id: mouse
        objectName: "rowMouseArea"
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        preventStealing: entry.dragEnabled
        drag.target: entry.dragEnabled ? entry.dragProxy : null
        drag.axis: Drag.YAxis
        drag.threshold: 4

        onPressed: mouseEvent => {
            if (mouseEvent.button !== Qt.LeftButton || !entry.dragEnabled)
                return
            const at = entry.mapToItem(entry.dragProxy.parent, 0, 0)
            entry.dragProxy.x = at.x
            entry.dragProxy.y = at.y
        }
        drag.onActiveChanged: {
            if (drag.active) {
                entry.dragProxy.dragId = entry.itemId
                entry.dragProxy.entry = entry
                entry.controller.beginDrag(entry.itemId)
                entry.dragProxy.Drag.active = true
            }
        }
        onReleased: mouseEvent => {
            if (!entry.dragProxy.Drag.active)
                return
            if (entry.dragProxy.Drag.drop() !== Qt.MoveAction)
                entry.controller.cancelDrag()
            entry.dragProxy.Drag.active = false
            entry.dragProxy.entry = null
        }
        onClicked: mouseEvent => {
            if (mouseEvent.button === Qt.RightButton)
                entry.contextMenuRequested(entry.isEvent, entry.itemId, mouseEvent.x, mouseEvent.y)
            else
                entry.controller.open(entry.itemId)
        }
    }

    DropArea {
        anchors.fill: parent
        keys: ["text/plain"]
        enabled: entry.dragEnabled
        onEntered: entry.controller.dragEntered(entry.itemId)
        onExited: entry.controller.dragExited(entry.itemId)
        onDropped: dropEvent => {
            const sourceId = dropEvent.source && dropEvent.source.dragId !== undefined
                ? dropEvent.source.dragId : ""
            if (entry.controller.drop(sourceId, entry.itemId))
                dropEvent.accept(Qt.MoveAction)
        }
    }
}
