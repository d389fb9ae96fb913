# Root view, screen transitions and shared chrome.
list(APPEND SCREENS_QML
    ContentView.qml
    BackgroundModifier.qml
    EmptyStateView.qml
    PlaceholderScreen.qml
    PlainButton.qml
    ScreenHeader.qml
    SearchBar.qml
    SymbolIcon.qml
)
list(APPEND SCREENS_SINGLETON_QML
    DS.qml
)
list(APPEND SCREENS_SOURCES
    AppContext.h
    Compositor.cpp Compositor.h
    Navigation.cpp Navigation.h
    PeriodColors.cpp PeriodColors.h
    PopoverHost.cpp PopoverHost.h
    ScreenSlide.cpp ScreenSlide.h
    SpringCurve.cpp SpringCurve.h
    SystemSymbols.cpp SystemSymbols.h
    Tr.cpp Tr.h
)

# The compositor check asks the X server directly; the library is created
# after this file is read, hence the deferred call.
find_library(KESTRUM_XCB_LIBRARY xcb REQUIRED)
cmake_language(DEFER CALL target_link_libraries kestrum_screens PRIVATE ${KESTRUM_XCB_LIBRARY})
