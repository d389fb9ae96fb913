import QtQuick

// Root of the panel (placeholder until the screens land).
Item {
    width: 340
    height: 440
}
