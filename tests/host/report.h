// How a guest reports to its test: a block of 16-bit words in the guest CPU's byte order, at the
// start of the console's RAM. First comes the number of entries, then the finishing mark, then the
// entries. tests/guests/md/md.h has the same for guests written in C.
#pragma once

#include <span>
#include <vector>

#include "common/types.h"

constexpr u32 REPORT_COUNT = 0;
constexpr u32 REPORT_MARK = 2;
constexpr u32 REPORT_ENTRIES = 4;
constexpr u16 REPORT_FINISHED = 0x600D;

constexpr u32 REPORT_ADDRESS_68000 = 0xFF0000;
constexpr u16 REPORT_ADDRESS_Z80_SYSTEM = 0xC000;
constexpr u16 REPORT_ADDRESS_SOUND_CPU = 0x1800;

using Report = std::vector<u16>;

// These take the block from a save state, which holds the words of any CPU low byte first.
inline Report read_report(std::span<const u8> block) {
    Report entries(load_word(&block[REPORT_COUNT]));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        entries[i] = load_word(&block[REPORT_ENTRIES + 2 * i]);
    }
    return entries;
}

inline bool report_is_finished(std::span<const u8> block) {
    return load_word(&block[REPORT_MARK]) == REPORT_FINISHED;
}
