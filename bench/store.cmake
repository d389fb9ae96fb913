# Store benchmarks: ordering the main list, and the cost of one saved change.
if(benchmark_FOUND)
    add_executable(bench_store StoreBench.cpp)
    target_link_libraries(bench_store PRIVATE kestrum_store benchmark::benchmark)
    target_compile_options(bench_store PRIVATE ${KESTRUM_WARNINGS})
endif()
# Keeping two computers in step: the three-way merge of 10,000-event lists
# against decoding them, and the periodic stamp check against one stat().
if(benchmark_FOUND)
    add_executable(bench_sync SyncBench.cpp)
    target_link_libraries(bench_sync PRIVATE kestrum_store benchmark::benchmark)
    target_compile_options(bench_sync PRIVATE ${KESTRUM_WARNINGS})
endif()
