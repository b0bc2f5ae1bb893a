// The YM2612 as a program sees it.
#include "common/config.h"
#include "sound/fm_stream.h"
#include "sound/sound.h"
#include "sound/ym2612.h"
#include "sound/ym2612_envelope.h"
#include "sound/ym2612_pitch.h"

namespace {

// Bits 0-1 of a register number choose the channel, and from 0x30 to 0x9F bits 2-3 the operator.
enum Register : u16 {
    REG_LFO = 0x22,
    REG_TIMER_A_HIGH = 0x24,
    REG_TIMER_A_LOW = 0x25,
    REG_TIMER_B = 0x26,
    REG_TIMER_CONTROL = 0x27,
    REG_KEYS = 0x28,
    REG_DAC_SAMPLE = 0x2A,
    REG_DAC_ENABLE = 0x2B,
    REG_DETUNE_MULTIPLE = 0x30,
    REG_TOTAL_LEVEL = 0x40,
    REG_ATTACK_RATE = 0x50,
    REG_DECAY_RATE = 0x60,
    REG_SUSTAIN_RATE = 0x70,
    REG_SUSTAIN_RELEASE = 0x80,
    REG_SSG_MODE = 0x90,
    REG_FNUMBER_LOW = 0xA0,
    REG_FNUMBER_HIGH = 0xA4,
    REG_CH3_FNUMBER_LOW = 0xA8,
    REG_CH3_FNUMBER_HIGH = 0xAC,
    REG_FEEDBACK_ALGORITHM = 0xB0,
    REG_PAN_LFO_DEPTH = 0xB4,
    REG_BANK_1 = 0x100,
};

// This bit of the port number is moved into bit 8 of the address latch, so a register keeps its
// bank however the data later arrives.
constexpr u32 PORT_BANK_1 = 2;
constexpr u32 CHANNELS_PER_BANK = 3;

constexpr u8 LFO_FREQUENCY = 0x07;
constexpr u8 LFO_ENABLE = 0x08;
constexpr u8 KEYS_BANK_1 = 0x04;
constexpr u8 KEYS_OPERATOR_1 = 0x10;
constexpr u8 DETUNE_BITS = 0x70;
constexpr u8 TOTAL_LEVEL_BITS = 0x7F;
constexpr u8 RATE_BITS = 0x1F;
constexpr u8 ATTACK_KEY_SCALE = 0xC0;
constexpr u8 DECAY_AM_ENABLE = 0x80;
constexpr u8 ALGORITHM_BITS = 0x07;
constexpr u8 FEEDBACK_BITS = 0x38;
constexpr u8 PAN_PM_DEPTH = 0x07;
constexpr u8 PAN_AM_DEPTH = 0x30;
constexpr u8 PAN_LEFT = 0x80;
constexpr u8 PAN_RIGHT = 0x40;

constexpr int OUTPUT_BITS = 14;

// Samples per step of the LFO, by the three frequency bits. The longest, 108, is also the limit
// that a loaded state is held to, so change both together.
constexpr std::array<u8, 8> ym2612_lfo_periods = {108, 77, 71, 67, 62, 44, 8, 5};
// How far the LFO's tremolo level is shifted right, by depth: 3 leaves an eighth of it, 1 a half
// and 0 the whole.
constexpr std::array<u8, 4> ym2612_am_shifts = {YM2612_AM_SHIFT_NONE, 3, 1, 0};
// Steps of 32, except that the last field value jumps from 448 to 992 rather than to 480.
constexpr std::array<s32, 16> ym2612_sl_table = {0,   32,  64,  96,  128, 160, 192, 224,
                                                 256, 288, 320, 352, 384, 416, 448, 992};

// A field of 0 stays 0 and does not become the lowest rate. Otherwise each step of the field is
// worth two: 1 gives the base plus 2, and 31 the base plus 62.
constexpr u32 rate_of_field(u8 value) {
    const u32 field = value & RATE_BITS;
    return field ? YM2612_RATE_BASE + 2 * field : 0;
}

// The samples up to now must be computed with the old period, hence the catch-up first. Turning
// the LFO off also clears its counter and timer, and leaves the period 0, which the synthesis
// takes as standing still. A new period keeps the timer, which may then lie beyond it.
void write_lfo(u8 value) {
    ym2612_catch_up_all();
    if (value & LFO_ENABLE) {
        ym2612_chip.lfo.period = ym2612_lfo_periods[value & LFO_FREQUENCY];
    } else {
        ym2612_chip.lfo = {};
    }
}

// Two bits name a channel of a bank, or with their fourth value none.
constexpr u32 channel_field(u32 bits) { return bits & 3; }

// Callers must have turned away a channel field of 3 first: it would give the first channel of the
// next bank, or an index past the last. The channel returned has been rendered up to now, so it
// may be changed at once.
Ym2612Channel& catch_up_channel(u32 bits, bool bank_1) {
    return ym2612_catch_up(channel_field(bits) + (bank_1 ? CHANNELS_PER_BANK : 0));
}

// 0xF5, for example, has channel field 1 and the bank bit, so it names channel 4 and presses all
// four operators. Only a change of key has an effect: pressing a held key does not start its
// envelope again.
void write_keys(u8 value) {
    if (channel_field(value) == CHANNELS_PER_BANK) return;
    Ym2612Channel& channel = catch_up_channel(value, value & KEYS_BANK_1);

    u32 bit = KEYS_OPERATOR_1;
    // Bits 4 to 7 stand for operators 1 to 4 by name, so the slots are reached through the enum
    // and not by counting.
    for (const Ym2612Operator op : {YM2612_OP1, YM2612_OP2, YM2612_OP3, YM2612_OP4}) {
        Ym2612Slot& slot = channel.slots[op];
        if ((value & bit) && !slot.key) ym2612_key_on(slot);
        if (!(value & bit) && slot.key) ym2612_key_off(slot);
        bit <<= 1;
    }
}

// Both stay out of line, so that the writes most often made, of an address and of the DAC's
// sample, save no registers.
[[gnu::noinline]] void ym2612_write_mode_register(u32 reg, u8 value) {
    Ym2612State& chip = ym2612_chip;
    switch (reg) {
        case REG_LFO: write_lfo(value); break;
        // The timer's value has ten bits: this register replaces the upper eight and keeps the
        // lower two, and the next one does the reverse. 0xFF and 3 together make 1023.
        case REG_TIMER_A_HIGH: chip.timer_a_value = (chip.timer_a_value & 3) | value << 2; break;
        case REG_TIMER_A_LOW: chip.timer_a_value = (chip.timer_a_value & ~3) | (value & 3); break;
        case REG_TIMER_B: chip.timer_b_value = value; break;
        case REG_TIMER_CONTROL: ym2612_write_timer_control(value); break;
        case REG_KEYS: write_keys(value); break;
        // The byte is unsigned with its middle at 0x80, and is widened from 8 to 14 bits: 0x80
        // gives 0, 0xFF gives 127 * 64 = 8128, and 0 gives -8192. No catch-up is needed, as the
        // level is stored into the output when samples are added, so a write touches only later
        // ones.
        case REG_DAC_SAMPLE: chip.dac_sample = (value - 0x80) << (OUTPUT_BITS - 8); break;
        case REG_DAC_ENABLE:
            // The flag decides whether the DAC's channel oscillates, so the waiting samples are
            // finished under the old setting. Writing the same value again costs no catch-up.
            if (chip.dac_enable != (value & YM2612_DAC_ENABLE)) ym2612_catch_up_all();
            chip.dac_enable = value & YM2612_DAC_ENABLE;
            break;
    }
}

void ym2612_write_attack_rate(Ym2612Slot& slot, u8 value, Ym2612Channel& channel) {
    slot.rates[YM2612_EG_ATTACK] = rate_of_field(value);
    // The field runs against the shift: 0 gives 3, the weakest scaling, and 3 gives 0. A key code
    // of 31 is thus cut to 3 or used whole. The offset made from it changes only if the shift
    // does, so only then is the channel marked.
    const u8 key_shift = 3 - field_of(value, ATTACK_KEY_SCALE);
    if (slot.rate_key_shift != key_shift) ym2612_mark_channel(channel);
    slot.rate_key_shift = key_shift;
}

// The release rate has four bits, which stand for the upper four of five, with the lowest set.
void ym2612_write_sustain_release(Ym2612Slot& slot, u8 value) {
    slot.sustain_level = ym2612_sl_table[high_nibble(value)];
    // A lower sustain level can be one that the decay has already passed, so the state moves on
    // here at once.
    if (slot.eg_state == YM2612_EG_DECAY && slot.envelope >= slot.sustain_level) {
        slot.eg_state = YM2612_EG_SUSTAIN;
    }
    // For a low nibble of 15 this makes a field of 31, and for 0 a field of 1, so the release rate
    // is never 0. The sustain bits pushed up by the shift are masked off in `rate_of_field`.
    slot.rates[YM2612_EG_RELEASE] = rate_of_field(value << 1 | 1);
}

void write_operator_register(Ym2612Channel& channel, u32 reg, u8 value) {
    Ym2612Slot& slot = channel.slots[reg >> 2 & 3];
    switch (reg & 0xF0) {
        case REG_DETUNE_MULTIPLE:
            // The multiple is counted in halves, since 0 stands for one half: 0 gives 1, 1 gives 2
            // and 15 gives 30. `ym2612_phase_step` divides by 2 again.
            slot.multiple = std::max(2 * low_nibble(value), 1);
            slot.detune = field_of(value, DETUNE_BITS);
            ym2612_mark_channel(channel);
            break;
        case REG_TOTAL_LEVEL:
            slot.total_level = (value & TOTAL_LEVEL_BITS) << 3;
            ym2612_refresh_env_out(slot);
            break;
        case REG_ATTACK_RATE: ym2612_write_attack_rate(slot, value, channel); break;
        case REG_DECAY_RATE:
            slot.rates[YM2612_EG_DECAY] = rate_of_field(value);
            slot.am_enabled = value & DECAY_AM_ENABLE;
            break;
        case REG_SUSTAIN_RATE: slot.rates[YM2612_EG_SUSTAIN] = rate_of_field(value); break;
        case REG_SUSTAIN_RELEASE: ym2612_write_sustain_release(slot, value); break;
        case REG_SSG_MODE:
            slot.ssg_mode = low_nibble(value);
            ym2612_refresh_env_out(slot);
            break;
    }
}

// The caller has already rendered this channel up to now, so the new depths cannot reach back into
// the catch-up below, which finds nothing left to render for it. The sides are different: they are
// applied in the mix, so everything waiting must be mixed before they change.
void write_pan_and_lfo_depth(Ym2612Channel& channel, u8 value) {
    channel.pm_depth = (value & PAN_PM_DEPTH) * YM2612_PM_DEPTH_UNIT;
    channel.am_shift = ym2612_am_shifts[field_of(value, PAN_AM_DEPTH)];

    const bool left = value & PAN_LEFT;
    const bool right = value & PAN_RIGHT;
    if (left != channel.left || right != channel.right) ym2612_catch_up_all();
    channel.left = left;
    channel.right = right;
}

// The upper byte of a frequency waits in a latch, shared by all channels, for the lower one.
void write_channel_register(Ym2612Channel& channel, u32 reg, u8 value) {
    Ym2612State& chip = ym2612_chip;
    switch (reg & 0xFC) {
        case REG_FNUMBER_LOW:
            // Only the lower byte puts a frequency into effect. With 0x22 latched, a write of 0x69
            // makes 0x2269, which is block 4 and F-number 617.
            channel.frequency = ym2612_frequency(make_word(chip.fnum_latch, value));
            ym2612_mark_channel(channel);
            break;
        case REG_FNUMBER_HIGH: chip.fnum_latch = value & YM2612_FNUMBER_HIGH_BITS; break;
        case REG_CH3_FNUMBER_LOW:
            if (reg & REG_BANK_1) break;
            // Here the low bits of the register choose one of three frequencies and not a channel,
            // so the channel that the caller caught up may be another one. The special channel has
            // to be caught up before its frequency is replaced.
            ym2612_mark_channel(ym2612_catch_up(YM2612_SPECIAL_CHANNEL));
            chip.ch3_frequencies[channel_field(reg)] =
                ym2612_frequency(make_word(chip.ch3_fnum_latch, value));
            break;
        case REG_CH3_FNUMBER_HIGH:
            if (!(reg & REG_BANK_1)) chip.ch3_fnum_latch = value & YM2612_FNUMBER_HIGH_BITS;
            break;
        case REG_FEEDBACK_ALGORITHM:
            channel.algorithm = value & ALGORITHM_BITS;
            channel.feedback = field_of(value, FEEDBACK_BITS);
            break;
        case REG_PAN_LFO_DEPTH: write_pan_and_lfo_depth(channel, value); break;
    }
}

// Registers whose low two bits are 3 belong to no channel and are dropped. The others bring just
// their own channel up to date, leaving the rest and the mix for later. The comparison uses the
// low byte, so both banks divide at the same place.
[[gnu::noinline]] void ym2612_write_register(u32 reg, u8 value) {
    if (channel_field(reg) == CHANNELS_PER_BANK) return;
    Ym2612Channel& channel = catch_up_channel(reg, reg & REG_BANK_1);
    if (low_byte(reg) < REG_FNUMBER_LOW) {
        write_operator_register(channel, reg, value);
    } else {
        write_channel_register(channel, reg, value);
    }
}

// Every register is as if 0 had been written to it, except that both sides are on.
void ym2612_reset_channels() {
    for (Ym2612Channel& channel : ym2612_chip.fm_channels) {
        channel = {};
        channel.am_shift = YM2612_AM_SHIFT_NONE;
        channel.left = channel.right = true;
        for (Ym2612Slot& slot : channel.slots) {
            // This makes the next render work out the phase steps and key scaling from the
            // frequency and the fields set below.
            slot.phase_step = YM2612_STEP_STALE;
            slot.multiple = 1;
            slot.rate_key_shift = 3;
            ym2612_write_sustain_release(slot, 0);
            ym2612_end_release(slot);
            ym2612_refresh_env_out(slot);
        }
    }
}

}  // namespace

void ym2612_init() {
    // The order matters: `ym2612_init_synthesis` clears the frame's positions, so that the
    // catch-up in `ym2612_set_dac_bits` finds nothing to render from a chip that is not yet reset.
    ym2612_chip = {};
    ym2612_init_synthesis();
    ym2612_set_dac_bits(sys_config.dac_bits);
}

void ym2612_reset_chip() {
    // A reset may come in the middle of a frame. What was played before it is finished with the
    // old state, and the position within the frame carries on.
    ym2612_catch_up_all();
    const Ym2612State before = ym2612_chip;
    ym2612_chip = {};
    ym2612_chip.timer_mode = YM2612_TIMER_A_CLEAR | YM2612_TIMER_B_CLEAR;
    ym2612_reset_channels();

    // Neither is a register. The key scaling holds until the next sample works it out again.
    ym2612_chip.address_latch = before.address_latch;
    for (int channel = 0; channel < YM2612_CHANNELS; ++channel) {
        for (int op = 0; op < YM2612_OPERATORS; ++op) {
            ym2612_chip.fm_channels[channel].slots[op].rate_key_offset =
                before.fm_channels[channel].slots[op].rate_key_offset;
        }
    }
}

// Either data port writes to the register that either address port last chose.
void ym2612_write_port(u32 port, u8 data) {
    if (!(port & FM_PORT_DATA)) {
        ym2612_chip.address_latch = port & PORT_BANK_1 ? REG_BANK_1 | data : data;
    } else if (ym2612_chip.address_latch < REG_DETUNE_MULTIPLE) {
        // The latch includes the bank bit, so only bank 0 gets here. 0x128 goes to the other
        // function instead, where no case matches it.
        ym2612_write_mode_register(ym2612_chip.address_latch, data);
    } else {
        ym2612_write_register(ym2612_chip.address_latch, data);
    }
}

void ym2612_set_dac_bits(int bits) {
    ym2612_catch_up_all();
    // The mask clears the bits below the DAC's resolution: 14 bits give -1, which keeps
    // everything, and 9 give -32, which rounds down to a multiple of 32. More than 14 would make
    // the shift negative. The mix applies the mask, so waiting samples are mixed with the old one
    // first.
    ym2612_quant_mask = -(1 << (OUTPUT_BITS - bits));
}
