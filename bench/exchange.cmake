# Importing a 10,000-event calendar next to libical's own parse of the same
# file; exporting 10,000 events.
if(benchmark_FOUND)
    add_executable(bench_exchange ExchangeBench.cpp)
    target_link_libraries(bench_exchange PRIVATE kestrum_exchange PkgConfig::LIBICAL
        benchmark::benchmark)
    target_compile_options(bench_exchange PRIVATE ${KESTRUM_WARNINGS})
endif()
