// The YM2612's block of a save state.
#include <algorithm>

#include "sound/fm_save_state.h"
#include "sound/ym2612.h"
#include "sound/ym2612_envelope.h"
#include "sound/ym2612_pitch.h"

namespace {

// Covers multiples of 32 up to 992, the last entry of the sustain level table.
constexpr s32 SUSTAIN_LEVEL_BITS = 0x3E0;
// Seven bits of total level, shifted up by three as the register write does.
constexpr s32 TOTAL_LEVEL_BITS = 0x3F8;
// Eight bits of register number and the bank bit above them.
constexpr u16 ADDRESS_BITS = 0x1FF;
constexpr u32 MULTIPLE_MAX = 30;  // in halves

// Spelled out so that the layout of a saved state does not hang on how the enum numbers its
// states.
constexpr std::array STATES_IN_SAVED_ORDER = {YM2612_EG_ATTACK, YM2612_EG_DECAY, YM2612_EG_SUSTAIN,
                                              YM2612_EG_RELEASE};

// One function serves for saving and for loading, so the two cannot drift apart. The order and
// width of the calls are the layout itself: moving, adding or resizing one makes older states
// unreadable.
template <class Stream>
void transfer_slot(Stream& stream, Ym2612Slot& slot) {
    stream.reserved(4);
    stream.u8(slot.rate_key_shift);
    stream.reserved(3);
    for (const Ym2612EgState state : STATES_IN_SAVED_ORDER) stream.u32(slot.rates[state]);
    stream.u8(slot.rate_key_offset);
    stream.reserved(3);
    stream.u32(slot.multiple);
    stream.u32(slot.phase);
    // This may be the marker for a stale step. It is kept as it is, so the step is still worked
    // out at the next render after loading.
    stream.u32(slot.phase_step);
    stream.u8(slot.eg_state);
    stream.reserved(3);
    stream.s32(slot.total_level);
    stream.s32(slot.envelope);
    stream.s32(slot.sustain_level);
    stream.s32(slot.env_out);
    for (const Ym2612EgState state : STATES_IN_SAVED_ORDER) {
        // A saved state also holds the rates worked out from the slot's fields. When loading,
        // those fields have not been cut to their ranges yet, so an empty rate takes the place of
        // one worked out from them, and what is read does not go into the slot.
        FmRate implied = Stream::LOADING ? FmRate{} : ym2612_rate(slot, state);
        fm_transfer_rate(stream, implied);
    }
    stream.u8(slot.ssg_mode);
    stream.u8(slot.ssg_invert);
    stream.u8(slot.key);
    stream.reserved(1);
    fm_transfer_mask(stream, slot.am_enabled);
}

template <class Stream>
void transfer_channel(Stream& stream, Ym2612Channel& channel) {
    for (Ym2612Slot& slot : channel.slots) transfer_slot(stream, slot);
    stream.u8(channel.algorithm);
    stream.u8(channel.feedback);
    stream.reserved(2);
    for (s32& output : channel.feedback_out) stream.s32(output);
    stream.reserved(20);
    stream.s32(channel.delay_value);
    stream.u32(channel.pm_depth);
    stream.u8(channel.am_shift);
    stream.reserved(3);
    stream.u32(channel.frequency.base_step);
    stream.u8(channel.frequency.key_code);
    stream.reserved(3);
    stream.u32(channel.frequency.block_fnumber);
}

// The fields follow the saved layout and not the structures, which is why the channels are visited
// three times: for their main state, for their sides and for their detune. Positions within the
// frame are not included, so callers must catch up first.
template <class Stream>
void ym2612_transfer(Stream& stream) {
    Ym2612State& chip = ym2612_chip;
    for (Ym2612Channel& channel : chip.fm_channels) transfer_channel(stream, channel);
    stream.u8(chip.dac_enable);
    stream.reserved(3);
    stream.s32(chip.dac_sample);
    stream.u16(chip.address_latch);
    stream.u8(chip.status);
    stream.reserved(1);
    stream.u32(chip.timer_mode);
    stream.u8(chip.fnum_latch);
    stream.reserved(3);
    stream.u32(chip.timer_a_value);
    fm_transfer_implied(stream, ym2612_timer_a_period());
    stream.s32(chip.timer_a_count);
    stream.u32(chip.timer_b_value);
    fm_transfer_implied(stream, ym2612_timer_b_period());
    stream.s32(chip.timer_b_count);
    // The table is constant, so this only keeps its place in the layout.
    for (const auto& row : ym2612_detune_table) fm_transfer_implied(stream, row);
    // The layout groups the three frequencies by field, with the latch between two of the groups,
    // so one loop over whole frequencies would not do.
    for (Ym2612Frequency& frequency : chip.ch3_frequencies) stream.u32(frequency.base_step);
    stream.u8(chip.ch3_fnum_latch);
    for (Ym2612Frequency& frequency : chip.ch3_frequencies) stream.u8(frequency.key_code);
    for (Ym2612Frequency& frequency : chip.ch3_frequencies) stream.u32(frequency.block_fnumber);
    stream.u8(chip.csm_key);
    stream.reserved(3);
    for (Ym2612Channel& channel : chip.fm_channels) {
        // A side goes out as the mask that the mix would use for it, and comes back as a flag.
        fm_transfer_mask(stream, channel.left, ym2612_quant_mask);
        fm_transfer_mask(stream, channel.right, ym2612_quant_mask);
    }
    stream.u32(chip.eg_clock.counter);
    stream.u32(chip.eg_clock.timer);
    stream.u8(chip.lfo.counter);
    stream.reserved(3);
    stream.u32(chip.lfo.timer);
    stream.u32(chip.lfo.period);
    fm_transfer_implied(stream, chip.lfo.am());
    fm_transfer_implied(stream, chip.lfo.pm());
    for (Ym2612Channel& channel : chip.fm_channels) {
        for (Ym2612Slot& slot : channel.slots) {
            stream.u8(slot.detune);
            stream.skip(1);
        }
    }
}

// Each field is cut to what its register can make of it.
void sanitize_slot(Ym2612Slot& slot) {
    // A decay that SSG-EG has parked at silence takes one more step if SSG-EG is then turned off.
    constexpr s32 ENVELOPE_LIMIT = YM2612_ENVELOPE_MAX + 8;

    // The lower bound is 1 because a register value of 0 already means one half.
    slot.multiple = std::clamp(slot.multiple, 1u, MULTIPLE_MAX);
    slot.detune &= 7;
    // This relies on attack having the highest number of the states.
    slot.eg_state = std::min(slot.eg_state, YM2612_EG_ATTACK);
    slot.rate_key_shift &= 3;
    slot.rate_key_offset %= YM2612_KEY_CODES;
    for (u32& rate : slot.rates) rate = std::min(rate, YM2612_RATE_MAX);
    slot.envelope = std::clamp(slot.envelope, 0, ENVELOPE_LIMIT);
    slot.sustain_level &= SUSTAIN_LEVEL_BITS;
    slot.total_level &= TOTAL_LEVEL_BITS;
    slot.ssg_mode = low_nibble(slot.ssg_mode);
    slot.ssg_invert &= YM2612_SSG_INVERT;
    // This comes last, so that the output level is worked out from fields already cut, and
    // replaces the one that was loaded.
    ym2612_refresh_env_out(slot);
}

// Just the block and F-number are believed; the base step and key code are worked out again from
// them. This also keeps the key code within 31, as block 7 gives at most 7 * 4 + 3, so it can
// index the detune table.
void sanitize_frequency(Ym2612Frequency& frequency) {
    frequency =
        ym2612_frequency(frequency.block_fnumber & make_word(YM2612_FNUMBER_HIGH_BITS, 0xFF));
}

void sanitize_channel(Ym2612Channel& channel) {
    std::ranges::for_each(channel.slots, sanitize_slot);
    channel.algorithm &= 7;
    channel.feedback &= 7;
    channel.am_shift = std::min(channel.am_shift, YM2612_AM_SHIFT_NONE);
    for (s32& output : channel.feedback_out) {
        output = std::clamp(output, -YM2612_OPERATOR_MAX, YM2612_OPERATOR_MAX);
    }
    channel.delay_value =
        std::clamp(channel.delay_value, -2 * YM2612_OPERATOR_MAX, 2 * YM2612_OPERATOR_MAX);
    // `ym2612_pm_offset` divides this by the unit to index a table of eight depths.
    channel.pm_depth &= 7 * YM2612_PM_DEPTH_UNIT;
    sanitize_frequency(channel.frequency);
}

void ym2612_sanitize() {
    // The longest entry of the LFO period table. A period of 0 stays allowed, and means that the
    // LFO is off.
    constexpr u32 LFO_PERIOD_MAX = 108;

    Ym2612State& chip = ym2612_chip;
    std::ranges::for_each(chip.fm_channels, sanitize_channel);
    std::ranges::for_each(chip.ch3_frequencies, sanitize_frequency);
    chip.fnum_latch &= YM2612_FNUMBER_HIGH_BITS;
    chip.ch3_fnum_latch &= YM2612_FNUMBER_HIGH_BITS;
    chip.address_latch &= ADDRESS_BITS;
    chip.dac_enable &= YM2612_DAC_ENABLE;
    chip.dac_sample = std::clamp(chip.dac_sample, -YM2612_CHANNEL_MAX, YM2612_CHANNEL_MAX);
    // `samples_until_due` subtracts the timer from a whole number of ticks, in unsigned numbers,
    // and could wrap round if the timer held a tick or more.
    chip.eg_clock.timer %= Ym2612EgClock::SAMPLES_PER_TICK;
    chip.lfo.counter %= Ym2612Lfo::STEPS;
    chip.lfo.timer = std::min(chip.lfo.timer, LFO_PERIOD_MAX);
    chip.lfo.period = std::min(chip.lfo.period, LFO_PERIOD_MAX);
    ym2612_sanitize_timers();
}

}  // namespace

// Catching up brings the chip's clocks and channels to the same sample, the only point at which
// its state is complete without the positions in the frame.
void ym2612_save_context(StateWriter& stream) {
    ym2612_catch_up_all();
    ym2612_transfer(stream);
}

// Samples still waiting belong to the old state, so they are finished before it is overwritten.
// The loaded values index tables and set loop lengths, so they are cut to range before anything is
// rendered.
void ym2612_load_context(StateReader& stream) {
    ym2612_catch_up_all();
    ym2612_transfer(stream);
    ym2612_sanitize();
}
