// Works out the filter's kernels for a preset.
#include "video/ntsc/ntsc_kernels.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>
#include <optional>
#include <span>

#include "video/video_out.h"

namespace {

// Each runs from about -1 to 1, with 0 neutral. Hue, contrast, brightness and gamma stay neutral.
struct NtscSetup {
    float saturation;
    float sharpness;
    float resolution;  // luma bandwidth
    float artifacts;   // chroma leaking into luma
    float fringing;    // luma leaking into chroma
    float bleed;       // chroma blur
};

// In the order of NtscPreset.
constexpr NtscSetup ntsc_presets_wide[] = {
    {-1, 0.2f, 0, -0.2f, -0.2f, -1},
    {0, 0, 0, 0, 0, 0},
    {0, 0, 0.2f, -1, -1, 0},
    {0, 0.2f, 0.7f, -1, -1, -1},
};
constexpr NtscSetup ntsc_presets_narrow[] = {
    {-1, 0.2f, 0.2f, -0.2f, -0.2f, -1},
    {0, 0, 0.25f, 0, 0, 0},
    {0, 0, 0.25f, -1, -1, 0},
    {0, 0.2f, 0.7f, -1, -1, -1},
};

// How a pixel covers four successive samples of the signal, a quarter of a subcarrier cycle apart.
struct NtscAlignment {
    int offset;  // the tap for its first output
    float negate;
    std::array<float, 4> weight;
};

constexpr NtscAlignment ntsc_alignments_wide[] = {
    {21, +1, {0.1f, 0.9f, 0.9f, 0.1f}},
    {21, -1, {0.1f, 0.9f, 0.9f, 0.1f}},
};
constexpr NtscAlignment ntsc_alignments_narrow[] = {
    {353, +1, {1, 1, 0.6667f, 0}},
    {22, -1, {0.3333f, 1, 1, 0.3333f}},
    {154, +1, {0, 0.6667f, 1, 1}},
};

// The weights of I and Q in red, green and blue.
constexpr std::array<float, 6> ntsc_default_decoder = {0.956f,  0.621f,  -0.272f,
                                                       -0.647f, -1.105f, 1.702f};

constexpr float RGB_UNIT = 256, RGB_OFFSET = 512.5f, GAMMA = 1.1333f;
constexpr u32 PACKED_BLACK = ntsc_pack(512, 512, 512);

// One phase of the filter is the chroma taps followed by the luma taps. The narrow filter makes
// seven outputs of eight samples, and has a phase for each.
constexpr int TAP_RADIUS = 16, TAPS = 2 * TAP_RADIUS + 1, PHASE_SIZE = 2 * TAPS;
constexpr int RESAMPLED_PHASES = 7;

struct NtscDecoder {
    float saturation, artifacts, fringing;
    int phases = 1;
    std::array<float, RESAMPLED_PHASES * PHASE_SIZE> taps{};
};

struct Yiq {
    float y, i, q;
};

void normalise(std::span<float> taps, std::size_t first, std::size_t stride) {
    float sum = 0;
    for (std::size_t i = first; i < taps.size(); i += stride) sum += taps[i];
    for (std::size_t i = first; i < taps.size(); i += stride) taps[i] /= sum;
}

// The closed form of a sum of harmonics that fade or grow with the sharpness, in a Blackman window.
void build_luma_taps(std::span<float> taps, const NtscSetup& setup, float cutoff) {
    constexpr float HARMONICS = 32, WINDOW_STEP = std::numbers::pi_v<float> / TAP_RADIUS;
    const float rolloff = 1 + setup.sharpness * 0.032f;
    const float last = std::pow(rolloff, HARMONICS);
    const float step = ((setup.resolution + 1) * (setup.resolution + 1) + 1) * cutoff;
    for (int j = 0; j < TAPS; ++j) {
        const float angle = (j - TAP_RADIUS) * step, rolled = rolloff * std::cos(angle);
        // Without a rolloff, the centre would be 0 / 0.
        float tap = HARMONICS;
        if (j != TAP_RADIUS || last < 0.981f || last > 1.056f) {
            const float sum = 1 - rolled - last * std::cos(HARMONICS * angle) +
                              last * rolloff * std::cos((HARMONICS - 1) * angle);
            tap = sum / (1 - 2 * rolled + rolloff * rolloff) - 0.5f;
        }
        taps[j] = tap * (0.42f - 0.5f * std::cos(j * WINDOW_STEP) +
                         0.08f * std::cos(2 * j * WINDOW_STEP));
    }
    normalise(taps, 0, 1);
}

// A Gaussian. I and Q lie in alternate samples, so each half of the taps sums to one.
void build_chroma_taps(std::span<float> taps, const NtscSetup& setup) {
    const float bleed = setup.bleed < 0 ? std::pow(setup.bleed, 8.0f) * -46.153847f : setup.bleed;
    const float falloff = -0.03125f + 0.0203125f * bleed;
    for (int x = -TAP_RADIUS; x <= TAP_RADIUS; ++x) {
        taps[x + TAP_RADIUS] = std::exp(x * x * falloff);
    }
    normalise(taps, 0, 2);
    normalise(taps, 1, 2);
}

NtscDecoder build_decoder(const NtscSetup& setup, float neutral_fringing, float luma_cutoff) {
    NtscDecoder decoder{.saturation = setup.saturation + 1,
                        .artifacts = setup.artifacts * 0.4f + 0.4f,
                        .fringing = setup.fringing * neutral_fringing + neutral_fringing};
    build_chroma_taps(std::span{decoder.taps}.first(TAPS), setup);
    build_luma_taps(std::span{decoder.taps}.subspan(TAPS, TAPS), setup, luma_cutoff);
    return decoder;
}

// Each phase lies another eighth of a sample along.
void resample_taps(NtscDecoder& decoder) {
    const auto taps = decoder.taps;
    decoder.phases = RESAMPLED_PHASES;
    for (int phase = 0; phase < RESAMPLED_PHASES; ++phase) {
        const float weight = 1 - (phase + 1) / 8.0f;
        float remainder = 0;
        for (int t = 0; t < PHASE_SIZE; ++t) {
            decoder.taps[phase * PHASE_SIZE + t] = taps[t] * weight + remainder;
            remainder = taps[t] - taps[t] * weight;
        }
    }
}

// The next output is one sample on, in the next phase. The phases' eighths add up to one more.
int next_tap(const NtscDecoder& decoder, int tap) {
    if (decoder.phases == 1) return tap - 1;
    const int last_phase = (decoder.phases - 1) * PHASE_SIZE;
    return tap < last_phase ? tap + PHASE_SIZE - 1 : tap - last_phase - 2;
}

Yiq encode(float r, float g, float b) {
    return {0.299f * r + 0.587f * g + 0.114f * b, 0.596f * r - 0.275f * g - 0.321f * b,
            0.212f * r - 0.523f * g + 0.311f * b};
}

u32 decode(const NtscDecoder& decoder, Yiq colour) {
    const auto component = [&](int n) {
        return s32(colour.y + decoder.saturation * ntsc_default_decoder[2 * n] * colour.i +
                   decoder.saturation * ntsc_default_decoder[2 * n + 1] * colour.q);
    };
    return ntsc_pack(component(0), component(1), component(2));
}

// Modulates one pixel into its four samples, and filters those into its share of each output.
void build_entries(std::span<u32> entries, const NtscDecoder& decoder, Yiq colour,
                   const NtscAlignment& alignment) {
    const auto& [first_tap, negate, w] = alignment;
    const float y = colour.y - RGB_OFFSET, i = colour.i, q = colour.q;
    const float fringe = y * decoder.fringing * negate, artifact = decoder.artifacts * negate;
    const float chroma[] = {(i + fringe) * w[0], (q + fringe) * w[1], (i - fringe) * w[2],
                            (q - fringe) * w[3]};
    const float luma[] = {(y + i * artifact) * w[0], (y + q * artifact) * w[1],
                          (y - i * artifact) * w[2], (y - q * artifact) * w[3]};

    int tap = first_tap;
    for (u32& entry : entries) {
        const auto c = std::span{decoder.taps}.subspan(tap, 4);
        const auto l = std::span{decoder.taps}.subspan(tap + TAPS, 4);
        const Yiq output = {std::inner_product(l.begin(), l.end(), luma, 0.0f) + RGB_OFFSET,
                            c[0] * chroma[0] + c[2] * chroma[2],
                            c[1] * chroma[1] + c[3] * chroma[3]};
        entry = decode(decoder, output) - PACKED_BLACK;
        tap = next_tap(decoder, tap);
    }
}

template <class Variant>
using Entries = std::array<std::array<u32, Variant::ENTRIES>, Variant::ALIGNMENTS>;

// Puts what rounding lost, and the black level, into the last alignment's central entries, so that
// a field of one colour sums to exactly that colour.
template <class Variant>
void correct_entries(Entries<Variant>& entries, u32 packed_colour) {
    constexpr int PERIOD = Variant::OUTPUTS * Variant::ALIGNMENTS / Variant::INPUTS;
    constexpr int LAST = Variant::ALIGNMENTS - 1, CORRECTED_END = 10;
    std::array<u32, PERIOD> sums{};
    for (int place = 0; place <= LAST; ++place) {
        for (int e = 0; e < Variant::ENTRIES; ++e) {
            sums[(2 * place + e) % PERIOD] += entries[place][e];
        }
    }
    for (int e = CORRECTED_END - PERIOD; e < CORRECTED_END; ++e) {
        entries[LAST][e] += packed_colour - sums[(2 * LAST + e) % PERIOD];
    }
}

template <class Variant>
NtscKernel spread_over_lanes(std::span<const u32> entries, int place) {
    NtscKernel kernel{};
    for (int e = 0; e < Variant::ENTRIES; ++e) {
        const int group = (2 * place + e) / Variant::OUTPUTS;
        const int lane = (2 * place + e) % Variant::OUTPUTS;
        const int vector = group * NTSC_GROUP_VECTORS + lane / NTSC_VECTOR_LANES;
        kernel[vector - ntsc_first_vector(place)][lane % NTSC_VECTOR_LANES] = entries[e];
    }
    return kernel;
}

template <class Variant>
void build_table(NtscTable<Variant>& table, const NtscDecoder& decoder,
                 std::span<const NtscAlignment> alignments) {
    constexpr u32 LEVELS = 1 << Variant::COLOUR_BITS;
    std::array<float, LEVELS> levels;
    for (u32 i = 0; i < LEVELS; ++i) {
        levels[i] = std::pow(i * (1.0f / (LEVELS - 1)), GAMMA) * RGB_UNIT + RGB_OFFSET;
    }

    for (u32 n = 0; n < table.size(); ++n) {
        const Yiq colour =
            encode(levels[n % LEVELS], levels[n / LEVELS % LEVELS], levels[n / LEVELS / LEVELS]);
        Entries<Variant> entries;
        for (int place = 0; place < Variant::ALIGNMENTS; ++place) {
            build_entries(entries[place], decoder, colour, alignments[place]);
        }
        correct_entries<Variant>(entries, decode(decoder, colour));
        for (int place = 0; place < Variant::ALIGNMENTS; ++place) {
            table[n][place] = spread_over_lanes<Variant>(entries[place], place);
        }
    }
}

void ntsc_init_wide(const NtscSetup& setup) {
    const NtscDecoder decoder = build_decoder(setup, 0.3f, 0.019379700581584336f);
    build_table<NtscWide>(ntsc_table_wide, decoder, ntsc_alignments_wide);
}

void ntsc_init_narrow(const NtscSetup& setup) {
    NtscDecoder decoder = build_decoder(setup, 0.8f, 0.019634954923912207f);
    resample_taps(decoder);
    build_table<NtscNarrow>(ntsc_table_narrow, decoder, ntsc_alignments_narrow);
}

std::optional<NtscPreset> preset_in_tables;

}  // namespace

void ntsc_select_preset(NtscPreset preset) {
    if (preset_in_tables == preset) return;
    ntsc_init_wide(ntsc_presets_wide[preset]);
    ntsc_init_narrow(ntsc_presets_narrow[preset]);
    preset_in_tables = preset;
}
