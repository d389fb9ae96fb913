import QtQuick
import Kestrum

// The inset separator between settings sections.
InsetDivider {
    verticalPadding: 2
}
