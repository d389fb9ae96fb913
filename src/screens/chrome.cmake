# Root view, screen transitions and shared chrome.
list(APPEND SCREENS_QML
    ContentView.qml
)
list(APPEND SCREENS_SOURCES
    AppContext.h
    PopoverHost.cpp PopoverHost.h
)
