// From the YM2612's block and F-number to an operator's phase step.
#pragma once

#include <algorithm>
#include <array>
#include <bit>

#include "sound/ym2612.h"

constexpr std::array<u8, 16> ym2612_keycode_table = {0, 0, 0, 0, 0, 0, 0, 1,
                                                     2, 3, 3, 3, 3, 3, 3, 3};

constexpr int YM2612_KEY_CODES = 32;

inline constexpr auto ym2612_detune_table = [] {
    std::array<std::array<s32, YM2612_KEY_CODES>, 8> table = {{
        {},
        {0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2,
         2, 3, 3, 3, 4, 4, 4, 5, 5, 6, 6, 7, 8, 8, 8, 8},
        {1, 1, 1, 1, 2, 2, 2, 2,  2,  3,  3,  3,  4,  4,  4,  5,
         5, 6, 6, 7, 8, 8, 9, 10, 11, 12, 13, 14, 16, 16, 16, 16},
        {2, 2, 2, 2,  2,  3,  3,  3,  4,  4,  4,  5,  5,  6,  6,  7,
         8, 8, 9, 10, 11, 12, 13, 14, 16, 17, 19, 20, 22, 22, 22, 22},
    }};
    for (int row = 0; row < 4; ++row) {
        for (int key = 0; key < YM2612_KEY_CODES; ++key) table[row + 4][key] = -table[row][key];
    }
    return table;
}();

// Vibrato in halves of an F-number, by F-number bits 4-10, depth, and step of a quarter wave.
inline constexpr auto ym2612_pm_table = [] {
    using ByDepthAndStep = std::array<std::array<u8, 8>, 8>;

    // What each of F-number bits 4-8 adds. Bits 9 and 10 add twice and four times as much as bit 8.
    constexpr std::array<ByDepthAndStep, 5> ym2612_pm_steps = {{
        {{{}, {}, {}, {}, {}, {}, {}, {0, 0, 0, 0, 1, 1, 1, 1}}},
        {{{}, {}, {}, {}, {}, {}, {0, 0, 0, 0, 1, 1, 1, 1}, {0, 0, 1, 1, 2, 2, 2, 3}}},
        {{{},
          {},
          {},
          {},
          {0, 0, 0, 0, 0, 0, 0, 1},
          {0, 0, 0, 0, 1, 1, 1, 1},
          {0, 0, 1, 1, 2, 2, 2, 3},
          {0, 0, 2, 3, 4, 4, 5, 6}}},
        {{{},
          {},
          {0, 0, 0, 0, 0, 0, 1, 1},
          {0, 0, 0, 0, 1, 1, 1, 1},
          {0, 0, 0, 1, 1, 1, 1, 2},
          {0, 0, 1, 1, 2, 2, 2, 3},
          {0, 0, 2, 3, 4, 4, 5, 6},
          {0, 0, 4, 6, 8, 8, 10, 12}}},
        {{{},
          {0, 0, 0, 0, 1, 1, 1, 1},
          {0, 0, 0, 1, 1, 1, 2, 2},
          {0, 0, 1, 1, 2, 2, 3, 3},
          {0, 0, 1, 2, 2, 2, 3, 4},
          {0, 0, 2, 3, 4, 4, 5, 6},
          {0, 0, 4, 6, 8, 8, 10, 12},
          {0, 0, 8, 12, 16, 16, 20, 24}}},
    }};

    std::array<ByDepthAndStep, 128> table{};
    for (u32 bits = 1; bits < table.size(); ++bits) {
        const int lowest = std::countr_zero(bits);
        const int listed = std::min(lowest, 4);
        for (int depth = 0; depth < 8; ++depth) {
            for (int step = 0; step < 8; ++step) {
                table[bits][depth][step] =
                    table[bits & (bits - 1)][depth][step] +
                    (ym2612_pm_steps[listed][depth][step] << (lowest - listed));
            }
        }
    }
    return table;
}();

// A block and F-number hold three bits of block above eleven of F-number; vibrato scales with
// F-number bits 4-10.
constexpr u32 YM2612_VIBRATO_FNUMBER_BITS = 0x7F0;

// The LFO's vibrato phase: a step within a quarter wave, whether the quarter falls, and whether
// the half lies below zero.
constexpr u32 YM2612_LFO_PM_STEP = 0x07, YM2612_LFO_PM_FALLING = 0x08,
              YM2612_LFO_PM_NEGATIVE = 0x10;

// Vibrato rises over eight steps and falls over eight, then does the same below zero.
constexpr s32 ym2612_pm_offset(u32 block_fnumber, u32 pm_depth, u32 lfo_pm) {
    const u32 step = (lfo_pm & YM2612_LFO_PM_FALLING ? ~lfo_pm : lfo_pm) & YM2612_LFO_PM_STEP;
    const s32 offset = ym2612_pm_table[field_of(block_fnumber, YM2612_VIBRATO_FNUMBER_BITS)]
                                      [pm_depth / YM2612_PM_DEPTH_UNIT][step];
    return lfo_pm & YM2612_LFO_PM_NEGATIVE ? -offset : offset;
}

// The block and F-number counted in halves of an F-number.
constexpr u32 YM2612_HALVES_BLOCK = 0x7000, YM2612_HALVES_FNUMBER = 0x0FFF;

// Vibrato that runs off the end of the F-number carries into the block.
constexpr Ym2612Frequency ym2612_frequency(u32 block_fnumber, s32 pm_offset = 0) {
    const u32 halves = 2 * block_fnumber + pm_offset;
    const u32 block = field_of(halves, YM2612_HALVES_BLOCK);
    const u32 fnumber_halves = halves & YM2612_HALVES_FNUMBER;
    return {.base_step = fnumber_halves << 5 >> (7 - block),
            .block_fnumber = block_fnumber,
            .key_code = static_cast<u8>(block << 2 | ym2612_keycode_table[fnumber_halves >> 8])};
}

constexpr u32 YM2612_BASE_STEP_MASK = 0x1FFFF;

// Detuning a very low note downwards wraps round to a very high one.
constexpr u32 ym2612_phase_step(const Ym2612Slot& slot, const Ym2612Frequency& frequency) {
    const u32 detuned = frequency.base_step + ym2612_detune_table[slot.detune][frequency.key_code];
    return (detuned & YM2612_BASE_STEP_MASK) * slot.multiple / 2;
}
