// How a guest reports to its test: a block of 16-bit words in the guest CPU's byte order, at the
// start of the console's RAM. First comes the number of entries, then the finishing mark, then the
// entries. tests/guests/md/md.h has the same for guests written in C.
#pragma once

#include "common/types.h"

constexpr u32 REPORT_COUNT = 0;
constexpr u32 REPORT_MARK = 2;
constexpr u32 REPORT_ENTRIES = 4;
constexpr u16 REPORT_FINISHED = 0x600D;

constexpr u32 REPORT_ADDRESS_68000 = 0xFF0000;
constexpr u16 REPORT_ADDRESS_Z80_SYSTEM = 0xC000;
constexpr u16 REPORT_ADDRESS_SOUND_CPU = 0x1800;
