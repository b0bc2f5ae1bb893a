// The chips as plainly as they can be written: every counter and operator moves on every sample.
// Each model's record is laid out as its block of a save state.
#pragma once

#include <array>
#include <cstddef>

#include "common/types.h"

// Declares models of the YM2612, the YM2413 and the PSG that do their work sample by sample or
// edge by edge. The FM tests compare the FM models' bytes with a saved block, so the order, size
// and padding of the members are part of what is tested. An FM model is powered on, written to
// between samples, asked for one sample per CLOCKS_PER_SAMPLE, and told of the end of each batch.
// The PSG model gets times instead and puts its steps into the buffers itself.
struct StepBuffer;

// What a block holds before it is saved into.
constexpr u8 PLAIN_UNWRITTEN = 0xEE;

struct PlainLevels {
    s32 left, right;
};

struct PlainRate {
    u8 shift, select;
};

struct PlainYm2612 {
    struct Slot {
        u32 unused;
        // Padding is spelled out, so that the compiler adds none and each byte has a member that
        // can be given its value.
        u8 key_shift, pad0[3];
        u32 rate[4];  // attack, decay, sustain, release
        u8 key_offset, pad1[3];
        u32 multiple, phase, step;
        u8 state, pad2[3];
        s32 total_level, envelope, sustain_level, env_out;
        PlainRate pair[4];
        u8 ssg, ssg_invert, key, pad3;
        u32 am_mask;
    };
    struct Channel {
        Slot slot[4];
        u8 algorithm, feedback, pad0[2];
        s32 feedback_out[2], unused[5], delay;
        u32 pm_depth;
        u8 am_shift, pad1[3];
        u32 base_step;
        u8 key_code, pad2[3];
        u32 block_fnumber;
    };

    Channel channels[6];
    u8 dac_enable, pad0[3];
    s32 dac_sample;
    u16 address;
    u8 status, pad1;
    u32 mode;
    u8 fnum_latch, pad2[3];
    s32 a_value, a_period, a_count, b_value, b_period, b_count;
    s32 detune[8][32];
    u32 ch3_base_step[3];
    u8 ch3_latch, ch3_key_code[3];
    u32 ch3_block_fnumber[3];
    u8 csm_key, pad3[3];
    s32 pan[6][2];
    u32 eg_counter, eg_timer;
    u8 lfo_counter, pad4[3];
    u32 lfo_timer, lfo_period, lfo_am, lfo_pm;
    struct {
        // The save leaves the second byte of each entry as it was, so the model holds the filler
        // there.
        u8 row, unwritten = PLAIN_UNWRITTEN;
    } detune_record[6][4];

    // The chip runs at a seventh of the master clock and takes 144 of its clocks for a sample: 7 *
    // 144 = 1008.
    static constexpr u32 CLOCKS_PER_SAMPLE = 1008;
    void power_on();
    void reset();
    void write(u32 reg, u8 value);
    PlainLevels sample();
    // Follows a run of at least one sample, with their number.
    void end_batch(s32 samples);
};
// A slot has 76 bytes and a channel 4 * 76 + 56 = 360, so the six channels take up 2160 of these.
static_assert(sizeof(PlainYm2612) == 3384);

struct PlainYm2413 {
    struct Slot {
        u32 rate[3];  // attack, decay, release
        u8 rate_shift, level_shift, key_offset, multiple;
        u32 phase, step;
        u8 feedback_shift, pad0[3];
        s32 feedback_out[2];
        u8 sustained, state, pad1[2];
        s32 total_level, level_sum, envelope, sustain_level;
        PlainRate damp, pair[3], held;
        // The five rates above have 10 bytes. These two make it 12, so that `key` is aligned
        // without hidden padding.
        u16 pad2;
        u32 key, am_mask;
        u8 vibrato, pad3[3];
        u32 wave;
    };
    struct Channel {
        Slot slot[2];
        u32 block_fnumber, base_step, key_level;
        u8 key_code, sustain_on, pad[2];
    };

    Channel channels[9];
    u8 patch_volume[9], pad0[3];
    u32 eg_counter, eg_timer, eg_timer_step, eg_timer_period;
    u8 rhythm, pad1[3];
    u32 am_counter, am_step, pm_counter, pm_step, noise, noise_phase, noise_step;
    std::array<std::array<u8, 8>, 19> patches;
    u32 fnum_steps[1024];
    u8 address, enable, pad2[18];

    // A fifteenth of the master clock, and 72 of those clocks for a sample: 15 * 72 = 1080.
    static constexpr u32 CLOCKS_PER_SAMPLE = 1080;
    void power_on();
    void reset();
    void write(u32 reg, u8 value);
    PlainLevels sample();
    // Does nothing, but lets SideBySide treat both chips alike.
    void end_batch(s32) {}
};
static_assert(sizeof(PlainYm2413) == 5984);

// The PSG steps at each edge of each channel, into its own two buffers.
struct PlainPsg {
    // By channel and then side, with left first. Channel 3 is the noise.
    s32 gain[4][2];
    u32 taps, width;
    // Even registers are the tone periods and, at 6, the noise control. Odd ones are the volumes,
    // where 15 is silent.
    u32 regs[8];
    u32 latched, noise, noise_period;
    // Times within the current frame, which close_frame moves back by a frame's length.
    u32 next_edge[4];
    s32 polarity[4];
    // `last` is what the buffers have been given so far, so a step is the difference from it.
    s32 level[4][2], last[4][2];
    u32 clocks;
    StepBuffer* buffers[2];

    void power_on(StepBuffer* left, StepBuffer* right, bool sixteen_bits);
    void write(u32 time, u8 data);
    void configure(u8 mask, s32 gain_percent, u32 time, int noise_shift);
    void close_frame(u32 clocks_in_frame);
};
// The pointers come after everything else, so the record proper is the 184 bytes before them.
static_assert(offsetof(PlainPsg, buffers) == 184);
