import QtQuick
import Kestrum

// The store's problem in one red line (a failed save, an unreadable event
// file), read out by screen readers as an alert; a notice (an event saved
// again) in the quieter colour. Takes no room while all is well.
Text {
    objectName: "storeProblem"
    visible: text.length > 0
    height: visible ? implicitHeight : 0
    leftPadding: 16
    rightPadding: 16
    topPadding: 4
    bottomPadding: 4
    text: StoreStatus.problem
    wrapMode: Text.Wrap
    maximumLineCount: 4
    elide: Text.ElideRight
    font.family: DS.sectionHeaderFont.family
    font.pixelSize: DS.sectionHeaderFont.pixelSize
    color: StoreStatus.isNotice ? DS.primaryColor : DS.systemRed
    Accessible.role: Accessible.AlertMessage
    Accessible.name: text
}
