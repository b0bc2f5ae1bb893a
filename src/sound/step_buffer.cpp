// Spreads steps over the output samples round them, and sums them up through a high-pass.
#include "sound/step_buffer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr int KERNEL_TAPS = 16;
constexpr int KERNEL_PHASE_BITS = 5;
constexpr int KERNEL_PHASES = 1 << KERNEL_PHASE_BITS;
constexpr int BLEND_BITS = 15;

// A level decays by 1/512 a sample, which puts the high-pass corner near 14 Hz.
constexpr int HIGH_PASS_SHIFT = STEPBUF_SCALE_BITS - 9;

// The first half of the kernel at each phase. The second half is the opposite phase's, mirrored.
constexpr std::array<std::array<s16, KERNEL_TAPS / 2>, KERNEL_PHASES + 1> stepbuf_step_kernel = {{
    {43, -115, 350, -488, 1136, -914, 5861, 21022}, {44, -118, 348, -473, 1076, -799, 5274, 21001},
    {45, -121, 344, -454, 1011, -677, 4706, 20936}, {46, -122, 336, -431, 942, -549, 4156, 20829},
    {47, -123, 327, -404, 868, -418, 3629, 20679},  {47, -122, 316, -375, 792, -285, 3124, 20488},
    {47, -120, 303, -344, 714, -151, 2644, 20256},  {46, -117, 289, -310, 634, -17, 2188, 19985},
    {46, -114, 273, -275, 553, 117, 1758, 19675},   {44, -108, 255, -237, 471, 247, 1356, 19327},
    {43, -103, 237, -199, 390, 373, 981, 18944},    {42, -98, 218, -160, 310, 495, 633, 18527},
    {40, -91, 198, -121, 231, 611, 314, 18078},     {38, -84, 178, -81, 153, 722, 22, 17599},
    {36, -76, 157, -43, 80, 824, -241, 17092},      {34, -68, 135, -3, 8, 919, -476, 16558},
    {32, -61, 115, 34, -60, 1006, -683, 16001},     {29, -52, 94, 70, -123, 1083, -862, 15422},
    {27, -44, 73, 106, -184, 1152, -1015, 14824},   {25, -36, 53, 139, -239, 1211, -1142, 14210},
    {22, -27, 34, 170, -290, 1261, -1244, 13582},   {20, -20, 16, 199, -335, 1301, -1322, 12942},
    {18, -12, -3, 226, -375, 1331, -1376, 12293},   {15, -4, -19, 250, -410, 1351, -1408, 11638},
    {13, 3, -35, 272, -439, 1361, -1419, 10979},    {11, 9, -49, 292, -464, 1362, -1410, 10319},
    {9, 16, -63, 309, -483, 1354, -1383, 9660},     {7, 22, -75, 322, -496, 1337, -1339, 9005},
    {6, 26, -85, 333, -504, 1312, -1280, 8355},     {4, 31, -94, 341, -507, 1278, -1205, 7713},
    {3, 35, -102, 347, -506, 1238, -1119, 7082},    {1, 40, -110, 350, -499, 1190, -1021, 6464},
    {0, 43, -115, 350, -488, 1136, -914, 5861},
}};

alignas(16) constexpr auto whole_kernel = [] {
    std::array<std::array<s16, KERNEL_TAPS>, KERNEL_PHASES + 1> kernel{};
    for (int phase = 0; phase <= KERNEL_PHASES; ++phase) {
        std::ranges::copy(stepbuf_step_kernel[phase], kernel[phase].begin());
        std::ranges::copy(stepbuf_step_kernel[KERNEL_PHASES - phase], kernel[phase].rbegin());
    }
    return kernel;
}();

using s16x8 [[gnu::vector_size(16)]] = s16;
using s32x4 [[gnu::vector_size(16)]] = s32;

// Each 32-bit lane of a step's taps blends two phases: the kernel's pairs lie side by side here,
// to be multiplied by the pair of shares and summed in one go.
constexpr int PAIRS_PER_VECTOR = 4;

alignas(16) constexpr auto paired_kernel = [] {
    std::array<std::array<s16, 2 * KERNEL_TAPS>, KERNEL_PHASES> kernel{};
    for (int phase = 0; phase < KERNEL_PHASES; ++phase) {
        for (int tap = 0; tap < KERNEL_TAPS; ++tap) {
            kernel[phase][2 * tap] = whole_kernel[phase][tap];
            kernel[phase][2 * tap + 1] = whole_kernel[phase + 1][tap];
        }
    }
    return kernel;
}();

// One instruction on SSE2. Elsewhere the compiler finds its own way.
s32x4 multiply_add_pairs(s16x8 a, s16x8 b) {
#if defined(__SSE2__)
    return s32x4(_mm_madd_epi16(__m128i(a), __m128i(b)));
#else
    s32x4 sums;
    for (int i = 0; i < PAIRS_PER_VECTOR; ++i) {
        sums[i] = a[2 * i] * b[2 * i] + a[2 * i + 1] * b[2 * i + 1];
    }
    return sums;
#endif
}

constexpr std::size_t sample_index(u64 position) { return position >> STEPBUF_FRAC_BITS; }

constexpr bool fits_16_bits(s64 value) { return value == static_cast<s16>(value); }

constexpr s16 saturate(s64 value) {
    using Limits = std::numeric_limits<s16>;
    return static_cast<s16>(std::clamp<s64>(value, Limits::min(), Limits::max()));
}

// The kernel at `phase` times `early`, plus the next phase's times `late`.
void add_taps(std::span<s64> taps, std::size_t phase, s32 early, s32 late) {
    for (int tap = 0; tap < KERNEL_TAPS; ++tap) {
        taps[tap] +=
            whole_kernel[phase][tap] * s64{early} + whole_kernel[phase + 1][tap] * s64{late};
    }
}

void add_taps(std::span<s32> taps, std::size_t phase, s16 early, s16 late) {
    const s16x8 shares = {early, late, early, late, early, late, early, late};
    for (int tap = 0; tap < KERNEL_TAPS; tap += PAIRS_PER_VECTOR) {
        s16x8 pairs;
        s32x4 sums;
        std::memcpy(&pairs, &paired_kernel[phase][2 * tap], sizeof pairs);
        std::memcpy(&sums, &taps[tap], sizeof sums);
        sums += multiply_add_pairs(pairs, shares);
        std::memcpy(&taps[tap], &sums, sizeof sums);
    }
}

// Shares a step between the two phases of the kernel that its position lies between.
template <class Sum, class Height>
void spread_step(std::span<Sum> sums, u64 position, Height delta) {
    const u64 fine_phase = position >> (STEPBUF_FRAC_BITS - KERNEL_PHASE_BITS - BLEND_BITS);
    const std::size_t phase = (fine_phase >> BLEND_BITS) % KERNEL_PHASES;
    const auto blend = static_cast<Sum>(fine_phase % (1 << BLEND_BITS));
    const auto late = static_cast<Height>(delta * blend >> BLEND_BITS);
    const auto early = static_cast<Height>(delta - late);
    add_taps(sums.subspan(sample_index(position), KERNEL_TAPS), phase, early, late);
}

// The samples taken are clear already: only where the tail moved from is left to clear.
void stepbuf_discard(StepBuffer* buffer, int count) {
    const int ready = stepbuf_samples_ready(buffer);
    count = std::min(count, ready);
    buffer->origin -= static_cast<u64>(count) << STEPBUF_FRAC_BITS;

    const auto pending = std::span{buffer->deltas}.first(ready + STEPBUF_TAIL);
    const auto moved_end = std::shift_left(pending.begin(), pending.end(), count);
    std::fill(std::max(moved_end, pending.begin() + count), pending.end(), 0);
}

// Each sample waits for the one before in its buffer: several buffers together take hardly longer
// than one. `emit` is given a sample of each, and the high-pass follows what it leaves there. Each
// delta is cleared as it is taken in, while its line is at hand.
template <std::size_t buffer_count, class Emit>
void integrate(StereoBuffers<buffer_count> buffers, int count, Emit emit) {
    std::array<s64, buffer_count> integrators;
    for (std::size_t k = 0; k < buffer_count; ++k) integrators[k] = buffers[k]->integrator;
    for (int i = 0; i < count; ++i) {
        std::array<s64, buffer_count> samples;
        for (std::size_t k = 0; k < buffer_count; ++k) {
            samples[k] = integrators[k] >> STEPBUF_SCALE_BITS;
        }
        emit(i, samples);
        for (std::size_t k = 0; k < buffer_count; ++k) {
            integrators[k] +=
                std::exchange(buffers[k]->deltas[i], 0) - (samples[k] << HIGH_PASS_SHIFT);
        }
    }
    for (std::size_t k = 0; k < buffer_count; ++k) {
        buffers[k]->integrator = integrators[k];
        stepbuf_discard(buffers[k], count);
    }
}

using StepSums = std::array<s32, STEPBUF_CAPACITY + STEPBUF_TAIL>;
std::array<StepSums, 2> step_sums;  // all zero between batches

// Visits the steps of a batch with neighbours kept apart: a load that overlaps part of a recent
// store stalls.
[[gnu::always_inline]] inline void for_each_step_apart(std::size_t count, auto visit) {
    constexpr std::size_t STRIDE = 29;
    for (std::size_t first = 0; first < STRIDE; ++first) {
        for (std::size_t i = first; i < count; i += STRIDE) visit(i);
    }
}

void take_sums(std::initializer_list<StepBuffer*> buffers, StepSums& sums, std::size_t touched) {
    for (StepBuffer* buffer : buffers) {
        for (std::size_t i = 0; i < touched; ++i) buffer->deltas[i] += sums[i];
    }
    std::fill_n(sums.begin(), touched, 0);
}

std::size_t samples_touched(u64 start, u64 spacing, std::size_t steps) {
    return sample_index(start + steps * spacing) + KERNEL_TAPS;
}

template <bool all_narrow>
void add_steps(std::initializer_list<StepBuffer*> buffers, u32 time, u32 interval,
               std::span<const s32> deltas) {
    const u64 start = stepbuf_position(*buffers.begin(), time);
    const u64 spacing = interval * (*buffers.begin())->ratio;
    for_each_step_apart(deltas.size(), [&](std::size_t i) {
        if (all_narrow || fits_16_bits(deltas[i])) [[likely]] {
            spread_step<s32, s16>(step_sums[0], start + i * spacing, static_cast<s16>(deltas[i]));
        } else {
            for (StepBuffer* buffer : buffers) {
                stepbuf_add_step(buffer, time + static_cast<u32>(i) * interval, deltas[i]);
            }
        }
    });
    take_sums(buffers, step_sums[0], samples_touched(start, spacing, deltas.size()));
}

// The two sides' steps come at the same times, and so share the kernel's phases.
void add_narrow_pair(StereoBuffers<2> buffers, u32 time, u32 interval, std::span<const s32> left,
                     std::span<const s32> right) {
    const u64 start = stepbuf_position(buffers[0], time);
    const u64 spacing = interval * buffers[0]->ratio;
    for_each_step_apart(left.size(), [&](std::size_t i) {
        const u64 position = start + i * spacing;
        spread_step<s32, s16>(step_sums[0], position, static_cast<s16>(left[i]));
        spread_step<s32, s16>(step_sums[1], position, static_cast<s16>(right[i]));
    });
    const std::size_t touched = samples_touched(start, spacing, left.size());
    take_sums({buffers[0]}, step_sums[0], touched);
    take_sums({buffers[1]}, step_sums[1], touched);
}

enum class Steps : u8 { NONE, NARROW, WIDE };

Steps classify(std::span<const s32> deltas) {
    s32 any_step = 0, magnitudes = 0;
    for (const s32 delta : deltas) {
        any_step |= delta;
        magnitudes |= delta ^ (delta >> 31);  // one less than the size of a negative delta
    }
    if (!any_step) return Steps::NONE;
    return magnitudes <= std::numeric_limits<s16>::max() ? Steps::NARROW : Steps::WIDE;
}

}  // namespace

// The ratio is rounded up, so that a frame never yields less than its share of samples.
void stepbuf_configure_rates(StepBuffer* buffer, double clock_rate, double sample_rate) {
    const double ratio = std::ldexp(sample_rate, STEPBUF_FRAC_BITS) / clock_rate;
    buffer->ratio = static_cast<u64>(std::ceil(ratio));
}

void stepbuf_reset(StepBuffer* buffer) {
    buffer->origin = buffer->ratio / 2;
    buffer->integrator = 0;
    buffer->deltas.fill(0);
}

void stepbuf_add_step(StepBuffer* buffer, u32 time, s32 delta) {
    spread_step<s64, s32>(buffer->deltas, stepbuf_position(buffer, time), delta);
}

// Nearly every step fits 16 bits, and the taps that overlap at such an interval then fit 32 bits
// together: the narrow arithmetic that vector units are good at. A batch whose steps all fit
// leaves the check out of its loop.
void stepbuf_add_steps(std::initializer_list<StepBuffer*> buffers, u32 time, u32 interval,
                       std::span<const s32> deltas) {
    switch (classify(deltas)) {
        case Steps::NONE: break;
        case Steps::NARROW: add_steps<true>(buffers, time, interval, deltas); break;
        case Steps::WIDE: add_steps<false>(buffers, time, interval, deltas); break;
    }
}

void stepbuf_add_stereo_steps(StereoBuffers<2> buffers, u32 time, u32 interval,
                              std::span<const s32> left, std::span<const s32> right) {
    if (classify(left) == Steps::NARROW && classify(right) == Steps::NARROW) {
        add_narrow_pair(buffers, time, interval, left, right);
    } else {
        stepbuf_add_steps({buffers[0]}, time, interval, left);
        stepbuf_add_steps({buffers[1]}, time, interval, right);
    }
}

void stepbuf_advance(StepBuffer* buffer, u32 clocks) { buffer->origin += clocks * buffer->ratio; }

int stepbuf_samples_ready(const StepBuffer* buffer) {
    return static_cast<int>(sample_index(buffer->origin));
}

int stepbuf_clocks_for_samples(const StepBuffer* buffer, int count) {
    const u64 needed = static_cast<u64>(count) << STEPBUF_FRAC_BITS;
    if (needed < buffer->origin) return 0;
    return static_cast<int>((needed - buffer->origin + buffer->ratio - 1) / buffer->ratio);
}

void stepbuf_read_stereo(std::span<s16> out, StereoBuffers<2> source, int count) {
    integrate(source, count, [out](int i, std::array<s64, 2>& samples) {
        for (const int side : {0, 1}) {
            s64& sample = samples[side];
            if (!fits_16_bits(sample)) [[unlikely]] {
                sample = saturate(sample);
            }
            out[2 * i + side] = static_cast<s16>(sample);
        }
    });
}

void stepbuf_mix_stereo(std::span<s16> out, StereoBuffers<4> sources, int count) {
    integrate(sources, count, [out](int i, const std::array<s64, 4>& samples) {
        for (const int side : {0, 1}) {
            s16& level = out[2 * i + side];
            level = saturate(saturate(level + samples[side]) + samples[2 + side]);
        }
    });
}
