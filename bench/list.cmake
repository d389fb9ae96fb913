# The main list: opening it with many events (first frame, lazily built rows)
# and how many row delegates scrolling creates. Prints its figures.
add_executable(bench_list ListBench.cpp)
target_link_libraries(bench_list PRIVATE kestrum_screens kestrum_screensplugin Qt6::Quick
    Qt6::QuickControls2)
target_compile_options(bench_list PRIVATE ${KESTRUM_WARNINGS})
