#pragma once

#include <chrono>
#include <ctime>

// Thread CPU time for the computing benchmarks: the machine is shared, and
// wall time would mostly measure the neighbours. Wall time for what waits.
inline double cpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

inline double wallSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
