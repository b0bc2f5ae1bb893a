// The YM2612's channels through a frame: their envelopes and the LFO cut each into stretches for
// the operators, whose sound is then mixed.
#include <algorithm>
#include <cstring>
#include <span>
#include <utility>

#include "common/vectors.h"
#include "sound/fm_operator.h"
#include "sound/fm_stream.h"
#include "sound/ym2612.h"
#include "sound/ym2612_envelope.h"
#include "sound/ym2612_operators.h"
#include "sound/ym2612_pitch.h"

namespace {

// Positions count the frame's samples.
struct Progress {
    // Within a frame `mixed` <= `computed[i]` <= `now` holds for each channel. A channel counts as
    // computed once its stretches are noted, though its sound is only made when all are mixed.
    u32 now;
    u32 mixed;  // the envelope clock and the LFO are here too
    std::array<u32, YM2612_CHANNELS> computed;
};

Progress progress;

// Whole ticks go to the counter and the rest stays in the timer, which therefore always ends below
// one tick.
void advance(Ym2612EgClock& clock, u32 samples) {
    clock.timer += samples;
    clock.counter += clock.timer / clock.SAMPLES_PER_TICK;
    clock.timer %= clock.SAMPLES_PER_TICK;
}

// An envelope is due when the counter has none of the bits of its mask set. The timer's samples
// have already passed, so they are taken off the whole ticks.
u32 samples_until_due(const Ym2612EgClock& clock, u32 due_mask) {
    return fm_ticks_until_due(clock.counter, due_mask) * clock.SAMPLES_PER_TICK - clock.timer;
}

// A change of frequency can leave the timer beyond the period.
u32 samples_until_step(const Ym2612Lfo& lfo) {
    // With the timer at 50 and a new period of 5, the next step comes after one sample.
    // Subtracting would wrap round.
    return lfo.timer < lfo.period ? lfo.period - lfo.timer : 1;
}

u32 samples_until_pm_step(const Ym2612Lfo& lfo) {
    // The first step may be partly over; the product adds the full ones after it. If four steps
    // made one of vibrato, a counter of 5 would give ~5 % 4 = 2 more, and so reach 8.
    return samples_until_step(lfo) + ~lfo.counter % lfo.STEPS_PER_PM_STEP * lfo.period;
}

void advance(Ym2612Lfo& lfo, u32 samples) {
    // An LFO that is off has period 0, which the divisions below could not take.
    if (lfo.period == 0) return;
    const u32 first_step = samples_until_step(lfo);
    if (samples < first_step) {
        lfo.timer += samples;
    } else {
        // With period 5, timer 3 and 9 samples, the first step comes after 2 samples and the other
        // 7 hold one more: the counter moves by 2 and the timer ends at 2.
        lfo.counter = (lfo.counter + 1 + (samples - first_step) / lfo.period) % lfo.STEPS;
        lfo.timer = (samples - first_step) % lfo.period;
    }
}

const Ym2612Frequency& operator_frequency(int index, int op) {
    // By slot index: slot 0 takes the frequency written at 0xA9, slot 1 the one at 0xA8 and slot 2
    // the one at 0xAA. Operator 4 keeps the channel's own.
    constexpr std::array<int, 3> special_frequency_of = {1, 0, 2};
    const bool special =
        index == YM2612_SPECIAL_CHANNEL && ym2612_chip.timer_mode & YM2612_CH3_MODE;
    if (special && op != YM2612_OP4) return ym2612_chip.ch3_frequencies[special_frequency_of[op]];
    return ym2612_chip.fm_channels[index].frequency;
}

void ym2612_refresh_channel_rates(int index) {
    auto& slots = ym2612_chip.fm_channels[index].slots;
    // The first operator's step stands for the whole channel: if it is stale, all four are worked
    // out. Leaving this until a render lets several register writes share one calculation.
    if (slots[YM2612_OP1].phase_step != YM2612_STEP_STALE) return;
    for (int op = 0; op < YM2612_OPERATORS; ++op) {
        const Ym2612Frequency& frequency = operator_frequency(index, op);
        slots[op].phase_step = ym2612_phase_step(slots[op], frequency);
        slots[op].rate_key_offset = frequency.key_code >> slots[op].rate_key_shift;
    }
}

// Vibrato moves the key code for the detune, but not for the envelope rates.
Ym2612PerOperator phase_steps(int index, u32 lfo_pm) {
    const Ym2612Channel& channel = ym2612_chip.fm_channels[index];
    Ym2612PerOperator steps;
    for (int op = 0; op < YM2612_OPERATORS; ++op) {
        steps[op] = channel.slots[op].phase_step;
        if (channel.pm_depth == 0) continue;
        const u32 block_fnumber = operator_frequency(index, op).block_fnumber;
        // An offset of 0 leaves the step already stored, which saves working out the same value.
        if (const s32 offset = ym2612_pm_offset(block_fnumber, channel.pm_depth, lfo_pm)) {
            steps[op] =
                ym2612_phase_step(channel.slots[op], ym2612_frequency(block_fnumber, offset));
        }
    }
    return steps;
}

// How long the LFO leaves the channel as it is.
u32 samples_until_modulation(const Ym2612Lfo& lfo, bool tremolo, bool vibrato) {
    // The longest possible frame serves as no limit at all. Tremolo can change at each step of the
    // LFO, which covers vibrato too; vibrato alone changes less often and allows longer stretches.
    if (lfo.period == 0 || !(tremolo || vibrato)) return FM_MAX_SAMPLES;
    return tremolo ? samples_until_step(lfo) : samples_until_pm_step(lfo);
}

void ym2612_step_envelopes(Ym2612Channel& channel, Ym2612PerOperator& due_masks, u32 counter) {
    for (int op = 0; op < YM2612_OPERATORS; ++op) {
        if (counter & due_masks[op]) continue;
        ym2612_step_envelope(channel.slots[op], counter);
        // A step can change the envelope's state and with it the rate, so the mask is fetched
        // again.
        due_masks[op] = ym2612_envelope_due_mask(channel.slots[op]);
    }
}

// Returns whether the channel has to go on a sample at a time.
bool step_ssg(Ym2612Channel& channel, Ym2612PerOperator& due_masks) {
    bool restless = false;
    for (int op = 0; op < YM2612_OPERATORS; ++op) {
        // `|=` and not `||`, which would skip the remaining operators once one was restless.
        restless |= ym2612_step_ssg(channel.slots[op]);
        due_masks[op] = ym2612_envelope_due_mask(channel.slots[op]);
    }
    return restless;
}

// The clock and the LFO are copies, as each channel goes through the same samples for itself, and
// the chip's own move only once all are done. The loop cuts the samples wherever a level or pitch
// may change, notes each stretch, and only then steps what has fallen due.
void ym2612_render_channel(int index, Ym2612EgClock eg_clock, Ym2612Lfo lfo, u32 samples) {
    Ym2612Channel& channel = ym2612_chip.fm_channels[index];
    ym2612_refresh_channel_rates(index);

    // The DAC stops the oscillators of its channel, but not the envelopes.
    const bool oscillating = index != YM2612_DAC_CHANNEL || !ym2612_chip.dac_enable;
    const bool ssg = std::ranges::any_of(channel.slots, ym2612_has_ssg);
    const bool vibrato = channel.pm_depth != 0;
    const bool tremolo = channel.am_shift != YM2612_AM_SHIFT_NONE &&
                         std::ranges::any_of(channel.slots, &Ym2612Slot::am_enabled);

    Ym2612PerOperator due_masks;
    std::ranges::transform(channel.slots, due_masks.begin(), ym2612_envelope_due_mask);
    Ym2612PerOperator steps = phase_steps(index, lfo.pm());

    while (samples > 0) {
        u32 count = ssg && step_ssg(channel, due_masks) ? 1 : samples;
        // If any operator is due, the counter misses all the bits of its mask, and so also those
        // common to all four. With masks 7 and 3 the stretch ends every 4 ticks, and
        // `ym2612_step_envelopes` passes over the first operator every other time.
        const u32 due_mask = due_masks[0] & due_masks[1] & due_masks[2] & due_masks[3];
        const u32 until_due = samples_until_due(eg_clock, due_mask);
        count = std::min({count, until_due, samples_until_modulation(lfo, tremolo, vibrato)});

        if (oscillating) ym2612_add_stretch(index, steps, lfo.am() >> channel.am_shift, count);
        samples -= count;

        advance(eg_clock, count);
        // The clock has to be advanced first, as the step looks at the counter of the tick just
        // reached. A stretch cut short for another reason has reached no due tick.
        if (count == until_due) ym2612_step_envelopes(channel, due_masks, eg_clock.counter);
        if (tremolo || vibrato) {
            const u32 lfo_pm = lfo.pm();
            advance(lfo, count);
            if (vibrato && lfo.pm() != lfo_pm) steps = phase_steps(index, lfo.pm());
        }
    }
}

// Three channels at a time, whose sum still fits the 16 bits that vector units like best.
void mix(u32 first, u32 end) {
    // One AND with these both silences a side that is off and drops the bits below the DAC's
    // resolution.
    std::array<s16, YM2612_CHANNELS> left_masks, right_masks;
    for (int i = 0; i < YM2612_CHANNELS; ++i) {
        left_masks[i] = static_cast<s16>(ym2612_chip.fm_channels[i].left ? ym2612_quant_mask : 0);
        right_masks[i] = static_cast<s16>(ym2612_chip.fm_channels[i].right ? ym2612_quant_mask : 0);
    }

    for (std::size_t sample = first; sample < end; ++sample) {
        std::array<s16, 2> left{}, right{};
        for (int i = 0; i < YM2612_CHANNELS; ++i) {
            const s16 level = std::clamp<s16>(ym2612_channel_out[i][sample], -YM2612_CHANNEL_MAX,
                                              YM2612_CHANNEL_MAX);
            // Even channels go to one sum and odd ones to the other. The two are added below as
            // `int`, which has room for what a single 16-bit sum may not.
            left[i % 2] += level & left_masks[i];
            right[i % 2] += level & right_masks[i];
        }
        fm_stream.samples.left[sample] = left[0] + left[1];
        fm_stream.samples.right[sample] = right[0] + right[1];
    }
}

}  // namespace

void ym2612_init_synthesis() {
    ym2612_init_operators();
    progress = {};
}

// A program that plays samples writes the DAC every few of the chip's: its level is stored a vector
// at a time. What falls past the end is where the channel's next samples go, before it is heard.
void ym2612_add_samples(u32 first, u32 count) {
    // Adding samples just moves the position; the channels are rendered when something catches
    // them up. The DAC's level has to be stored now, since the next write replaces it.
    progress.now = first + count;
    if (!ym2612_chip.dac_enable) return;
    const auto level = static_cast<s16>(ym2612_chip.dac_sample);
    const s16x8 levels = {level, level, level, level, level, level, level, level};
    static_assert(sizeof levels / sizeof level == YM2612_OUT_SPARE);
    auto& out = ym2612_channel_out[YM2612_DAC_CHANNEL];
    for (u32 i = first; i < progress.now; i += YM2612_OUT_SPARE) {
        std::memcpy(&out[i], &levels, sizeof levels);
    }
}

// Must be called before anything that shapes the channel's sound is changed. It notes stretches
// only, and leaves the output and the mix to `ym2612_catch_up_all`.
Ym2612Channel& ym2612_catch_up(int channel) {
    const u32 first = std::exchange(progress.computed[channel], progress.now);
    if (first != progress.now) {
        Ym2612EgClock eg_clock = ym2612_chip.eg_clock;
        Ym2612Lfo lfo = ym2612_chip.lfo;
        // The chip's clocks stand at `mixed`, which may lie before this channel's own position.
        // With 0 mixed, 40 computed and 100 now, the copies move on by 40 and the channel is
        // rendered for 60.
        advance(eg_clock, first - progress.mixed);
        advance(lfo, first - progress.mixed);
        ym2612_render_channel(channel, eg_clock, lfo, progress.now - first);
    }
    return ym2612_chip.fm_channels[channel];
}

void ym2612_catch_up_all() {
    if (progress.mixed == progress.now) return;
    // Every channel has to reach `now` first, so that its stretches fill exactly the samples
    // computed next.
    for (int channel = 0; channel < YM2612_CHANNELS; ++channel) ym2612_catch_up(channel);
    ym2612_run_operators(progress.mixed, progress.now - progress.mixed);
    mix(progress.mixed, progress.now);
    // The clocks move last and together with `mixed`, because `ym2612_catch_up` counts from both
    // as one point.
    advance(ym2612_chip.eg_clock, progress.now - progress.mixed);
    advance(ym2612_chip.lfo, progress.now - progress.mixed);
    progress.mixed = progress.now;
}

void ym2612_finish_frame() {
    ym2612_catch_up_all();
    // After the catch-up all positions are equal, so starting again from 0 loses nothing. The
    // clocks and phases live in the chip and run on into the next frame.
    progress = {};
}
