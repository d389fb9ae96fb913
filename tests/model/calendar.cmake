# Calendar arithmetic: day counting, recurrence, time progress.
kestrum_add_test(test_date_calculator
    SOURCES DateCalculatorTest.cpp CalendarTestSupport.cpp CalendarTestSupport.h
    LIBS kestrum_model)
kestrum_add_test(test_time_progress
    SOURCES TimeProgressTest.cpp CalendarTestSupport.cpp CalendarTestSupport.h
    LIBS kestrum_model)
kestrum_add_test(test_local_calendar
    SOURCES LocalCalendarTest.cpp CalendarTestSupport.cpp CalendarTestSupport.h
    LIBS kestrum_model)
