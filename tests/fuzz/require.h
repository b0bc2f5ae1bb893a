// Ends a fuzzer's run when something does not hold.
#pragma once

#include <cstdio>
#include <cstdlib>

// A broken promise is a finding, whose input libFuzzer keeps.
inline void require(bool holds, const char* promise) {
    if (holds) return;
    std::fprintf(stderr, "Broken promise: %s\n", promise);
    std::abort();
}
