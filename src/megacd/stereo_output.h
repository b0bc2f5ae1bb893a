// A sampled stereo source's connection to the mix.
#pragma once

#include <algorithm>
#include <array>

#include "sound/sound.h"

// The pair of buffers that starts at `left`. Times are the source's own samples.
template <AudioBufferIndex left>
struct StereoOutput {
    using Levels = std::array<s16, 2>;

    static StepBuffer* buffer(u32 side) { return &audio.buffers[left + side]; }

    static void set_rate(double rate) {
        for (u32 side : {0, 1}) stepbuf_configure_rates(buffer(side), rate, AUDIO_SAMPLE_RATE);
    }

    static void reset() {
        for (u32 side : {0, 1}) stepbuf_reset(buffer(side));
    }

    // How many more source samples it takes to have so many of the host's.
    static u32 samples_needed(int host_samples) {
        return stepbuf_clocks_for_samples(buffer(0), host_samples);
    }

    // Steps from the `last` levels to the new ones, which are clipped to 16 bits.
    static void put(Levels& last, u32 time, std::array<s32, 2> levels) {
        for (u32 side : {0, 1}) {
            const s32 level = std::clamp(levels[side], -0x8000, 0x7FFF);
            if (level != last[side]) {
                stepbuf_add_step_linear(buffer(side), time, level - last[side]);
            }
            last[side] = static_cast<s16>(level);
        }
    }

    static void advance(u32 samples) {
        for (u32 side : {0, 1}) stepbuf_advance(buffer(side), samples);
    }
};
