// What the operators of the two FM chips have in common. They multiply by adding logarithms: one
// table turns a phase into an attenuation, and another turns the total attenuation into a level.
#pragma once

#include <array>
#include <span>

#include "common/types.h"

constexpr u32 FM_SINE_SIZE = 1024;

// In an attenuation, bit 0 is the sign and every 512 halve the level.
constexpr u32 FM_ATTENUATION_PER_OCTAVE = 512;

void fm_build_sine_table(std::span<u16, FM_SINE_SIZE> table);

// Levels have 11 bits, before they are shifted left by `extra_bits`.
void fm_build_level_table(std::span<s16> table, int extra_bits);

// What an envelope moves by on eight ticks in turn.
using FmEnvelopeSteps = std::array<u8, 8>;

// Four rates to each doubling of speed. The slower doublings use the first four rows, less often.
constexpr std::array<FmEnvelopeSteps, 19> fm_envelope_steps = {{
    {0, 1, 0, 1, 0, 1, 0, 1}, {0, 1, 0, 1, 1, 1, 0, 1}, {0, 1, 1, 1, 0, 1, 1, 1},
    {0, 1, 1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1, 1, 1}, {1, 1, 1, 2, 1, 1, 1, 2},
    {1, 2, 1, 2, 1, 2, 1, 2}, {1, 2, 2, 2, 1, 2, 2, 2}, {2, 2, 2, 2, 2, 2, 2, 2},
    {2, 2, 2, 4, 2, 2, 2, 4}, {2, 4, 2, 4, 2, 4, 2, 4}, {2, 4, 4, 4, 2, 4, 4, 4},
    {4, 4, 4, 4, 4, 4, 4, 4}, {4, 4, 4, 8, 4, 4, 4, 8}, {4, 8, 4, 8, 4, 8, 4, 8},
    {4, 8, 8, 8, 4, 8, 8, 8}, {8, 8, 8, 8, 8, 8, 8, 8}, {16, 16, 16, 16, 16, 16, 16, 16},
    {0, 0, 0, 0, 0, 0, 0, 0},
}};
constexpr u8 FM_ROW_EIGHTS = 16;
constexpr u8 FM_ROW_STILL = 18;

// An envelope moves on every (1 << shift)th tick, by the steps of one row.
struct FmRate {
    u8 shift;
    u8 row;

    constexpr u32 due_mask() const { return (1u << shift) - 1; }
    constexpr u32 column(u32 counter) const { return counter >> shift & 7; }
};

// Stands for the due mask of an envelope at rest: it is wider than any rate's.
constexpr u32 FM_DUE_NEVER = 0xFFFF;

// How many ticks from now the counter is next due.
constexpr u32 fm_ticks_until_due(u32 counter, u32 due_mask) { return (~counter & due_mask) + 1; }
