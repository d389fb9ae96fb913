import QtQuick
import Kestrum

// Settings: launch at login, storage, export and import, about, quit.
PlaceholderScreen {}
