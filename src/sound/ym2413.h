// The YM2413: nine channels of two operators, the last three of which can turn into five drums.
#pragma once

#include <array>

#include "common/state_stream.h"
#include "common/types.h"
#include "sound/fm_operator.h"

constexpr int YM2413_CHANNELS = 9;

// The channels of the rhythm section, named after their modulator and carrier.
constexpr int YM2413_BASS_DRUM = 6;
constexpr int YM2413_HAT_SNARE = 7;
constexpr int YM2413_TOM_CYMBAL = 8;

enum Ym2413Operator { YM2413_MODULATOR, YM2413_CARRIER, YM2413_OPERATORS };

enum Ym2413EgState : u8 {
    YM2413_EG_OFF,
    YM2413_EG_RELEASE,
    YM2413_EG_SUSTAIN,
    YM2413_EG_DECAY,
    YM2413_EG_ATTACK,
    YM2413_EG_DAMP,  // a key-on first fades out what is left of the last note
};

constexpr s32 YM2413_ENVELOPE_MAX = 255;
constexpr s32 YM2413_OPERATOR_MAX = 2042;

// The rows of envelope steps: thirteen graded ones, and these.
constexpr u8 YM2413_ROW_FASTEST = 13;
constexpr u8 YM2413_ROW_STILL = 14;

// Rates are counted from 16, so that key scaling cannot lift a rate of 0 into motion.
constexpr u32 YM2413_RATE_BASE = 16;
constexpr u32 ym2413_rate_of_field(u32 field) { return field ? YM2413_RATE_BASE + 4 * field : 0; }
constexpr u8 YM2413_RATE_SHIFT_MAX = 13;

constexpr u32 YM2413_TOTAL_LEVEL_MAX = 126;
constexpr u32 YM2413_KEY_LEVEL_MAX = 112;
constexpr u8 YM2413_NO_LEVEL_SCALING = 31;  // as a shift of the key level

enum Ym2413RateKind {
    YM2413_RATE_DAMP,
    YM2413_RATE_ATTACK,
    YM2413_RATE_DECAY,
    YM2413_RATE_RELEASE,
    YM2413_RATE_HELD_RELEASE,
    YM2413_RATE_KINDS,
};

struct Ym2413Slot {
    u32 attack_rate, decay_rate, release_rate;  // before key scaling
    u8 rate_key_shift;
    u8 level_key_shift;
    u8 rate_key_offset;
    u8 multiple;  // in halves
    u32 phase;    // bits 16-25 index the sine
    u32 phase_step;
    u8 feedback_shift;                // 0 for none
    std::array<s32, 2> feedback_out;  // the last two outputs, the older first
    u8 sustained;
    Ym2413EgState eg_state;
    u32 total_level;  // attenuation, as are the three below
    u32 level_sum;    // with key scaling
    s32 envelope;
    s32 sustain_level;
    std::array<FmRate, YM2413_RATE_KINDS> rate_pairs;
    u32 key;  // one bit for the channel's key, one for the drum's
    bool am_enabled;
    u8 vibrato;
    u32 wave_offset;  // FM_SINE_SIZE for the half sine
};

struct Ym2413Channel {
    std::array<Ym2413Slot, YM2413_OPERATORS> slot;
    u32 block_fnumber;
    u32 base_step;
    u32 key_level;
    u8 key_code;
    u8 sustain_on;
};

// The top byte of each LFO's counter is its step.
constexpr int YM2413_LFO_FRACTION_BITS = 24;
constexpr u32 YM2413_LFO_AM_STEP = 0x40000;
constexpr u32 YM2413_LFO_PM_STEP = 0x4000;
constexpr u32 YM2413_LFO_AM_LENGTH = 210;
constexpr u32 YM2413_LFO_AM_PERIOD = YM2413_LFO_AM_LENGTH << YM2413_LFO_FRACTION_BITS;

// What moves on with every sample.
struct Ym2413Counters {
    u32 eg;
    u32 lfo_am;
    u32 lfo_pm;
};

using Ym2413Patch = std::array<u8, 8>;

struct Ym2413State {
    std::array<Ym2413Channel, YM2413_CHANNELS> channels;
    std::array<u8, YM2413_CHANNELS> patch_volume;
    Ym2413Patch user_patch;
    u8 rhythm_reg;
    u8 address_latch;
    Ym2413Counters counters;
    u32 noise_lfsr;
};

inline Ym2413State ym2413_chip;

constexpr u8 YM2413_RHYTHM_ENABLE = 0x20;
constexpr u8 YM2413_RHYTHM_BITS = 0x3F;
inline bool ym2413_rhythm_is_on() { return ym2413_chip.rhythm_reg & YM2413_RHYTHM_ENABLE; }

// What the user's patch is after a reset, fifteen instruments, and the three rhythm channels.
inline constexpr std::array<Ym2413Patch, 19> ym2413_instrument_table = {{
    {0x49, 0x4C, 0x4C, 0x12, 0x00, 0x00, 0x00, 0x00},  // user
    {0x61, 0x61, 0x1E, 0x17, 0xF0, 0x78, 0x00, 0x17},  // violin
    {0x13, 0x41, 0x1E, 0x0D, 0xD7, 0xF7, 0x13, 0x13},  // guitar
    {0x13, 0x01, 0x99, 0x04, 0xF2, 0xF4, 0x11, 0x23},  // piano
    {0x21, 0x61, 0x1B, 0x07, 0xAF, 0x64, 0x40, 0x27},  // flute
    {0x22, 0x21, 0x1E, 0x06, 0xF0, 0x75, 0x08, 0x18},  // clarinet
    {0x31, 0x22, 0x16, 0x05, 0x90, 0x71, 0x00, 0x13},  // oboe
    {0x21, 0x61, 0x1D, 0x07, 0x82, 0x80, 0x10, 0x17},  // trumpet
    {0x23, 0x21, 0x2D, 0x16, 0xC0, 0x70, 0x07, 0x07},  // organ
    {0x61, 0x61, 0x1B, 0x06, 0x64, 0x65, 0x10, 0x17},  // horn
    {0x61, 0x61, 0x0C, 0x18, 0x85, 0xF0, 0x70, 0x07},  // synthesiser
    {0x23, 0x01, 0x07, 0x11, 0xF0, 0xA4, 0x00, 0x22},  // harpsichord
    {0x97, 0xC1, 0x24, 0x07, 0xFF, 0xF8, 0x22, 0x12},  // vibraphone
    {0x61, 0x10, 0x0C, 0x05, 0xF2, 0xF4, 0x40, 0x44},  // synthesiser bass
    {0x01, 0x01, 0x55, 0x03, 0xF3, 0x92, 0xF3, 0xF3},  // acoustic bass
    {0x61, 0x41, 0x89, 0x03, 0xF1, 0xF4, 0xF0, 0x13},  // electric guitar
    {0x01, 0x01, 0x16, 0x00, 0xFD, 0xF8, 0x2F, 0x6D},  // bass drum
    {0x01, 0x01, 0x00, 0x00, 0xD8, 0xD8, 0xF9, 0xF8},  // hi-hat and snare
    {0x05, 0x01, 0x00, 0x00, 0xF8, 0xBA, 0x49, 0x55},  // tom and cymbal
}};

constexpr s32 YM2413_STEP_PER_HALF_FNUMBER = 4096;  // in the highest block

// A block and F-number hold three bits of block above nine of F-number.
constexpr u32 YM2413_BLOCK_BITS = 0x0E00, YM2413_FNUMBER_BITS = 0x01FF;

// The same counted in halves of an F-number.
constexpr u32 YM2413_HALVES_BLOCK = YM2413_BLOCK_BITS << 1;
constexpr u32 YM2413_HALVES_FNUMBER = YM2413_FNUMBER_BITS << 1 | 1;

// Takes the block and F-number with one more bit below them, which only vibrato uses.
constexpr u32 ym2413_base_step(u32 halves) {
    const u32 block = field_of(halves, YM2413_HALVES_BLOCK);
    return (halves & YM2413_HALVES_FNUMBER) * YM2413_STEP_PER_HALF_FNUMBER >> (7 - block);
}

void ym2413_init();
void ym2413_reset_chip();
void ym2413_write_port(u32 port, u8 data);

void ym2413_build_tables();
void ym2413_render(u32 first, u32 count);

void ym2413_save_context(StateWriter& stream);
void ym2413_load_context(StateReader& stream);
