# Store benchmarks: ordering the main list, and the cost of one saved change.
if(benchmark_FOUND)
    add_executable(bench_store StoreBench.cpp)
    target_link_libraries(bench_store PRIVATE kestrum_store benchmark::benchmark)
    target_compile_options(bench_store PRIVATE ${KESTRUM_WARNINGS})
endif()
