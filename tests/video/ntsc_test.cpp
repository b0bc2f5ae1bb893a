// The filter against a model that works each output pixel out from the samples of the signal, in
// double precision and without any tables.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <valarray>

#include "video/vdp_rig.h"

namespace {

using Rgb = std::valarray<double>;

struct Preset {
    NtscPreset id;
    double saturation, sharpness, wide_resolution, narrow_resolution, leakage, bleed;
};

constexpr Preset PRESETS[] = {
    {NTSC_PRESET_MONOCHROME, 0, 0.2, 0, 0.2, 0.8, -1},
    {NTSC_PRESET_COMPOSITE, 1, 0, 0, 0.25, 1, 0},
    {NTSC_PRESET_SVIDEO, 1, 0, 0.2, 0.25, 0, 0},
    {NTSC_PRESET_RGB, 1, 0.2, 0.7, 0.7, 0, -1},
};

// The constructor works out the weights of the two low-pass filters once. An output pixel is then
// the sum of what the input pixels near it contribute: a pixel is encoded to brightness and two
// colour signals, spread over four samples, filtered and decoded to RGB.
class Television {
public:
    Television(const Preset& preset, bool wide) : preset_(preset), wide_(wide) {
        const double resolution = wide ? preset.wide_resolution : preset.narrow_resolution;
        const double step = (std::pow(resolution + 1, 2) + 1) * (wide ? 0.01937970 : 0.01963495);
        // A negative bleed narrows the colour filter. The factor goes from -0.03125 to -0.96875,
        // so the weight one sample from the centre drops from 0.97 to 0.38 before scaling.
        const double falloff = -0.03125 + 0.0203125 * (preset.bleed < 0 ? -46.153847 : 0);
        double luma_sum = 0, chroma_sums[2] = {};
        for (int x = -16; x <= 16; ++x) {
            double tap = -0.5;
            for (int harmonic = 0; harmonic < 32; ++harmonic) {
                tap += std::pow(1 + preset.sharpness * 0.032, harmonic) *
                       std::cos(harmonic * x * step);
            }
            // Without sharpening the 32 harmonics add up to 31.5 at the centre, and 32 is used in
            // its place.
            if (x == 0 && preset.sharpness == 0) tap = 32;
            const double phase = (x + 16) * std::numbers::pi / 16;
            luma_sum += luma_[x + 16] =
                tap * (0.42 - 0.5 * std::cos(phase) + 0.08 * std::cos(2 * phase));
            // The two colour signals take turns from sample to sample, so a sum meets either the
            // even or the odd weights. Each half is therefore scaled to 1 by itself, while the
            // brightness weights share one sum.
            chroma_sums[x & 1] += chroma_[x + 16] = std::exp(x * x * falloff);
        }
        for (int t = 0; t < 33; ++t) luma_[t] /= luma_sum, chroma_[t] /= chroma_sums[t & 1];
    }

    // The pixels are by position, which is counted from the start of a group.
    Rgb output(const Words& pixels, int index) const {
        Rgb sum(3);
        for (int position = 0; position < std::ssize(pixels); ++position) {
            const int offset = index - first_output(position);
            // A pixel reaches 16 outputs in the wide filter and 14 in the narrow one, counted from
            // its first.
            if (offset < 0 || offset >= (wide_ ? 16 : 14)) continue;
            const Yiq colour = encode(pixels[position]);
            sum += share(colour, position, index);

            // One of the pixels makes up for what a whole field of its colour would lack here.
            if (wide_ ? position % 2 == 1 && offset >= 6 && offset < 10
                      : position % 3 == 2 && offset >= 3 && offset < 10) {
                sum += decode(colour);
                // In a field of one colour these subtractions cancel the shares and leave exactly
                // the decoded colour. The condition picks one pixel for each output: odd wide
                // pixels start 4 outputs apart and own 4, and the last pixels of the narrow groups
                // start 7 apart and own 7.
                for (int n = position - 8; n < position + 8; ++n) sum -= share(colour, n, index);
            }
        }
        return sum;
    }

private:
    using Yiq = std::array<double, 3>;

    int first_output(int position) const {
        // Three narrow pixels make seven outputs, so the starts are 0, 2, 4 and then 7. Position 7
        // starts at 2 * 7 + 1 * 2 = 16.
        return wide_ ? 2 * position : position / 3 * 7 + position % 3 * 2;
    }

    Yiq encode(u16 pixel) const {
        // Only the top bits of a component count, 3 in the wide filter and 4 in the narrow one.
        // The argument of level is the bit just above the component in RGB565, so narrow green is
        // (pixel >> 7) & 15, and a full component gives 256.
        const int bits = wide_ ? 3 : 4, top = (1 << bits) - 1;
        const auto level = [&](int end) {
            return 256 * std::pow((pixel >> (end - bits) & top) / double(top), 1.1333);
        };
        const double r = level(16), g = level(11), b = level(5);
        return {0.299 * r + 0.587 * g + 0.114 * b, 0.596 * r - 0.275 * g - 0.321 * b,
                0.212 * r - 0.523 * g + 0.311 * b};
    }

    Rgb decode(Yiq colour) const {
        const double y = colour[0], i = colour[1] * preset_.saturation,
                     q = colour[2] * preset_.saturation;
        return {y + 0.956 * i + 0.621 * q, y - 0.272 * i - 0.647 * q, y - 1.105 * i + 1.702 * q};
    }

    static double tap_at(const std::array<double, 33>& taps, double distance) {
        const double below = std::floor(distance);
        // The weight between two taps is interpolated. The distance must lie from -16 to below 16,
        // as at() throws beyond the table.
        return std::lerp(taps.at(16 + below), taps.at(17 + below), distance - below);
    }

    // A subcarrier cycle is four samples. The wide filter has two of them to a pixel and one to an
    // output; the narrow one has eight to three pixels and to seven outputs.
    Rgb share(Yiq colour, int position, int index) const {
        // Where neighbouring pixels overlap, their weights add up to 1 for a sample: 0.1 + 0.9 in
        // the wide filter, 2/3 + 1/3 in the narrow one.
        constexpr double WIDE[] = {0.1, 0.9, 0.9, 0.1};
        constexpr double NARROW[3][4] = {
            {1, 1, 2. / 3, 0}, {1. / 3, 1, 1, 1. / 3}, {0, 2. / 3, 1, 1}};
        const int offset = index - first_output(position);
        if (offset < 0 || offset >= (wide_ ? 16 : 14)) return Rgb(3);

        const int first = wide_ ? 2 * position : position / 3 * 8 + position % 3 * 2;
        // The sample on which the filter is centred for this output. The narrow one advances 1.125
        // samples within a group of seven and 1.25 into the next, so index 8 gives 2.875 and index
        // 9 gives 4.125, and a group covers eight samples.
        const double centre =
            wide_ ? index - 5 : (index - 2) / 7 * 8 + (index - 2) % 7 * 1.125 - 3.875;
        Yiq received{};
        for (int n = first; n < first + 4; ++n) {
            const double weight = wide_ ? WIDE[n - first] : NARROW[position % 3][n - first];
            // The carrier's sign runs plus, plus, minus, minus over a cycle. The leakage lets some
            // colour into the brightness and some brightness into the colour, and at 0 the signals
            // stay apart.
            const double carrier = preset_.leakage * (n % 4 < 2 ? 1 : -1);
            const double luma = colour[0], chroma = colour[1 + n % 2];
            received[0] += weight * tap_at(luma_, n - centre) * (luma + 0.4 * carrier * chroma);
            received[1 + n % 2] += weight * tap_at(chroma_, n - centre) *
                                   (chroma + (wide_ ? 0.3 : 0.8) * carrier * luma);
        }
        return decode(received);
    }

    Preset preset_;
    bool wide_;
    std::array<double, 33> luma_{}, chroma_{};
};

// A line of random colours on a coloured backdrop, before and after the filter.
std::pair<Words, Words> draw_line(bool wide, bool borders) {
    VdpRig vdp{HW_MEGA_DRIVE, false, {.overscan = u8(borders ? OVERSCAN_LEFT_RIGHT : 0)}};
    // The generator starts from its default seed, so calls of the same width draw the same tiles
    // and colours. The caller relies on this for the backdrop.
    std::mt19937 random;
    const auto noise = [&](int count) {
        Words words(count);
        for (u16& word : words) word = random();
        return words;
    };
    vdp.enter_mode5(wide);
    vdp.write(WRITE_VRAM, 0, noise(32 * KB));
    vdp.write(WRITE_CRAM, 0, noise(64));
    vdp.set({{7, 5}, {1, 0x44}});

    const auto row = [&](bool filtered) {
        sys_config.ntsc_filter = filtered;
        vdp.run_frame();
        const Picture picture = vdp.picture();
        return Words(picture.pixels.begin(), picture.pixels.begin() + picture.width);
    };
    // The elements of a braced list are evaluated from left to right, so the plain line is drawn
    // before the filtered one, from the same VDP contents.
    return {row(false), row(true)};
}

void expect_like_television(const Preset& preset, bool wide, bool borders) {
    const auto [line, filtered] = draw_line(wide, borders);
    // With borders the line begins in the backdrop, so its first pixel gives that colour for the
    // lines without borders as well.
    const u16 backdrop = draw_line(wide, true).first[0];
    const int width = line.size();
    // A wide line doubles, and a narrow one makes seven outputs for each full group of three and
    // seven more: 256 pixels give 85 * 7 + 7 = 602.
    ASSERT_EQ(filtered.size(), wide ? 2 * width : width / 3 * 7 + 7);

    // Six groups of backdrop come first, and the line begins within the last of them.
    const int lead_in = wide ? 24 : 18;
    Words pixels(lead_in + width + 12, backdrop);
    // The line is copied over the end of these two black pixels. With width % 3 at 1 the first of
    // them remains, and with 2 neither does.
    if (!wide) pixels[lead_in - 2] = pixels[lead_in - 1] = 0;
    std::ranges::copy(line, pixels.begin() + lead_in - (wide ? 3 : width % 3));

    const Television television{preset, wide};
    for (int x = 0; x < std::ssize(filtered); ++x) {
        // The outputs of the lead-in are skipped: 24 * 2 = 48 in the wide filter and 18 / 3 * 7 =
        // 42 in the narrow one.
        const Rgb expected = television.output(pixels, x + (wide ? 48 : 42));
        const int seen[] = {(filtered[x] >> 11) * 8 + 4, (filtered[x] >> 5 & 63) * 4 + 2,
                            (filtered[x] & 31) * 8 + 4};
        // Half a step of RGB565, and the rounding of the values that were added.
        for (int c = 0; c < 3; ++c) {
            // Half a step is 2 for the six bits of green and 4 for the others, which leaves 5 for
            // rounding in either case. The model is clamped because its sums can leave the range
            // of a component.
            ASSERT_NEAR(seen[c], std::clamp(expected[c], 0.0, 255.0), c == 1 ? 7 : 9)
                << "pixel " << x << ", component " << c;
        }
    }
}

TEST(NtscFilter, MatchesTheModelAtEveryEdge) {
    for (const Preset& preset : PRESETS) {
        ntsc_select_preset(preset.id);
        for (const bool wide : {true, false}) {
            for (const bool borders : {false, true}) {
                SCOPED_TRACE(testing::Message() << "preset " << +preset.id << ", wide " << wide
                                                << ", borders " << borders);
                expect_like_television(preset, wide, borders);
            }
        }
    }
}

TEST(NtscFilter, FlatColourStaysFlatEvenIfTheWidthChangesInMidFrame) {
    ntsc_select_preset(NTSC_PRESET_COMPOSITE);
    VdpRig vdp{HW_MEGA_DRIVE, false, {.ntsc_filter = true}};
    vdp.enter_mode5(true);
    vdp.write(WRITE_CRAM, 0, {0x00E});
    vdp.run_frame([&](int line) {
        vdp.set_time(time_at(line, 2000));
        // From here on the lines are 256 pixels wide, but the picture keeps the 640 it started the
        // frame with. Those lines too must be red up to their right end.
        if (line == 100) vdp.set(12, 0);
    });
    const Picture picture = vdp.picture();
    EXPECT_EQ(picture.width, 640);
    EXPECT_EQ(picture.pixels, Words(640 * 224, 0xF800));
}

}  // namespace
