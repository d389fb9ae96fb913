# Tests for the root view, the screen transitions and the shared chrome.
kestrum_add_test(SystemSymbolsTest SOURCES SystemSymbolsTest.cpp LIBS kestrum_screens)
kestrum_add_test(ScreenSlideTest SOURCES ScreenSlideTest.cpp LIBS kestrum_screens)
kestrum_add_test(NavigationTest SOURCES NavigationTest.cpp LIBS kestrum_screens)
kestrum_add_test(ChromeViewsTest SOURCES ChromeViewsTest.cpp
    LIBS kestrum_screens kestrum_screensplugin Qt6::Quick)
kestrum_add_test(TrTest SOURCES TrTest.cpp LIBS kestrum_screens)
