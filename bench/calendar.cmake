# Date counting and recurrence per list row; time-progress fractions.
if(benchmark_FOUND)
    add_executable(bench_calendar CalendarBench.cpp)
    target_link_libraries(bench_calendar PRIVATE kestrum_model benchmark::benchmark)
    target_compile_options(bench_calendar PRIVATE ${KESTRUM_WARNINGS})
endif()
