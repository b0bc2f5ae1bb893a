// The YM2612's operators. They are given each channel as a list of stretches, over which its levels
// and pitches hold still, and then compute all the channels together.
#pragma once

#include <array>
#include <span>

#include "sound/fm_stream.h"
#include "sound/ym2612.h"

using Ym2612PerOperator = std::array<u32, YM2612_OPERATORS>;

// Four carriers at full level just fit. Each row has room for a vector past the frame's samples.
constexpr u32 YM2612_OUT_SPARE = 8;
inline std::array<std::array<s16, FM_MAX_SAMPLES + YM2612_OUT_SPARE>, YM2612_CHANNELS>
    ym2612_channel_out;

// Builds the tables, and drops any stretches that wait.
void ym2612_init_operators();

// Notes how the channel sounds for its next samples, and moves its phases past them.
void ym2612_add_stretch(int index, const Ym2612PerOperator& steps, u32 am, u32 samples);

// Computes these entries of `ym2612_channel_out`, which the stretches of each channel must fill
// exactly. A channel without stretches is left alone.
void ym2612_run_operators(u32 first, u32 count);
