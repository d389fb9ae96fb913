import QtQuick
import Kestrum

// One event: icon, name, next date and how far away it is.
PlaceholderScreen {}
