# The detail screen and the event form: time to the first frame of each,
# next to the list's in the same run. Prints its figures.
add_executable(bench_form FormBench.cpp)
target_link_libraries(bench_form PRIVATE kestrum_screens kestrum_screensplugin Qt6::Quick)
target_compile_options(bench_form PRIVATE ${KESTRUM_WARNINGS})
