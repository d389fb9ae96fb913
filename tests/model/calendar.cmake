# Calendar arithmetic: day counting, recurrence, time progress.
kestrum_add_test(DateCalculatorTest
    SOURCES DateCalculatorTest.cpp CalendarTestSupport.cpp CalendarTestSupport.h
    LIBS kestrum_model)
kestrum_add_test(TimeProgressTest
    SOURCES TimeProgressTest.cpp CalendarTestSupport.cpp CalendarTestSupport.h
    LIBS kestrum_model)
kestrum_add_test(LocalCalendarTest
    SOURCES LocalCalendarTest.cpp CalendarTestSupport.cpp CalendarTestSupport.h
    LIBS kestrum_model)
kestrum_add_test(SystemZoneRulesTest
    SOURCES SystemZoneRulesTest.cpp CalendarTestSupport.cpp CalendarTestSupport.h
    LIBS kestrum_model)
