# Shell benchmark: cold start to the tray icon, first click to the panel's
# first frame, and resident memory, against a minimal Qt Quick tray app built
# from the same libraries. `cmake --build build --target bench_shell` runs it
# (it starts its own Xvfb, openbox and trayer).
qt_add_executable(kestrum-tray-floor ${CMAKE_CURRENT_LIST_DIR}/TrayFloor.cpp)
target_link_libraries(kestrum-tray-floor PRIVATE Qt6::Widgets Qt6::Quick Qt6::Qml)
target_compile_options(kestrum-tray-floor PRIVATE ${KESTRUM_WARNINGS})

add_custom_target(bench_shell
    COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/shell_bench.py
            $<TARGET_FILE:kestrum> $<TARGET_FILE:kestrum-tray-floor>
    DEPENDS kestrum kestrum-tray-floor
    USES_TERMINAL
    COMMENT "Kestrum against the minimal tray app")
