# Due reminders against next occurrences; the timer's wake-ups.
if(benchmark_FOUND)
    add_executable(bench_reminders ReminderBench.cpp)
    target_link_libraries(bench_reminders PRIVATE kestrum_reminders benchmark::benchmark)
    target_compile_options(bench_reminders PRIVATE ${KESTRUM_WARNINGS})
endif()
