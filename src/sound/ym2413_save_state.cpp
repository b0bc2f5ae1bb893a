// The YM2413's block of a save state.
#include <algorithm>

#include "sound/fm_save_state.h"
#include "sound/sound.h"
#include "sound/ym2413.h"

namespace {

// The envelope and noise clocks are saved as fractions of a sample, though both tick on every one.
constexpr s32 ONE_SAMPLE = 0x10000;

constexpr s32 SUSTAIN_LEVEL_BITS = 0x78;
constexpr u32 BLOCK_FNUMBER_BITS = YM2413_BLOCK_BITS | YM2413_FNUMBER_BITS;
constexpr u32 NOISE_BITS = 0x7FFFFF;
constexpr u8 KEY_CODE_MAX = 15;  // the block and the F-number's top bit
constexpr u8 MULTIPLE_MAX = 30;  // in halves
constexpr u8 FEEDBACK_SHIFT_MAX = 15;

// Constants that take up room in the block without being state: the steps of the highest block, in
// halves of an F-number, up to 1023 * 4096.
constexpr auto fnum_steps = [] {
    std::array<s32, 1024> steps{};
    for (int i = 0; i < std::ssize(steps); ++i) steps[i] = i * YM2413_STEP_PER_HALF_FNUMBER;
    return steps;
}();

// Serves both directions: the stream's type decides whether a field is written out or filled in.
// The order and width of the calls are the format, so moving one makes existing saves load
// wrongly.
template <class Stream>
void transfer_slot(Stream& stream, Ym2413Slot& slot) {
    stream.u32(slot.attack_rate);
    stream.u32(slot.decay_rate);
    stream.u32(slot.release_rate);
    stream.u8(slot.rate_key_shift);
    stream.u8(slot.level_key_shift);
    stream.u8(slot.rate_key_offset);
    stream.u8(slot.multiple);
    stream.u32(slot.phase);
    stream.u32(slot.phase_step);
    stream.u8(slot.feedback_shift);
    // Brings the next 32-bit field back to a multiple of four bytes.
    stream.reserved(3);
    for (s32& output : slot.feedback_out) stream.s32(output);
    stream.u8(slot.sustained);
    stream.u8(slot.eg_state);
    stream.reserved(2);
    stream.u32(slot.total_level);
    stream.u32(slot.level_sum);
    stream.s32(slot.envelope);
    stream.s32(slot.sustain_level);
    for (FmRate& rate : slot.rate_pairs) fm_transfer_rate(stream, rate);
    stream.reserved(2);
    stream.u32(slot.key);
    fm_transfer_mask(stream, slot.am_enabled);
    stream.u8(slot.vibrato);
    stream.reserved(3);
    stream.u32(slot.wave_offset);
}

template <class Stream>
void ym2413_transfer(Stream& stream) {
    Ym2413State& chip = ym2413_chip;
    for (Ym2413Channel& channel : chip.channels) {
        for (Ym2413Slot& slot : channel.slot) transfer_slot(stream, slot);
        stream.u32(channel.block_fnumber);
        stream.u32(channel.base_step);
        stream.u32(channel.key_level);
        stream.u8(channel.key_code);
        stream.u8(channel.sustain_on);
        stream.reserved(2);
    }
    stream.bytes(chip.patch_volume);
    stream.reserved(3);
    stream.u32(chip.counters.eg);
    stream.reserved(4);
    fm_transfer_implied(stream, std::array{ONE_SAMPLE, ONE_SAMPLE});
    stream.u8(chip.rhythm_reg);
    stream.reserved(3);
    stream.u32(chip.counters.lfo_am);
    fm_transfer_implied(stream, YM2413_LFO_AM_STEP);
    stream.u32(chip.counters.lfo_pm);
    fm_transfer_implied(stream, YM2413_LFO_PM_STEP);
    stream.u32(chip.noise_lfsr);
    stream.reserved(4);
    fm_transfer_implied(stream, ONE_SAMPLE);
    stream.bytes(chip.user_patch);
    // The first row is left out because user_patch has just taken its place, which makes nineteen
    // patches in all. The loop hands over a copy, so that loading has something to write to other
    // than the constant table.
    for (Ym2413Patch implied : std::span{ym2413_instrument_table}.subspan(1)) stream.bytes(implied);
    fm_transfer_implied(stream, fnum_steps);
    stream.u8(chip.address_latch);
    stream.u8(ym2413_enable_latch);
    stream.reserved(18);
}

// T is taken from the field alone, and the bound converts to it. There is no lower bound, so
// signed fields that must not go too low use clamp instead.
template <class T>
void limit(T& field, std::type_identity_t<T> most) {
    field = std::min(field, most);
}

// Each field is cut to what its register can make of it.
void sanitize_slot(Ym2413Slot& slot) {
    for (u32* rate : {&slot.attack_rate, &slot.decay_rate, &slot.release_rate}) {
        limit(*rate, ym2413_rate_of_field(15));
    }
    // Leaves 0 or 2, the two shifts ym2413_set_multiple chooses between.
    slot.rate_key_shift &= 2;
    // Shifting the 32-bit key level by 32 or more would be undefined.
    limit(slot.level_key_shift, YM2413_NO_LEVEL_SCALING);
    limit(slot.rate_key_offset, KEY_CODE_MAX);
    limit(slot.multiple, MULTIPLE_MAX);
    limit(slot.feedback_shift, FEEDBACK_SHIFT_MAX);
    for (s32& output : slot.feedback_out) {
        output = std::clamp(output, -YM2413_OPERATOR_MAX, YM2413_OPERATOR_MAX);
    }
    limit(slot.eg_state, YM2413_EG_DAMP);
    limit(slot.total_level, YM2413_TOTAL_LEVEL_MAX);
    limit(slot.level_sum, YM2413_TOTAL_LEVEL_MAX + YM2413_KEY_LEVEL_MAX);
    slot.envelope = std::clamp(slot.envelope, 0, YM2413_ENVELOPE_MAX);
    slot.sustain_level &= SUSTAIN_LEVEL_BITS;
    for (FmRate& rate : slot.rate_pairs) {
        limit(rate.shift, YM2413_RATE_SHIFT_MAX);
        limit(rate.row, YM2413_ROW_STILL);
    }
    slot.key &= 3;
    // Leaves 0 or FM_SINE_SIZE, which relies on that being a power of two.
    slot.wave_offset &= FM_SINE_SIZE;
}

void ym2413_sanitize() {
    for (Ym2413Channel& channel : ym2413_chip.channels) {
        std::ranges::for_each(channel.slot, sanitize_slot);
        channel.block_fnumber &= BLOCK_FNUMBER_BITS;
        // Worked out again from the masked block and F-number, so that neither this nor key_code
        // can disagree with them.
        channel.base_step = ym2413_base_step(2 * channel.block_fnumber);
        limit(channel.key_level, YM2413_KEY_LEVEL_MAX);
        channel.key_code = channel.block_fnumber >> 8;
    }
    ym2413_chip.rhythm_reg &= YM2413_RHYTHM_BITS;
    // The step in the top byte has to stay below 210: a loaded 255 becomes 45.
    ym2413_chip.counters.lfo_am %= YM2413_LFO_AM_PERIOD;
    ym2413_chip.noise_lfsr &= NOISE_BITS;
    ym2413_enable_latch &= 1;
}

}  // namespace

void ym2413_save_context(StateWriter& stream) { ym2413_transfer(stream); }

// The fields land directly in the live chip, so the limits have to be applied before anything else
// uses it.
void ym2413_load_context(StateReader& stream) {
    ym2413_transfer(stream);
    ym2413_sanitize();
}
