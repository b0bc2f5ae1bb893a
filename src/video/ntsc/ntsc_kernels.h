// The filter is linear, so a line is the sum of what each of its pixels gives on its own. That
// contribution, the kernel, is worked out beforehand for every colour and every alignment of a
// pixel against the colour subcarrier.
#pragma once

#include <array>

#include "common/types.h"
#include "video/pixel_vector.h"

// A group of INPUTS pixels makes OUTPUTS pixels. The one at place p of its group adds ENTRIES
// values, to the outputs from 2p on.
struct NtscWide {
    static constexpr int COLOUR_BITS = 3, INPUTS = 4, OUTPUTS = 8, ALIGNMENTS = 2, ENTRIES = 16;
};
struct NtscNarrow {
    static constexpr int COLOUR_BITS = 4, INPUTS = 3, OUTPUTS = 7, ALIGNMENTS = 3, ENTRIES = 14;
};

// A value is three 10-bit fields, red highest, above one spare bit. In a field 512 is black.
constexpr u32 ntsc_pack(u32 r, u32 g, u32 b) { return ((r << 10 | g) << 10 | b) << 1; }

// A group's outputs are summed in two vectors. A kernel is stored spread over the lanes that it
// is added to, starting with the vector that its first value lies in.
constexpr int NTSC_VECTOR_LANES = 4;
constexpr int NTSC_GROUP_VECTORS = 2;
constexpr int ntsc_first_vector(int place) { return place / 2; }
constexpr int ntsc_vector_count(int place) { return 4 + place % 2; }
using NtscKernel = std::array<u32x4, ntsc_vector_count(1)>;

// By the colour's number, whose components are COLOUR_BITS wide with red lowest, and alignment.
template <class Variant>
using NtscTable =
    std::array<std::array<NtscKernel, Variant::ALIGNMENTS>, 1 << 3 * Variant::COLOUR_BITS>;

inline NtscTable<NtscWide> ntsc_table_wide;
inline NtscTable<NtscNarrow> ntsc_table_narrow;
