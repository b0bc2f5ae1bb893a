// The YM2612's two timers, the first of which keys channel 3 in CSM mode.
#include <algorithm>
#include <limits>

#include "sound/fm_stream.h"
#include "sound/ym2612.h"
#include "sound/ym2612_envelope.h"

namespace {

// Counts both timers down by the samples rendered and raises their status flags when they run out.
// ym2612_render takes a batch in one step, except in CSM mode, where it goes sample by sample
// because timer A can change channel 3's keys between two samples. ym2612_write_timer_control
// starts the timers and ends CSM mode, comparing the new value with the old mode before storing
// it.
constexpr s32 TIMER_B_PERIOD_MAX = YM2612_TIMER_B_RANGE * YM2612_TIMER_B_PRESCALE;

// Batches longer than its period leave timer B ever further behind. It must not wrap round.
constexpr s32 TIMER_B_COUNT_MIN = std::numeric_limits<s32>::min() + FM_MAX_SAMPLES;

constexpr u8 CSM_KEYED_NOW = 1;
constexpr u8 CSM_KEYED_LAST_SAMPLE = 2;

constexpr bool is_csm_mode(u8 mode) { return (mode & YM2612_CH3_MODE) == YM2612_CH3_CSM; }

// Operators that the program holds keyed are left alone.
void ym2612_csm_key_on_channel() {
    for (Ym2612Slot& slot : ym2612_catch_up(YM2612_SPECIAL_CHANNEL).slots) {
        if (!slot.key) ym2612_csm_key_on(slot);
    }
    ym2612_chip.csm_key = CSM_KEYED_NOW;
}

void ym2612_csm_key_off_channel() {
    for (Ym2612Slot& slot : ym2612_catch_up(YM2612_SPECIAL_CHANNEL).slots) {
        if (!slot.key) ym2612_csm_key_off(slot);
    }
    ym2612_chip.csm_key = 0;
}

// Returns whether the timer overflowed.
bool run_timer_a(s32 samples) {
    if (!(ym2612_chip.timer_mode & YM2612_TIMER_A_RUNS)) return false;
    s32& count = ym2612_chip.timer_a_count;
    count -= samples;
    if (count > 0) return false;

    // The remainder is zero or negative, so the new count lies between 1 and the period. With a
    // period of 100, a count of -250 leaves -50 and gives 50.
    count = ym2612_timer_a_period() + count % ym2612_timer_a_period();
    if (ym2612_chip.timer_mode & YM2612_TIMER_A_FLAGS) ym2612_chip.status |= YM2612_STATUS_TIMER_A;
    return true;
}

// Reloads once a batch, however many periods that spans.
void run_timer_b(s32 samples) {
    if (!(ym2612_chip.timer_mode & YM2612_TIMER_B_RUNS)) return;
    s32& count = ym2612_chip.timer_b_count;
    count -= samples;
    if (count > 0) return;

    count = std::max(count + ym2612_timer_b_period(), TIMER_B_COUNT_MIN);
    if (ym2612_chip.timer_mode & YM2612_TIMER_B_FLAGS) ym2612_chip.status |= YM2612_STATUS_TIMER_B;
}

// Each overflow holds the keys down for one sample.
void run_csm_sample(u32 sample) {
    ym2612_add_samples(sample, 1);
    // A key-on leaves 1 here, which becomes 2 after the next sample. If timer A overflows again,
    // the key-on puts back 1 and the keys stay down. Otherwise the last test finds 2 and releases
    // them.
    ym2612_chip.csm_key <<= 1;
    if (run_timer_a(1)) ym2612_csm_key_on_channel();
    if (ym2612_chip.csm_key & CSM_KEYED_LAST_SAMPLE) ym2612_csm_key_off_channel();
}

}  // namespace

void ym2612_render(u32 first, u32 count) {
    if (is_csm_mode(ym2612_chip.timer_mode)) {
        for (u32 i = 0; i < count; ++i) run_csm_sample(first + i);
    } else {
        ym2612_add_samples(first, count);
        run_timer_a(count);
    }
    run_timer_b(count);
}

void ym2612_write_timer_control(u8 value) {
    if ((value ^ ym2612_chip.timer_mode) & YM2612_CH3_MODE) {
        ym2612_mark_channel(ym2612_catch_up(YM2612_SPECIAL_CHANNEL));
        // Once CSM mode ends, run_csm_sample no longer runs to release the keys it holds.
        if (!is_csm_mode(value) && ym2612_chip.csm_key) ym2612_csm_key_off_channel();
    }

    // Only a bit that goes from 0 to 1 reloads its count, so writing 1 for a running timer does
    // not restart it.
    const u8 started = value & ~ym2612_chip.timer_mode;
    if (started & YM2612_TIMER_A_RUNS) ym2612_chip.timer_a_count = ym2612_timer_a_period();
    if (started & YM2612_TIMER_B_RUNS) ym2612_chip.timer_b_count = ym2612_timer_b_period();
    if (value & YM2612_TIMER_A_CLEAR) ym2612_chip.status &= ~YM2612_STATUS_TIMER_A;
    if (value & YM2612_TIMER_B_CLEAR) ym2612_chip.status &= ~YM2612_STATUS_TIMER_B;
    ym2612_chip.timer_mode = value;
}

void ym2612_sanitize_timers() {
    Ym2612State& chip = ym2612_chip;
    chip.status &= YM2612_STATUS_TIMER_A | YM2612_STATUS_TIMER_B;
    // Between samples this is 0 or 1, as run_csm_sample never leaves a 2 behind.
    chip.csm_key &= is_csm_mode(chip.timer_mode) ? CSM_KEYED_NOW : 0;
    chip.timer_a_value %= YM2612_TIMER_A_RANGE;
    chip.timer_b_value %= YM2612_TIMER_B_RANGE;
    chip.timer_a_count = std::clamp(chip.timer_a_count, 0, YM2612_TIMER_A_RANGE);
    // Unlike timer A's, this count may be negative, when batches have outrun the period.
    chip.timer_b_count = std::clamp(chip.timer_b_count, TIMER_B_COUNT_MIN, TIMER_B_PERIOD_MAX);
}
