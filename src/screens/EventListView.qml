import QtQuick

// The main list (placeholder until the list lands).
Item {
    property string searchText
}
