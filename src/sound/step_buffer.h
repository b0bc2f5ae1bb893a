// Band-limited resampling: level changes timed in a chip's clock become output samples.
#pragma once

#include <array>
#include <initializer_list>
#include <span>

#include "common/types.h"

constexpr int STEPBUF_FRAC_BITS = 52;
constexpr int STEPBUF_SCALE_BITS = 15;  // a kernel's taps add up to this power of two
constexpr int STEPBUF_CAPACITY = 4410;
constexpr int STEPBUF_TAIL = 18;  // room for the kernel of a step in the last sample

// One mono channel. Positions count output samples from the first unread one, in fixed point. Their
// whole part has twelve bits, so no time, however wild, leads out of `deltas`.
struct StepBuffer {
    u64 ratio;   // output samples per input clock
    u64 origin;  // the position of the frame's start

    // Six loud FM channels swing further than 32 bits hold at this scale.
    s64 integrator;
    std::array<s64, STEPBUF_CAPACITY + STEPBUF_TAIL> deltas;
};

void stepbuf_configure_rates(StepBuffer* buffer, double clock_rate, double sample_rate);
void stepbuf_reset(StepBuffer* buffer);

// Times are input clocks since the start of the frame.
inline u64 stepbuf_position(const StepBuffer* buffer, u32 time) {
    return time * buffer->ratio + buffer->origin;
}

void stepbuf_add_step(StepBuffer* buffer, u32 time, s32 delta);

// Two taps in the place of the full kernel's central pair, so that both have the same delay.
inline void stepbuf_add_step_linear(StepBuffer* buffer, u32 time, s32 delta) {
    constexpr s64 WHOLE = 1 << STEPBUF_SCALE_BITS;
    const u64 position = stepbuf_position(buffer, time);
    const std::size_t index = position >> STEPBUF_FRAC_BITS;
    const s64 late = position >> (STEPBUF_FRAC_BITS - STEPBUF_SCALE_BITS) & (WHOLE - 1);
    buffer->deltas[index + 7] += delta * (WHOLE - late);
    buffer->deltas[index + 8] += delta * late;
}

// The buffers of stereo sources, left and right in turn.
template <std::size_t count>
using StereoBuffers = std::array<StepBuffer*, count>;

// Does what `stepbuf_add_step` would for each of `deltas`, one every `interval` clocks, in each of
// the buffers. These must run in step, and the interval be over 0.6 of an output sample.
void stepbuf_add_steps(std::initializer_list<StepBuffer*> buffers, u32 time, u32 interval,
                       std::span<const s32> deltas);

// The same for a stereo pair: `left` goes to the first buffer and `right` to the second.
void stepbuf_add_stereo_steps(StereoBuffers<2> buffers, u32 time, u32 interval,
                              std::span<const s32> left, std::span<const s32> right);

// Ends a frame of so many input clocks.
void stepbuf_advance(StepBuffer* buffer, u32 clocks);

int stepbuf_samples_ready(const StepBuffer* buffer);
int stepbuf_clocks_for_samples(const StepBuffer* buffer, int count);

// Both take `count` finished samples out of each buffer, which must have them ready, into `out`,
// left and right in turn. Mixing adds those of two sources, the first one first.
void stepbuf_read_stereo(std::span<s16> out, StereoBuffers<2> source, int count);
void stepbuf_mix_stereo(std::span<s16> out, StereoBuffers<4> sources, int count);
