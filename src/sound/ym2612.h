// The YM2612: six channels of four operators, an LFO, two timers and a DAC.
//
// A batch of samples runs only the timers and the DAC, which is all that a program can observe.
// Each channel's synthesis waits until a write concerns it or the frame ends, so that the hundreds
// of DAC writes and status reads in a frame leave it long runs to work on.
#pragma once

#include <array>

#include "common/state_stream.h"
#include "common/types.h"

constexpr int YM2612_CHANNELS = 6;
constexpr int YM2612_SPECIAL_CHANNEL = 2;
constexpr int YM2612_DAC_CHANNEL = 5;

// A channel's operators, in the order of their registers.
enum Ym2612Operator { YM2612_OP1, YM2612_OP3, YM2612_OP2, YM2612_OP4, YM2612_OPERATORS };

enum Ym2612EgState : u8 {
    YM2612_EG_OFF,
    YM2612_EG_RELEASE,
    YM2612_EG_SUSTAIN,
    YM2612_EG_DECAY,
    YM2612_EG_ATTACK,
    YM2612_EG_STATES,
};

constexpr s32 YM2612_ENVELOPE_MAX = 1023;
constexpr s32 YM2612_OPERATOR_MAX = 8168;
constexpr s32 YM2612_CHANNEL_MAX = 8192;

enum Ym2612SsgMode : u8 {
    YM2612_SSG_HOLD = 0x01,
    YM2612_SSG_ALTERNATE = 0x02,
    YM2612_SSG_INVERT = 0x04,
    YM2612_SSG_ENABLE = 0x08,
};

enum Ym2612TimerMode : u8 {
    YM2612_TIMER_A_RUNS = 0x01,
    YM2612_TIMER_B_RUNS = 0x02,
    YM2612_TIMER_A_FLAGS = 0x04,
    YM2612_TIMER_B_FLAGS = 0x08,
    YM2612_TIMER_A_CLEAR = 0x10,
    YM2612_TIMER_B_CLEAR = 0x20,
    YM2612_CH3_MODE = 0xC0,  // any but 0 gives channel 3 a frequency for each operator
    YM2612_CH3_CSM = 0x80,   // timer A also keys the channel
};

constexpr u8 YM2612_DAC_ENABLE = 0x80;
constexpr u8 YM2612_FNUMBER_HIGH_BITS = 0x3F;  // the block, and the top of the F-number

enum Ym2612Status : u8 { YM2612_STATUS_TIMER_A = 0x01, YM2612_STATUS_TIMER_B = 0x02 };

struct Ym2612Slot {
    u32 phase;  // bits 10-19 index the sine
    u32 phase_step;
    u32 multiple;  // in halves
    u8 detune;

    Ym2612EgState eg_state;
    u8 rate_key_shift;
    u8 rate_key_offset;
    std::array<u32, YM2612_EG_STATES> rates;  // of each state, before key scaling
    s32 envelope;                             // attenuation, as are the three below
    s32 sustain_level;
    s32 total_level;
    s32 env_out;

    u8 ssg_mode;
    u8 ssg_invert;  // YM2612_SSG_INVERT while alternation has turned the envelope over
    bool key;
    bool am_enabled;
};

struct Ym2612Frequency {
    u32 base_step;
    u32 block_fnumber;
    u8 key_code;
};

struct Ym2612Channel {
    std::array<Ym2612Slot, YM2612_OPERATORS> slots;
    u8 algorithm;
    u8 feedback;
    u8 am_shift;
    std::array<s32, 2> feedback_out;  // operator 1's last two outputs, the older first
    s32 delay_value;
    u32 pm_depth;  // in steps of YM2612_PM_DEPTH_UNIT
    Ym2612Frequency frequency;
    bool left, right;
};

constexpr u32 YM2612_PM_DEPTH_UNIT = 32;
constexpr u8 YM2612_AM_SHIFT_NONE = 8;

struct Ym2612EgClock {
    static constexpr u32 SAMPLES_PER_TICK = 3;
    u32 counter;
    u32 timer;
};

struct Ym2612Lfo {
    static constexpr u32 STEPS = 128;
    static constexpr u32 STEPS_PER_PM_STEP = 4;
    u32 counter;
    u32 timer;
    u32 period;  // samples a step; 0 while off

    // A triangle that starts at its deepest, where it stays while the LFO is off.
    u32 am() const {
        return 2 * (counter < STEPS / 2 ? STEPS / 2 - 1 - counter : counter - STEPS / 2);
    }
    u32 pm() const { return counter / STEPS_PER_PM_STEP; }
};

struct Ym2612State {
    std::array<Ym2612Channel, YM2612_CHANNELS> fm_channels;
    std::array<Ym2612Frequency, 3> ch3_frequencies;
    u8 fnum_latch, ch3_fnum_latch;
    u16 address_latch;

    u8 dac_enable;
    s32 dac_sample;

    u8 status;
    u8 timer_mode;
    u8 csm_key;  // 1 for the sample after timer A has keyed channel 3
    u32 timer_a_value, timer_b_value;
    s32 timer_a_count, timer_b_count;

    // These two stand where `ym2612_catch_up_all` last left them.
    Ym2612EgClock eg_clock;
    Ym2612Lfo lfo;
};

inline Ym2612State ym2612_chip;
inline s32 ym2612_quant_mask = -1;

// A timer counts up from its value until it overflows. Periods are in samples.
constexpr s32 YM2612_TIMER_A_RANGE = 1024;
constexpr s32 YM2612_TIMER_B_RANGE = 256;
constexpr s32 YM2612_TIMER_B_PRESCALE = 16;

inline s32 ym2612_timer_a_period() { return YM2612_TIMER_A_RANGE - ym2612_chip.timer_a_value; }
inline s32 ym2612_timer_b_period() {
    return (YM2612_TIMER_B_RANGE - ym2612_chip.timer_b_value) * YM2612_TIMER_B_PRESCALE;
}

// In a channel's first slot, has its steps and key scaling worked out before its next sample.
constexpr u32 YM2612_STEP_STALE = 0xFFFFFFFF;

inline void ym2612_mark_channel(Ym2612Channel& channel) {
    channel.slots[YM2612_OP1].phase_step = YM2612_STEP_STALE;
}

void ym2612_init();
void ym2612_reset_chip();
void ym2612_write_port(u32 port, u8 data);
void ym2612_save_context(StateWriter& stream);
void ym2612_load_context(StateReader& stream);

// Timers.
void ym2612_render(u32 first, u32 count);
void ym2612_write_timer_control(u8 value);
void ym2612_sanitize_timers();

// Synthesis. Whatever a channel's sound depends on may change only once it has caught up.
void ym2612_init_synthesis();
void ym2612_add_samples(u32 first, u32 count);
Ym2612Channel& ym2612_catch_up(int channel);
void ym2612_catch_up_all();
void ym2612_finish_frame();
