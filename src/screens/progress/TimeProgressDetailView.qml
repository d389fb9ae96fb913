import QtQuick
import Kestrum

// One time-progress period in detail.
PlaceholderScreen {}
