# Command-line benchmark: `kestrum next --format waybar` on a 10,000-event
# file against `jq length` on the same file (needs jq), with peak memory.
# `cmake --build build --target bench_cli` runs it; no display needed.
add_custom_target(bench_cli
    COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/cli_bench.py $<TARGET_FILE:kestrum>
    DEPENDS kestrum
    USES_TERMINAL
    COMMENT "kestrum next against jq length")
