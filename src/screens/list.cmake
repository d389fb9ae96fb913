# The main list: toolbar, rows, icon preview, progress rows.
list(APPEND SCREENS_QML
    EventListView.qml
)
list(APPEND SCREENS_SOURCES
)
