import QtQuick
import Kestrum

// Chooses which time-progress rows the list shows.
PlaceholderScreen {}
