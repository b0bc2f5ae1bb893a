// The YM2413's channels, each computed in stretches over which its levels and pitches hold still.
#include <algorithm>
#include <span>
#include <utility>

#include "common/config.h"
#include "sound/fm_operator.h"
#include "sound/fm_stream.h"
#include "sound/sound.h"
#include "sound/ym2413.h"

namespace {

constexpr int PHASE_FRACTION_BITS = 16;
constexpr int PHASE_BITS = 26;

constexpr u32 YM2413_LEVEL_TABLE_SIZE = 11 * FM_ATTENUATION_PER_OCTAVE;
constexpr u32 ATTENUATION_PER_ENVELOPE_STEP = 32;
constexpr u32 YM2413_ENVELOPE_QUIET = YM2413_LEVEL_TABLE_SIZE / ATTENUATION_PER_ENVELOPE_STEP;

// The sine, then the half sine.
std::array<u16, 2 * FM_SINE_SIZE> ym2413_sine_table;

// The second half is silence, which spares the operators a range check.
std::array<s16, 2 * YM2413_LEVEL_TABLE_SIZE + 1> ym2413_level_table;

constexpr auto ym2413_eg_step_table = [] {
    std::array<FmEnvelopeSteps, YM2413_ROW_STILL + 1> table{};
    std::copy_n(fm_envelope_steps.begin(), YM2413_ROW_FASTEST, table.begin());
    table[YM2413_ROW_FASTEST] = fm_envelope_steps[FM_ROW_EIGHTS];
    return table;
}();

// A triangle of four steps to a level, with a longer foot and a shorter peak.
constexpr auto ym2413_lfo_am_table = [] {
    constexpr int FOOT = 7;
    std::array<u8, YM2413_LFO_AM_LENGTH> table{};
    for (int i = FOOT; i < std::ssize(table); ++i) {
        table[i] = static_cast<u8>(1 + std::min<int>(i - FOOT, table.size() - 1 - i) / 4);
    }
    return table;
}();

constexpr s32 vibrato_offset(u32 block_fnumber, u32 lfo_pm) {
    constexpr std::array<s32, 8> halves = {2, 1, 0, -1, -2, -1, 0, 1};
    constexpr u32 FNUMBER_TOP_BITS = 0x01C0;  // vibrato scales with these
    return static_cast<s32>(field_of(block_fnumber, FNUMBER_TOP_BITS)) * halves[lfo_pm] / 2;
}

constexpr u32 NOISE_TAPS = 0x800302;

constexpr u32 next_noise(u32 lfsr) { return (lfsr ^ (lfsr & 1 ? NOISE_TAPS : 0)) >> 1; }

u32 noise_after(u32 lfsr, std::size_t samples) {
    static constexpr auto eight_steps = [] {
        std::array<u32, 256> table{};
        for (u32 byte = 0; byte < table.size(); ++byte) {
            table[byte] = byte;
            for (int step = 0; step < 8; ++step) table[byte] = next_noise(table[byte]);
        }
        return table;
    }();
    for (; samples >= 8; samples -= 8) lfsr = lfsr >> 8 ^ eight_steps[low_byte(lfsr)];
    for (; samples > 0; --samples) lfsr = next_noise(lfsr);
    return lfsr;
}

Ym2413Counters counters_after(Ym2413Counters counters, u32 samples) {
    counters.eg += samples;
    counters.lfo_am += samples * YM2413_LFO_AM_STEP;
    if (counters.lfo_am >= YM2413_LFO_AM_PERIOD) counters.lfo_am -= YM2413_LFO_AM_PERIOD;
    counters.lfo_pm += samples * YM2413_LFO_PM_STEP;
    return counters;
}

constexpr u32 samples_in_lfo_step(u32 counter, u32 step) {
    return (~counter & ((1u << YM2413_LFO_FRACTION_BITS) - 1)) / step + 1;
}

bool envelope_has_arrived(const Ym2413Slot& slot) {
    switch (slot.eg_state) {
        case YM2413_EG_ATTACK: return slot.envelope <= 0;
        case YM2413_EG_DECAY: return slot.envelope >= slot.sustain_level;
        default: return slot.envelope >= YM2413_ENVELOPE_MAX;
    }
}

// An operator during a batch.
struct Voice {
    Ym2413Slot* slot;
    const Ym2413Channel* channel;
    bool releases;  // a melody's modulator keeps its level after the key is let go

    FmRate rate{};
    u32 due_mask = 0;

    u32 phase = 0;
    u32 step = 0;
    u32 attenuation = 0;
    std::span<const u16> wave{};
    std::span<const s16> levels{};  // the level table from `attenuation` on

    bool is_quiet() const { return attenuation == YM2413_ENVELOPE_QUIET; }
    u32 sine_index() const { return phase >> PHASE_FRACTION_BITS; }
    s32 at(u32 index) const { return levels[wave[index % FM_SINE_SIZE]]; }
};

// Null while the envelope rests.
const FmRate* current_rate(const Voice& voice) {
    const Ym2413Slot& slot = *voice.slot;
    switch (slot.eg_state) {
        case YM2413_EG_DAMP: return &slot.rate_pairs[YM2413_RATE_DAMP];
        case YM2413_EG_ATTACK: return &slot.rate_pairs[YM2413_RATE_ATTACK];
        case YM2413_EG_DECAY: return &slot.rate_pairs[YM2413_RATE_DECAY];
        case YM2413_EG_SUSTAIN:
            if (slot.sustained || envelope_has_arrived(slot)) return nullptr;
            return &slot.rate_pairs[YM2413_RATE_RELEASE];
        case YM2413_EG_RELEASE:
            if (!voice.releases) return nullptr;
            return &slot.rate_pairs[slot.sustained && !voice.channel->sustain_on
                                        ? YM2413_RATE_RELEASE
                                        : YM2413_RATE_HELD_RELEASE];
        default: return nullptr;
    }
}

void schedule_envelope(Voice& voice) {
    const FmRate* rate = current_rate(voice);
    const bool moves = rate && (rate->row != YM2413_ROW_STILL || envelope_has_arrived(*voice.slot));
    voice.rate = moves ? *rate : FmRate{0, YM2413_ROW_STILL};
    voice.due_mask = moves ? rate->due_mask() : FM_DUE_NEVER;
}

void step_envelope(Voice& voice, u32 counter) {
    if (counter & voice.due_mask || voice.due_mask == FM_DUE_NEVER) return;
    Ym2413Slot& slot = *voice.slot;
    const s32 step = ym2413_eg_step_table[voice.rate.row][voice.rate.column(counter)];
    slot.envelope += slot.eg_state == YM2413_EG_ATTACK ? ~slot.envelope * step >> 2 : step;
    if (!envelope_has_arrived(slot)) return;

    slot.envelope = std::clamp(slot.envelope, 0, YM2413_ENVELOPE_MAX);
    switch (slot.eg_state) {
        case YM2413_EG_DAMP:
            // The phase restarts just before it takes this sample's step.
            slot.phase = voice.step;
            slot.eg_state = YM2413_EG_ATTACK;
            break;
        case YM2413_EG_ATTACK: slot.eg_state = YM2413_EG_DECAY; break;
        case YM2413_EG_DECAY: slot.eg_state = YM2413_EG_SUSTAIN; break;
        case YM2413_EG_RELEASE: slot.eg_state = YM2413_EG_OFF; break;
        default: break;
    }
    schedule_envelope(voice);
}

// Takes the voice's level and pitch for the coming stretch, and returns how long that can be. The
// LFOs move before a sample is made, the envelopes after.
u32 begin_stretch(Voice& voice, const Ym2413Counters& now, const Ym2413Counters& next) {
    const Ym2413Slot& slot = *voice.slot;
    u32 samples = fm_ticks_until_due(now.eg, voice.due_mask);

    u32 attenuation = slot.envelope + slot.level_sum;
    if (slot.am_enabled && attenuation < YM2413_ENVELOPE_QUIET) {
        attenuation += ym2413_lfo_am_table[next.lfo_am >> YM2413_LFO_FRACTION_BITS] / 2;
        samples = std::min(samples, samples_in_lfo_step(next.lfo_am, YM2413_LFO_AM_STEP));
    }
    voice.attenuation = std::min(attenuation, YM2413_ENVELOPE_QUIET);
    voice.levels =
        std::span{ym2413_level_table}.subspan(voice.attenuation * ATTENUATION_PER_ENVELOPE_STEP);
    voice.wave = std::span{ym2413_sine_table}.subspan(slot.wave_offset, FM_SINE_SIZE);

    voice.phase = slot.phase;
    voice.step = slot.phase_step;
    if (slot.vibrato) {
        const u32 block_fnumber = voice.channel->block_fnumber;
        const s32 offset =
            vibrato_offset(block_fnumber, next.lfo_pm >> YM2413_LFO_FRACTION_BITS & 7);
        if (offset) voice.step = ym2413_base_step(2 * block_fnumber + offset) * slot.multiple;
        samples = std::min(samples, samples_in_lfo_step(next.lfo_pm, YM2413_LFO_PM_STEP));
    }
    return samples;
}

constexpr int GROUP_CHANNELS = 3;
using Group = std::array<Voice, GROUP_CHANNELS * YM2413_OPERATORS>;

// Runs the envelopes and phases of three channels through a batch, and has `synthesise` add the
// sound of each stretch.
template <class Synthesise>
void run_group(int first_channel, bool drums, std::span<s32> out, Synthesise synthesise) {
    Group voices;
    for (std::size_t i = 0; i < voices.size(); ++i) {
        Ym2413Channel& channel = ym2413_chip.channels[first_channel + i / YM2413_OPERATORS];
        const std::size_t op = i % YM2413_OPERATORS;
        voices[i] = {&channel.slot[op], &channel, drums || op == YM2413_CARRIER};
        schedule_envelope(voices[i]);
    }

    Ym2413Counters counters = ym2413_chip.counters;
    while (!out.empty()) {
        const Ym2413Counters next = counters_after(counters, 1);
        u32 count = static_cast<u32>(out.size());
        for (Voice& voice : voices) count = std::min(count, begin_stretch(voice, counters, next));

        synthesise(voices, out.first(count));
        out = out.subspan(count);

        counters = counters_after(counters, count);
        for (Voice& voice : voices) {
            voice.slot->phase += voice.step * count;
            step_envelope(voice, counters.eg);
        }
    }
}

// A modulator and its carrier during a stretch.
class Pair {
public:
    Pair(const Voice& modulator, const Voice& carrier)
        : modulator_(modulator), carrier_(carrier), outputs_(modulator.slot->feedback_out) {}

    bool is_quiet() const {
        return modulator_.is_quiet() && carrier_.is_quiet() && !outputs_[0] && !outputs_[1];
    }

    // The modulator is heard a sample late.
    s32 next_sample() {
        auto& [older, newer] = outputs_;
        const s32 feedback = (older + newer) << shift_ >> PHASE_FRACTION_BITS;
        older = std::exchange(newer, modulator_.at(modulator_.sine_index() + feedback));
        const s32 sample = carrier_.at(carrier_.sine_index() + 2 * older);
        modulator_.phase += modulator_.step;
        carrier_.phase += carrier_.step;
        return sample;
    }

    void finish() const { modulator_.slot->feedback_out = outputs_; }

private:
    Voice modulator_, carrier_;
    std::array<s32, 2> outputs_;

    // No feedback is a shift clean out of the phase.
    int shift_ = modulator_.slot->feedback_shift ? modulator_.slot->feedback_shift : PHASE_BITS;
};

// Feedback makes each of a modulator's samples wait for the one before. Three channels side by side
// take hardly longer than one.
void synthesise_melody(const Group& voices, std::span<s32> out) {
    Pair a{voices[0], voices[1]}, b{voices[2], voices[3]}, c{voices[4], voices[5]};
    if (a.is_quiet() && b.is_quiet() && c.is_quiet()) return;

    for (s32& sample : out) sample += a.next_sample() + b.next_sample() + c.next_sample();
    a.finish();
    b.finish();
    c.finish();
}

// The hi-hat, snare and cymbal jump between fixed points of the wave, which bits of the hi-hat's
// and cymbal's phases and the noise choose. Drums are twice as loud as the melody.
void synthesise_drums(const Group& voices, u32 lfsr, std::span<s32> out) {
    static constexpr std::array<std::array<u16, 2>, 2> hat_points = {
        {{0x0D0, 0x034}, {0x234, 0x2D0}}};
    Pair bass{voices[0], voices[1]};
    if (bass.is_quiet() && std::ranges::all_of(voices, &Voice::is_quiet)) return;

    Voice hat = voices[2], snare = voices[3], tom = voices[4], cymbal = voices[5];
    for (s32& sample : out) {
        const u32 noise = lfsr & 1;
        const u32 h = hat.sine_index();
        const u32 c = cymbal.sine_index();
        const u32 ring = ((h >> 7 ^ h >> 2) | h >> 3 | c >> 5 | c >> 3) & 1;

        sample += 2 * (bass.next_sample() + hat.at(hat_points[ring][noise]) +
                       snare.at((0x100 + (h & 0x100)) ^ noise << 8) + tom.at(tom.sine_index()) +
                       cymbal.at(0x100 | ring << 9));
        hat.phase += hat.step;
        tom.phase += tom.step;
        cymbal.phase += cymbal.step;
        lfsr = next_noise(lfsr);
    }
    bass.finish();
}

void ym2413_render_rhythm(std::span<s32> out) {
    u32 lfsr = ym2413_chip.noise_lfsr;
    run_group(YM2413_BASS_DRUM, true, out, [&lfsr](const Group& voices, std::span<s32> stretch) {
        synthesise_drums(voices, lfsr, stretch);
        lfsr = noise_after(lfsr, stretch.size());
    });
}

}  // namespace

void ym2413_build_tables() {
    const auto sine = std::span{ym2413_sine_table}.first<FM_SINE_SIZE>();
    const auto half_sine = std::span{ym2413_sine_table}.last<FM_SINE_SIZE>();
    fm_build_sine_table(sine);
    std::ranges::fill(half_sine, YM2413_LEVEL_TABLE_SIZE);
    std::ranges::copy(sine.first(FM_SINE_SIZE / 2), half_sine.begin());

    fm_build_level_table(std::span{ym2413_level_table}.first(YM2413_LEVEL_TABLE_SIZE), 0);
}

void ym2413_render(u32 first, u32 count) {
    const auto out = std::span{fm_stream.samples.left}.subspan(first, count);
    std::ranges::fill(out, 0);

    if (ym2413_rhythm_is_on()) ym2413_render_rhythm(out);
    const int melody_channels = ym2413_rhythm_is_on() ? YM2413_BASS_DRUM : YM2413_CHANNELS;
    for (int channel = 0; channel < melody_channels; channel += GROUP_CHANNELS) {
        run_group(channel, false, out, synthesise_melody);
    }
    ym2413_chip.counters = counters_after(ym2413_chip.counters, count);
    ym2413_chip.noise_lfsr = noise_after(ym2413_chip.noise_lfsr, count);

    // With the setting off no write gets through, so a note could never be ended.
    const bool heard = ym2413_enable_latch && sys_has_ym2413();
    for (s32& sample : out) sample = heard ? 2 * sample : 0;
    std::ranges::copy(out, fm_stream.samples.right.begin() + first);
}
