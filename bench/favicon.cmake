# The website-icon finder against a local site with 8 declared icons, next to
# plain downloads of the same bytes. Prints its figures.
if(NOT KESTRUM_CORE_ONLY)
    add_executable(bench_favicon FaviconBench.cpp)
    target_include_directories(bench_favicon PRIVATE ${CMAKE_SOURCE_DIR}/tests/platform/favicon)
    target_link_libraries(bench_favicon PRIVATE kestrum_favicon Qt6::Network)
    target_compile_options(bench_favicon PRIVATE ${KESTRUM_WARNINGS})
endif()
