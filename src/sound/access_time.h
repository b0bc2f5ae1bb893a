// How late in a frame a sound chip can be accessed.
#pragma once

#include <algorithm>

#include "common/timing.h"

// A processor overruns the frame by an instruction. Anything later would overrun the buffers.
constexpr u32 AUDIO_MAX_OVERRUN = MASTER_CLOCKS_PER_LINE;

inline u32 audio_bound_time(u32 clocks) {
    return std::min(clocks, sys_clocks_per_frame() + AUDIO_MAX_OVERRUN);
}

// The number of events, `period` apart from `first` on, that come before `end`.
constexpr u32 events_before(u32 end, u32 first, u32 period) {
    return first < end ? (end - first + period - 1) / period : 0;
}
