# Reading and writing the event file: 10,000 plain events and 200 events with
# 128 x 128 PNG pictures, next to the bare QJsonDocument and simdjson parses of
# the same bytes.
if(NOT benchmark_FOUND)
    message(STATUS "Google Benchmark not found: bench_json skipped")
    return()
endif()
find_package(simdjson REQUIRED)
add_executable(bench_json EventJsonBench.cpp)
target_link_libraries(bench_json PRIVATE kestrum_model benchmark::benchmark simdjson::simdjson)
target_compile_options(bench_json PRIVATE ${KESTRUM_WARNINGS})
if(TARGET Qt6::Gui)
    # Real PNG pictures; without Qt Gui the pictures are random bytes of a
    # typical PNG's size, which costs the same to code.
    target_link_libraries(bench_json PRIVATE Qt6::Gui)
    target_compile_definitions(bench_json PRIVATE KESTRUM_BENCH_PNG)
endif()
