// The samples of the machine's FM chip, made in batches up to the time of each access.
#pragma once

#include <array>

#include "common/types.h"
#include "sound/step_buffer.h"

constexpr u32 FM_CLOCKS_PER_SAMPLE_YM2612 = 7 * 144;
constexpr u32 FM_CLOCKS_PER_SAMPLE_YM2413 = 15 * 72;

constexpr u32 FM_MAX_SAMPLES = 1080;  // a PAL frame and its overrun

// A data port is odd, and follows the port that chooses its register.
constexpr u32 FM_PORT_DATA = 1;

struct FmChipInterface {
    // Runs the chip for a batch, which follows the frame's earlier ones without a gap. The chip
    // may put off writing these entries of `fm_stream.samples` until `finish_frame`.
    void (*render_samples)(u32 first, u32 count);
    void (*finish_frame)();
    void (*reset_chip)();
    void (*write_byte)(u32 port, u8 data);
};

struct FmSamples {
    std::array<s32, FM_MAX_SAMPLES> left, right;
};

struct FmStream {
    u32 write_pos;
    u32 clocks_done;  // the time of the sample at `write_pos`
    u32 clocks_per_sample;
    s32 last_left, last_right;
    FmChipInterface chip;
    FmSamples samples;
    u32 carry_clocks;  // the time of the frame's first sample
};

inline FmStream fm_stream;

void fm_run_until(u32 clocks);

// Drops the frame's samples, and begins a frame whose first one comes at the given time.
void fm_start_frame(u32 carry_clocks);

// Sends the frame's samples to the buffers as steps.
void fm_close_frame(u32 clocks, StepBuffer* left_buffer, StepBuffer* right_buffer);
