// The filter's pass over a line: adds up the pixels' kernels, and clamps the sums.
#include <algorithm>

#include "video/ntsc/ntsc.h"
#include "video/ntsc/ntsc_kernels.h"
#include "video/palette.h"
#include "video/render.h"

namespace {

// A kernel reaches two groups beyond its own, so that many are summed before the first output.
constexpr int LEAD_IN_GROUPS = 2;

// A line's codes, between stretches of code 0.
using PaddedLine = std::array<u8, 384>;

template <class Variant>
u16 colour_number(u16 rgb565) {
    constexpr int BITS = Variant::COLOUR_BITS;
    constexpr u16 MASK = (1 << BITS) - 1;
    return rgb565 >> (16 - BITS) | (rgb565 >> (11 - BITS) & MASK) << BITS |
           (rgb565 >> (5 - BITS) & MASK) << 2 * BITS;
}

// A field's top two bits are 10 when it is in range, 11 above that and 01 or 00 below. From them
// come masks that set or clear the other eight.
u32x4 clamp_to_rgb565(u32x4 sums) {
    constexpr u32 RANGE_BITS = 0x00300C03, MASK_BASE = 0x20280A02;
    const u32x4 range = sums >> 9 & RANGE_BITS;
    const u32x4 raised = MASK_BASE - range;
    const u32x4 clamped = (sums | raised) & (raised - range);
    return (clamped >> 13 & 0xF800) | (clamped >> 8 & 0x07E0) | (clamped >> 4 & 0x001F);
}

// Always stores eight pixels; the narrow filter's next group overwrites the last.
void store_group(std::span<u16> row, int x, u32x4 left, u32x4 right) {
    const u16x8 pixels = __builtin_shufflevector(
        u16x8(clamp_to_rgb565(left)), u16x8(clamp_to_rgb565(right)), 0, 2, 4, 6, 8, 10, 12, 14);
    std::memcpy(row.subspan(x, 8).data(), &pixels, sizeof pixels);
}

template <class Variant>
void blit(const NtscTable<Variant>& table, const PaddedLine& line, int groups, std::span<u16> row) {
    std::array<u16, 256> numbers;
    std::ranges::transform(render_pixel_lut, numbers.begin(), colour_number<Variant>);

    std::array<u32x4, (LEAD_IN_GROUPS + 1) * NTSC_GROUP_VECTORS> sums{};
    for (int group = 0; group < LEAD_IN_GROUPS + groups; ++group) {
        for (int place = 0; place < Variant::INPUTS; ++place) {
            const u8 code = line[group * Variant::INPUTS + place];
            const NtscKernel& kernel = table[numbers[code]][place % Variant::ALIGNMENTS];
            for (int v = 0; v < ntsc_vector_count(place); ++v) {
                sums[ntsc_first_vector(place) + v] += kernel[v];
            }
        }
        if (group >= LEAD_IN_GROUPS) {
            store_group(row, (group - LEAD_IN_GROUPS) * Variant::OUTPUTS, sums[0], sums[1]);
        }
        sums = {sums[2], sums[3], sums[4], sums[5]};
    }
}

void place_codes(PaddedLine& line, int start, std::span<const u8> codes) {
    std::copy(codes.begin(), codes.end(), std::span{line}.subspan(start, codes.size()).begin());
}

}  // namespace

// The line starts three pixels early, which centres each pixel's kernel on it.
void ntsc_blit_wide(std::span<const u8> codes, std::span<u16> row) {
    PaddedLine line{};
    place_codes(line, LEAD_IN_GROUPS * NtscWide::INPUTS - 3, codes);
    blit<NtscWide>(ntsc_table_wide, line, codes.size() / NtscWide::INPUTS, row);
}

// The pixels that make no whole group end the lead-in, after black.
void ntsc_blit_narrow(std::span<const u8> codes, std::span<u16> row) {
    constexpr int LEAD_IN = LEAD_IN_GROUPS * NtscNarrow::INPUTS;
    PaddedLine line{};
    line[LEAD_IN - 2] = line[LEAD_IN - 1] = RENDER_BLACK_PIXEL;
    place_codes(line, LEAD_IN - codes.size() % NtscNarrow::INPUTS, codes);

    // The spare eighth pixel of the last group is no part of the picture.
    const int width = ntsc_width_narrow(codes.size());
    const u16 beyond = row[width];
    blit<NtscNarrow>(ntsc_table_narrow, line, width / NtscNarrow::OUTPUTS, row);
    row[width] = beyond;
}
