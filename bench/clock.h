// The thread's CPU time, which leaves out whatever else the machine is doing.
#pragma once

#include <ctime>

inline double thread_cpu_seconds() {
    timespec time;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) * 1e-9;
}

double cpu_seconds_of(int repeats, auto&& work) {
    const double start = thread_cpu_seconds();
    for (int i = 0; i < repeats; ++i) work();
    return thread_cpu_seconds() - start;
}
