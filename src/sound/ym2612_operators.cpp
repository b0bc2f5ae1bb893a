// The YM2612's eight algorithms, and the feedback of each channel's first operator.
#include "sound/ym2612_operators.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

#include "sound/fm_operator.h"

namespace {

constexpr int PHASE_BITS = 20;

// An oscillator's phase and step fill the top bits of a word, so that the sine's index is the top
// ten and wraps round by itself.
constexpr int WORD_BITS = 32;
constexpr int PHASE_SHIFT = WORD_BITS - PHASE_BITS;
constexpr int SINE_INDEX_SHIFT = WORD_BITS - std::countr_zero(FM_SINE_SIZE);

constexpr u32 LEVEL_TABLE_SIZE = 13 * FM_ATTENUATION_PER_OCTAVE;
constexpr u32 ATTENUATION_PER_ENVELOPE_STEP = 8;
constexpr u32 ENVELOPE_QUIET = LEVEL_TABLE_SIZE / ATTENUATION_PER_ENVELOPE_STEP;

std::array<u16, FM_SINE_SIZE> ym2612_sine_table;

// The second half is silence, which spares the operators a range check.
std::array<s16, 2 * LEVEL_TABLE_SIZE> ym2612_level_table;

constexpr const s16* levels_from(u32 attenuation) {
    return &ym2612_level_table[attenuation * ATTENUATION_PER_ENVELOPE_STEP];
}

// A modulating input moves the sine's index by half its value.
constexpr u32 modulation(s32 input) { return static_cast<u32>(input >> 1) << SINE_INDEX_SHIFT; }

struct Oscillator {
    u32 phase, step;
    const s16* levels;  // the level table from the operator's attenuation on

    bool is_quiet() const { return levels == levels_from(ENVELOPE_QUIET); }
    s32 at(u32 moved_phase) const {
        return levels[ym2612_sine_table[moved_phase >> SINE_INDEX_SHIFT]];
    }
    s32 modulated_by(s32 input) const { return at(phase + modulation(input)); }
};

struct Stretch {
    std::array<Oscillator, YM2612_OPERATORS> ops;
    u32 samples;
    u8 algorithm, feedback;
};

struct StretchList {
    u32 count;
    std::array<Stretch, FM_MAX_SAMPLES> stretches;
};

std::array<StretchList, YM2612_CHANNELS> waiting;

// What the others hear of each channel's operator 1, which is a sample late.
using FirstOperators = std::array<s16, YM2612_CHANNELS>;
std::array<FirstOperators, FM_MAX_SAMPLES> first_operator_out;

// Operator 1 on its way through a channel's stretches.
struct FeedbackLoop {
    Oscillator op{0, 0, levels_from(ENVELOPE_QUIET)};
    int shift = 0;
    s32 older, newer;
    u32 samples_left = 0, next_stretch = 0;

    bool is_silent() const { return op.is_quiet() && !older && !newer; }

    void enter(const Stretch& stretch) {
        op = stretch.ops[YM2612_OP1];
        samples_left = stretch.samples;
        // No feedback is a shift clean out of the phase.
        shift = stretch.feedback ? stretch.feedback + PHASE_SHIFT : WORD_BITS;
    }

    s16 next_sample() {
        const auto fed_back = static_cast<u32>(u64{static_cast<u32>(older + newer)} << shift);
        older = std::exchange(newer, op.at(op.phase + fed_back));
        op.phase += op.step;
        return static_cast<s16>(older);
    }
};

using FeedbackLoops = std::array<FeedbackLoop, YM2612_CHANNELS>;

// Feedback makes each sample of operator 1 wait for the one before. The first `count` channels side
// by side take hardly longer than one.
template <std::size_t count>
void run_side_by_side(FeedbackLoops& loops, std::span<FirstOperators> out) {
    for (FirstOperators& sample : out) {
        for (std::size_t i = 0; i < count; ++i) sample[i] = loops[i].next_sample();
    }
}

template <std::size_t... counts>
constexpr auto side_by_side_for(std::index_sequence<counts...>) {
    return std::array{run_side_by_side<counts>...};
}

constexpr auto SIDE_BY_SIDE = side_by_side_for(std::make_index_sequence<YM2612_CHANNELS + 1>());

// Channels whose operator 1 is silent stay so until their next stretch. Those after the last that
// sounds are left out, which is often the DAC's.
void run_sounding(FeedbackLoops& loops, std::span<FirstOperators> out) {
    std::size_t count = YM2612_CHANNELS;
    while (count > 0 && loops[count - 1].is_silent()) --count;
    if (count < YM2612_CHANNELS) std::memset(out.data(), 0, out.size_bytes());
    SIDE_BY_SIDE[count](loops, out);
}

void run_first_operators(std::span<FirstOperators> out) {
    FeedbackLoops loops;
    for (int i = 0; i < YM2612_CHANNELS; ++i) {
        loops[i].older = ym2612_chip.fm_channels[i].feedback_out[0];
        loops[i].newer = ym2612_chip.fm_channels[i].feedback_out[1];
        if (waiting[i].count == 0) loops[i].samples_left = static_cast<u32>(out.size());
    }

    while (!out.empty()) {
        u32 count = FM_MAX_SAMPLES;
        for (int i = 0; i < YM2612_CHANNELS; ++i) {
            FeedbackLoop& loop = loops[i];
            if (loop.samples_left == 0) loop.enter(waiting[i].stretches[loop.next_stretch++]);
            count = std::min(count, loop.samples_left);
        }
        run_sounding(loops, out.first(count));
        for (FeedbackLoop& loop : loops) loop.samples_left -= count;
        out = out.subspan(count);
    }

    for (int i = 0; i < YM2612_CHANNELS; ++i) {
        if (waiting[i].count == 0) continue;
        ym2612_chip.fm_channels[i].feedback_out = {loops[i].older, loops[i].newer};
    }
}

// One sample of operators 2 to 4. The chip computes operator 3 before operator 2, so whatever has
// to get from 2 to 3 waits a sample in `delay`.
template <int algorithm>
s32 connect(s32 out1, const Oscillator& op2, const Oscillator& op3, const Oscillator& op4,
            s32& delay) {
    if constexpr (algorithm == 0) {
        return op4.modulated_by(op3.modulated_by(std::exchange(delay, op2.modulated_by(out1))));
    } else if constexpr (algorithm == 1) {
        return op4.modulated_by(op3.modulated_by(std::exchange(delay, out1 + op2.modulated_by(0))));
    } else if constexpr (algorithm == 2) {
        return op4.modulated_by(out1 + op3.modulated_by(std::exchange(delay, op2.modulated_by(0))));
    } else if constexpr (algorithm == 3) {
        return op4.modulated_by(std::exchange(delay, op2.modulated_by(out1)) + op3.modulated_by(0));
    } else if constexpr (algorithm == 4) {
        return op2.modulated_by(out1) + op4.modulated_by(op3.modulated_by(0));
    } else if constexpr (algorithm == 5) {
        return op2.modulated_by(out1) + op3.modulated_by(std::exchange(delay, out1)) +
               op4.modulated_by(out1);
    } else if constexpr (algorithm == 6) {
        return op2.modulated_by(out1) + op3.modulated_by(0) + op4.modulated_by(0);
    } else {
        return out1 + op2.modulated_by(0) + op3.modulated_by(0) + op4.modulated_by(0);
    }
}

constexpr bool uses_delay(int algorithm) { return algorithm < 4 || algorithm == 5; }

template <int algorithm>
void run_other_operators(int channel, const Stretch& stretch, std::size_t first) {
    const auto out = std::span{ym2612_channel_out[channel]}.subspan(first, stretch.samples);
    const auto in = std::span{first_operator_out}.subspan(first, stretch.samples);
    s32 delay = ym2612_chip.fm_channels[channel].delay_value;
    if (std::ranges::all_of(stretch.ops, &Oscillator::is_quiet) && !in[0][channel] &&
        !(uses_delay(algorithm) && delay)) {
        std::ranges::fill(out, 0);
        return;
    }

    Oscillator op2 = stretch.ops[YM2612_OP2], op3 = stretch.ops[YM2612_OP3];
    Oscillator op4 = stretch.ops[YM2612_OP4];
    for (std::size_t i = 0; i < out.size(); ++i) {
        out[i] = static_cast<s16>(connect<algorithm>(in[i][channel], op2, op3, op4, delay));
        for (Oscillator* op : {&op2, &op3, &op4}) op->phase += op->step;
    }
    ym2612_chip.fm_channels[channel].delay_value = delay;
}

constexpr std::array ALGORITHMS = {
    run_other_operators<0>, run_other_operators<1>, run_other_operators<2>, run_other_operators<3>,
    run_other_operators<4>, run_other_operators<5>, run_other_operators<6>, run_other_operators<7>};

}  // namespace

void ym2612_init_operators() {
    fm_build_sine_table(ym2612_sine_table);
    fm_build_level_table(std::span{ym2612_level_table}.first(LEVEL_TABLE_SIZE), 2);
    for (StretchList& list : waiting) list.count = 0;
}

void ym2612_add_stretch(int index, const Ym2612PerOperator& steps, u32 am, u32 samples) {
    Ym2612Channel& channel = ym2612_chip.fm_channels[index];
    Stretch& stretch = waiting[index].stretches[waiting[index].count++];
    for (int op = 0; op < YM2612_OPERATORS; ++op) {
        Ym2612Slot& slot = channel.slots[op];
        const u32 attenuation = std::min(slot.env_out + (slot.am_enabled ? am : 0), ENVELOPE_QUIET);
        stretch.ops[op] = {slot.phase << PHASE_SHIFT, steps[op] << PHASE_SHIFT,
                           levels_from(attenuation)};
        slot.phase += steps[op] * samples;
    }
    stretch.samples = samples;
    stretch.algorithm = channel.algorithm;
    stretch.feedback = channel.feedback;
}

void ym2612_run_operators(u32 first, u32 count) {
    run_first_operators(std::span{first_operator_out}.subspan(first, count));
    for (int channel = 0; channel < YM2612_CHANNELS; ++channel) {
        StretchList& list = waiting[channel];
        u32 position = first;
        for (const Stretch& stretch : std::span{list.stretches}.first(list.count)) {
            ALGORITHMS[stretch.algorithm](channel, stretch, position);
            position += stretch.samples;
        }
        list.count = 0;
    }
}
