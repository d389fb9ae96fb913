# The JSON form of the event list: golden file, round trips, reading rules,
# bad documents.
foreach(test EventJsonWriterTest EventJsonReaderTest)
    kestrum_add_test(${test} SOURCES ${test}.cpp EventJsonFixtures.h LIBS kestrum_model)
    target_compile_definitions(${test} PRIVATE
        KESTRUM_JSON_FIXTURES="${CMAKE_CURRENT_SOURCE_DIR}/fixtures")
endforeach()
