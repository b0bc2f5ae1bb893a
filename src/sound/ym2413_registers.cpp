// The YM2413 as a program sees it.
#include <algorithm>

#include "sound/fm_stream.h"
#include "sound/sound.h"
#include "sound/ym2413.h"

namespace {

// Turns port writes into the settings of the chip's operators, with rates, levels and phase steps
// worked out at the time of the write. An address write latches a register number, and the data
// write that follows goes through ym2413_write_register to a channel, the rhythm section or the
// user's patch. The helpers store the raw field first and then refresh what is derived from it,
// since the refreshing functions read it back from the slot and the channel. The state lives in
// ym2413_chip, where rhythm_reg decides whether the last three channels play instruments or drums.
enum Register : u8 {
    REG_USER_PATCH = 0x00,
    REG_RHYTHM = 0x0E,
    REG_FNUMBER_LOW = 0x10,
    REG_KEY_BLOCK = 0x20,
    REG_PATCH_VOLUME = 0x30,
    REG_END = 0x40,
};

constexpr u32 PORT_ENABLE = 2;

enum PatchByte {
    PATCH_MODULATOR_MODE,
    PATCH_CARRIER_MODE,
    PATCH_MODULATOR_LEVEL,
    PATCH_WAVE_FEEDBACK,
    PATCH_MODULATOR_ATTACK_DECAY,
    PATCH_CARRIER_ATTACK_DECAY,
    PATCH_MODULATOR_SUSTAIN_RELEASE,
    PATCH_CARRIER_SUSTAIN_RELEASE,
};

constexpr u8 MODE_KEY_SCALE_RATE = 0x10;
constexpr u8 MODE_SUSTAINED = 0x20;
constexpr u8 MODE_VIBRATO = 0x40;
constexpr u8 MODE_AM = 0x80;
constexpr u8 LEVEL_TOTAL = 0x3F;
constexpr u8 LEVEL_KEY_SCALE = 0xC0;  // the carrier has these bits in the next byte
constexpr u8 WAVE_FEEDBACK = 0x07;
constexpr u8 WAVE_MODULATOR_HALF = 0x08;
constexpr u8 WAVE_CARRIER_HALF = 0x10;
constexpr u8 KEY_BLOCK_KEY = 0x10;
constexpr u8 KEY_BLOCK_SUSTAIN = 0x20;

constexpr u32 KEY_CHANNEL = 1;
constexpr u32 KEY_DRUM = 2;

constexpr int FIRST_RHYTHM_PATCH = 16;

// The bit of the rhythm register that keys each operator of the last three channels.
constexpr std::array<std::array<u8, YM2413_OPERATORS>, 3> drum_keys = {
    {{0x10, 0x10}, {0x01, 0x08}, {0x04, 0x02}}};

constexpr std::array<u8, 16> ym2413_multiple_table = {1,  2,  4,  6,  8,  10, 12, 14,
                                                      16, 18, 20, 20, 24, 24, 30, 30};

// Higher notes are attenuated more: this much in the highest block, and 16 less in each below.
u32 key_level(u32 block_fnumber) {
    constexpr std::array<int, 16> in_highest_block = {0,  48,  64,  74,  80,  86,  90,  94,
                                                      96, 100, 102, 104, 106, 108, 110, 112};
    constexpr u32 FNUMBER_TOP_BITS = 0x01E0;
    // Block 5 with top bits of 8 gives 96 - 16 * 2 = 64, while block 0 with the same bits gives 96
    // - 112, which the max turns into 0.
    const int blocks_down = 7 - static_cast<int>(field_of(block_fnumber, YM2413_BLOCK_BITS));
    return std::max(in_highest_block[field_of(block_fnumber, FNUMBER_TOP_BITS)] - 16 * blocks_down,
                    0);
}

constexpr u32 RATE_FASTEST_ATTACK = YM2413_RATE_BASE + 62;

// Every four rates double the speed: first by moving more often, then by moving further.
FmRate rate_pair(u32 index) {
    // A field of 0 counts as 0 and the largest key offset is 15, so their sum stays below 16 and
    // gets the still row.
    if (index < YM2413_RATE_BASE) return {0, YM2413_ROW_STILL};
    const u32 rate = index - YM2413_RATE_BASE;
    // Field 5 with an offset of 3 comes in as 36 + 3 = 39, so rate is 23: shift 13 - 5 = 8, row 3.
    if (rate < 52) {
        return {static_cast<u8>(YM2413_RATE_SHIFT_MAX - rate / 4), static_cast<u8>(rate % 4)};
    }
    // From 52 on the shift stays 0 and the rows climb from 4 to 12. Key scaling can carry the rate
    // up to 75, so those from 60 on share row 12.
    return {0, static_cast<u8>(std::min(rate - 48, 12u))};
}

void update_attack_decay(Ym2413Slot& slot) {
    const u32 attack = slot.attack_rate + slot.rate_key_offset;
    slot.rate_pairs[YM2413_RATE_ATTACK] =
        attack < RATE_FASTEST_ATTACK ? rate_pair(attack) : FmRate{0, YM2413_ROW_FASTEST};
    slot.rate_pairs[YM2413_RATE_DECAY] = rate_pair(slot.decay_rate + slot.rate_key_offset);
}

void update_release(Ym2413Slot& slot) {
    slot.rate_pairs[YM2413_RATE_RELEASE] = rate_pair(slot.release_rate + slot.rate_key_offset);
}

void ym2413_update_slot_rates(const Ym2413Channel& channel, Ym2413Slot& slot) {
    slot.phase_step = slot.multiple * channel.base_step;

    const u8 offset = channel.key_code >> slot.rate_key_shift;
    // Attack, decay and release have setters of their own that refresh them, so an unchanged
    // offset needs no work here. The new offset is stored first because both functions read it.
    if (offset != slot.rate_key_offset) {
        slot.rate_key_offset = offset;
        update_attack_decay(slot);
        update_release(slot);
    }
    slot.rate_pairs[YM2413_RATE_HELD_RELEASE] =
        rate_pair(ym2413_rate_of_field(channel.sustain_on ? 5 : 7) + offset);
    slot.rate_pairs[YM2413_RATE_DAMP] = rate_pair(ym2413_rate_of_field(13) + offset);
}

void update_level_sum(const Ym2413Channel& channel, Ym2413Slot& slot) {
    // A key level of 96 adds 96, 48 or 24 at shifts of 0, 1 and 2, and nothing at 31, as the level
    // is 112 at most.
    slot.level_sum = slot.total_level + (channel.key_level >> slot.level_key_shift);
}

void set_volume(Ym2413Channel& channel, Ym2413Operator op, u32 nibble) {
    channel.slot[op].total_level = 8 * nibble;
    update_level_sum(channel, channel.slot[op]);
}

void set_level_key_scaling(const Ym2413Channel& channel, Ym2413Slot& slot, u8 value) {
    const int field = field_of(value, LEVEL_KEY_SCALE);
    slot.level_key_shift = field ? 3 - field : YM2413_NO_LEVEL_SCALING;
    update_level_sum(channel, slot);
}

void ym2413_set_multiple(const Ym2413Channel& channel, Ym2413Slot& slot, u8 value) {
    slot.multiple = ym2413_multiple_table[low_nibble(value)];
    slot.rate_key_shift = value & MODE_KEY_SCALE_RATE ? 0 : 2;
    slot.sustained = value & MODE_SUSTAINED;
    slot.vibrato = value & MODE_VIBRATO;
    slot.am_enabled = value & MODE_AM;
    ym2413_update_slot_rates(channel, slot);
}

void ym2413_set_modulator_level(Ym2413Channel& channel, u8 value) {
    Ym2413Slot& modulator = channel.slot[YM2413_MODULATOR];
    modulator.total_level = 2 * (value & LEVEL_TOTAL);
    set_level_key_scaling(channel, modulator, value);
}

void ym2413_set_wave_feedback(Ym2413Channel& channel, u8 value) {
    auto& [modulator, carrier] = channel.slot;
    modulator.wave_offset = value & WAVE_MODULATOR_HALF ? FM_SINE_SIZE : 0;
    const u8 feedback = value & WAVE_FEEDBACK;
    modulator.feedback_shift = feedback ? feedback + 8 : 0;
    carrier.wave_offset = value & WAVE_CARRIER_HALF ? FM_SINE_SIZE : 0;
    // The carrier's total level is not in the patch; it comes from the volume register, so loading
    // an instrument keeps the volume.
    set_level_key_scaling(channel, carrier, value);
}

void ym2413_set_attack_decay(Ym2413Slot& slot, u8 value) {
    slot.attack_rate = ym2413_rate_of_field(high_nibble(value));
    slot.decay_rate = ym2413_rate_of_field(low_nibble(value));
    update_attack_decay(slot);
}

void ym2413_set_sustain_release(Ym2413Slot& slot, u8 value) {
    slot.sustain_level = 8 * high_nibble(value);
    slot.release_rate = ym2413_rate_of_field(low_nibble(value));
    update_release(slot);
}

void apply_patch_byte(Ym2413Channel& channel, u32 index, u8 value) {
    // Even bytes belong to the modulator and odd ones to the carrier, except for bytes 2 and 3,
    // whose setters pick the operator themselves.
    Ym2413Slot& slot = channel.slot[index & 1];
    switch (index) {
        case PATCH_MODULATOR_MODE:
        case PATCH_CARRIER_MODE: ym2413_set_multiple(channel, slot, value); break;
        case PATCH_MODULATOR_LEVEL: ym2413_set_modulator_level(channel, value); break;
        case PATCH_WAVE_FEEDBACK: ym2413_set_wave_feedback(channel, value); break;
        case PATCH_MODULATOR_ATTACK_DECAY:
        case PATCH_CARRIER_ATTACK_DECAY: ym2413_set_attack_decay(slot, value); break;
        case PATCH_MODULATOR_SUSTAIN_RELEASE:
        case PATCH_CARRIER_SUSTAIN_RELEASE: ym2413_set_sustain_release(slot, value); break;
    }
}

void ym2413_apply_patch(int channel, int number) {
    // Row 0 of the table only holds the reset contents; instrument 0 is read from user_patch,
    // which the program can rewrite.
    const Ym2413Patch& patch = number ? ym2413_instrument_table[number] : ym2413_chip.user_patch;
    for (u32 i = 0; i < patch.size(); ++i) {
        apply_patch_byte(ym2413_chip.channels[channel], i, patch[i]);
    }
}

int instrument_of(int channel) { return high_nibble(ym2413_chip.patch_volume[channel]); }

bool is_drum(int channel) { return channel >= YM2413_BASS_DRUM && ym2413_rhythm_is_on(); }

void ym2413_refresh_user_patch(u32 index) {
    for (int channel = 0; channel < YM2413_CHANNELS; ++channel) {
        if (is_drum(channel) || instrument_of(channel) != 0) continue;
        apply_patch_byte(ym2413_chip.channels[channel], index, ym2413_chip.user_patch[index]);
    }
}

// An operator sounds while either its channel's key or its drum's is down.
void set_key(Ym2413Slot& slot, u32 key, bool down) {
    const u32 before = slot.key;
    slot.key = down ? before | key : before & ~key;
    // Only the first of the two keys starts a note: pressing the drum's while the channel's is
    // down leaves the envelope where it is.
    if (slot.key && !before) slot.eg_state = YM2413_EG_DAMP;
    // The order of the states makes the smaller one right: OFF stays OFF, and anything above
    // RELEASE drops to it.
    if (!slot.key && before) slot.eg_state = std::min(slot.eg_state, YM2413_EG_RELEASE);
}

void write_rhythm(u8 value) {
    const bool on = value & YM2413_RHYTHM_ENABLE;
    for (int index = YM2413_BASS_DRUM; index < YM2413_CHANNELS; ++index) {
        Ym2413Channel& channel = ym2413_chip.channels[index];
        const int drum = index - YM2413_BASS_DRUM;
        // rhythm_reg still holds the old value here and must keep it until the loop ends, so that
        // patches are loaded only when the mode changes, not when drums are struck.
        if (on != ym2413_rhythm_is_on()) {
            ym2413_apply_patch(index, on ? FIRST_RHYTHM_PATCH + drum : instrument_of(index));
            // The patch has just overwritten the modulator's level; in these two channels that
            // operator is a drum of its own, with its volume in the instrument nibble.
            if (on && index != YM2413_BASS_DRUM) {
                set_volume(channel, YM2413_MODULATOR, instrument_of(index));
            }
        }
        for (const Ym2413Operator op : {YM2413_MODULATOR, YM2413_CARRIER}) {
            // With rhythm off the drum keys are let go whatever the low bits say. A value of 0x28
            // keys only the carrier of channel 7.
            set_key(channel.slot[op], KEY_DRUM, on && value & drum_keys[drum][op]);
        }
    }
    ym2413_chip.rhythm_reg = value & YM2413_RHYTHM_BITS;
}

void set_frequency(Ym2413Channel& channel, u32 block_fnumber) {
    if (block_fnumber == channel.block_fnumber) return;
    channel.block_fnumber = block_fnumber;
    // With 0x0B20, which is block 5 and F-number 288, key_code is 11, key_level 100 - 32 = 68 and
    // base_step 576 * 4096 >> 2 = 589824.
    channel.key_code = block_fnumber >> 8;
    channel.key_level = key_level(block_fnumber);
    channel.base_step = ym2413_base_step(2 * block_fnumber);
    for (Ym2413Slot& slot : channel.slot) {
        update_level_sum(channel, slot);
        ym2413_update_slot_rates(channel, slot);
    }
}

void write_key_block(Ym2413Channel& channel, u8 value) {
    for (Ym2413Slot& slot : channel.slot) set_key(slot, KEY_CHANNEL, value & KEY_BLOCK_KEY);
    channel.sustain_on = value & KEY_BLOCK_SUSTAIN;
    set_frequency(channel, make_word(low_nibble(value), channel.block_fnumber));
}

// For the hi-hat and the tom, the instrument's place holds their volume.
void write_patch_volume(int index, u8 value) {
    Ym2413Channel& channel = ym2413_chip.channels[index];
    set_volume(channel, YM2413_CARRIER, low_nibble(value));
    if (is_drum(index)) {
        if (index != YM2413_BASS_DRUM) set_volume(channel, YM2413_MODULATOR, high_nibble(value));
    } else if (high_nibble(value) != instrument_of(index)) {
        // Reached only when the instrument changes, so a write that alters just the volume does
        // not reload the patch.
        ym2413_chip.patch_volume[index] = value;
        ym2413_apply_patch(index, high_nibble(value));
    }
}

// In each row of sixteen registers, the last seven mirror the first.
void ym2413_write_register(u8 reg, u8 value) {
    const int index = low_nibble(reg) % YM2413_CHANNELS;
    Ym2413Channel& channel = ym2413_chip.channels[index];
    switch (reg & 0xF0) {
        case REG_USER_PATCH:
            if (reg == REG_RHYTHM) write_rhythm(value);
            if (reg < ym2413_chip.user_patch.size()) {
                ym2413_chip.user_patch[reg] = value;
                ym2413_refresh_user_patch(reg);
            }
            break;
        case REG_FNUMBER_LOW:
            set_frequency(channel, make_word(high_byte(channel.block_fnumber), value));
            break;
        case REG_KEY_BLOCK: write_key_block(channel, value); break;
        case REG_PATCH_VOLUME: write_patch_volume(index, value); break;
    }
}

}  // namespace

void ym2413_init() {
    ym2413_build_tables();
    ym2413_chip = {};
    ym2413_enable_latch = 0;
}

// The LFOs, the rhythm register and both latches are not reset.
void ym2413_reset_chip() {
    ym2413_chip.counters.eg = 0;
    ym2413_chip.noise_lfsr = 1;
    // In place before the loop, since a channel that the loop moves to instrument 0 loads its
    // slots from it.
    ym2413_chip.user_patch = ym2413_instrument_table[0];
    // Going through the register writes also lets go of the channel keys. A u8 will do as the
    // counter because it stops at 0x0F and never has to pass 0.
    for (u8 reg = REG_END - 1; reg >= REG_FNUMBER_LOW; --reg) ym2413_write_register(reg, 0);

    for (Ym2413Channel& channel : ym2413_chip.channels) {
        for (Ym2413Slot& slot : channel.slot) {
            slot.eg_state = YM2413_EG_OFF;
            slot.envelope = YM2413_ENVELOPE_MAX;
            slot.wave_offset = 0;
        }
    }
}

void ym2413_write_port(u32 port, u8 data) {
    // Tested first, so with this bit set the port's data bit does not matter. The address latch
    // outlives a data write, and further data goes to the same register.
    if (port & PORT_ENABLE) {
        ym2413_enable_latch = data & 1;
    } else if (port & FM_PORT_DATA) {
        ym2413_write_register(ym2413_chip.address_latch, data);
    } else {
        ym2413_chip.address_latch = data;
    }
}
