// Emulated time. Everything is counted in master clocks from the start of the current frame.
#pragma once

#include "common/types.h"

constexpr u32 MASTER_CLOCK_NTSC = 53693175;
constexpr u32 MASTER_CLOCK_PAL = 53203424;

constexpr u32 MASTER_CLOCKS_PER_LINE = 3420;
constexpr u32 LINES_PER_FRAME_NTSC = 262;
constexpr u32 LINES_PER_FRAME_PAL = 313;
constexpr u32 MASTER_CLOCKS_PER_FRAME_NTSC = MASTER_CLOCKS_PER_LINE * LINES_PER_FRAME_NTSC;
constexpr u32 MASTER_CLOCKS_PER_FRAME_PAL = MASTER_CLOCKS_PER_LINE * LINES_PER_FRAME_PAL;

constexpr double FRAME_RATE_NTSC = 59.92274340431231;
constexpr double FRAME_RATE_PAL = 49.70145918577060;

// The Mega CD has its own crystal: its unit is a quarter of a sub-CPU clock.
constexpr u32 MCD_CLOCKS_PER_LINE = 3184;

inline u32 sys_master_clock = MASTER_CLOCK_NTSC;
inline u8 vdp_is_pal = 0;
inline u16 vdp_lines_per_frame = LINES_PER_FRAME_NTSC;

// What `vdp_lines_per_frame` becomes once the machine is built.
inline u32 sys_standard_lines() { return vdp_is_pal ? LINES_PER_FRAME_PAL : LINES_PER_FRAME_NTSC; }

inline u32 sys_clocks_per_frame() { return vdp_lines_per_frame * MASTER_CLOCKS_PER_LINE; }
