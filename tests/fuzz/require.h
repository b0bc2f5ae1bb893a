#pragma once

#include <cstdio>
#include <cstdlib>

// Anything else is a finding, whose input libFuzzer keeps.
inline void require(bool holds, const char* promise) {
    if (holds) return;
    std::fprintf(stderr, "Broken promise: %s\n", promise);
    std::abort();
}
