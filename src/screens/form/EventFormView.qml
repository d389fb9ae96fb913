import QtQuick
import Kestrum

// Creates or edits an event.
PlaceholderScreen {}
