# Tests of the main list: its rules, model, controller and views.
kestrum_add_test(ListRulesTest SOURCES ListRulesTest.cpp LIBS kestrum_screens)
kestrum_add_test(EventListModelTest SOURCES EventListModelTest.cpp ListTestData.h
    LIBS kestrum_screens)
kestrum_add_test(EventListControllerTest SOURCES EventListControllerTest.cpp ListTestData.h
    LIBS kestrum_screens)
kestrum_add_test(EventListViewTest SOURCES EventListViewTest.cpp ListTestData.h
    LIBS kestrum_screens kestrum_screensplugin Qt6::Quick Qt6::QuickControls2 LABELS view)
target_compile_definitions(EventListViewTest PRIVATE
    KESTRUM_TEST_OUTPUT="${CMAKE_CURRENT_BINARY_DIR}")
kestrum_add_test(EventIconPreviewTest SOURCES EventIconPreviewTest.cpp ListTestData.h
    LIBS kestrum_screens kestrum_screensplugin Qt6::Quick LABELS view)
