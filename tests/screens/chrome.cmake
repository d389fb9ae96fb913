# Tests for the root view, the screen transitions and the shared chrome.
kestrum_add_test(test_system_symbols SOURCES SystemSymbolsTest.cpp LIBS kestrum_screens)
kestrum_add_test(test_screen_slide SOURCES ScreenSlideTest.cpp LIBS kestrum_screens)
kestrum_add_test(test_navigation SOURCES NavigationTest.cpp LIBS kestrum_screens)
kestrum_add_test(test_chrome_views SOURCES ChromeViewsTest.cpp
    LIBS kestrum_screens kestrum_screensplugin Qt6::Quick)
kestrum_add_test(test_tr SOURCES TrTest.cpp LIBS kestrum_screens)
