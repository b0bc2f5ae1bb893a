// The VDP's registers and status word, by name.
#pragma once

#include <array>

#include "common/types.h"

inline std::array<u8, 32> vdp_regs;
inline u16 vdp_status;

enum VdpRegister : u8 {
    VDP_REG_MODE1 = 0,
    VDP_REG_MODE2 = 1,
    VDP_REG_PLANE_A = 2,
    VDP_REG_WINDOW = 3,
    VDP_REG_PLANE_B = 4,
    VDP_REG_SPRITE_TABLE = 5,
    VDP_REG_SPRITE_PATTERNS = 6,
    VDP_REG_BACKDROP = 7,
    VDP_REG_M4_HSCROLL = 8,
    VDP_REG_M4_VSCROLL = 9,
    VDP_REG_HINT_COUNTER = 10,
    VDP_REG_MODE3 = 11,
    VDP_REG_MODE4 = 12,
    VDP_REG_HSCROLL_TABLE = 13,
    VDP_REG_INCREMENT = 15,
    VDP_REG_PLANE_SIZE = 16,
    VDP_REG_WINDOW_X = 17,
    VDP_REG_WINDOW_Y = 18,
    VDP_REG_DMA_LENGTH = 19,  // and 20
    VDP_REG_DMA_SOURCE = 21,  // and 22
    VDP_REG_DMA_KIND = 23,    // with the top bits of a 68000 source

    // What registers 2 to 4 hold outside mode 5.
    VDP_REG_NAME_TABLE = 2,
    VDP_REG_COLOUR_TABLE = 3,
    VDP_REG_PATTERN_TABLE = 4,
};

constexpr u8 VDP_MODE1_HV_LATCH = 0x02;
constexpr u8 VDP_MODE1_M2 = 0x02;
constexpr u8 VDP_MODE1_M4 = 0x04;  // in mode 5: all three bits of each colour component count
constexpr u8 VDP_MODE1_SHIFT_SPRITES = 0x08;
constexpr u8 VDP_MODE1_HINT_ENABLE = 0x10;
constexpr u8 VDP_MODE1_BLANK_LEFT = 0x20;
constexpr u8 VDP_MODE1_LOCK_TOP_ROWS = 0x40;
constexpr u8 VDP_MODE1_LOCK_RIGHT_COLUMNS = 0x80;

constexpr u8 VDP_MODE2_ZOOM_SPRITES = 0x01;
constexpr u8 VDP_MODE2_LARGE_SPRITES = 0x02;
constexpr u8 VDP_MODE2_M5 = 0x04;
constexpr u8 VDP_MODE2_V30 = 0x08;
constexpr u8 VDP_MODE2_M3 = 0x08;
constexpr u8 VDP_MODE2_DMA_ENABLE = 0x10;
constexpr u8 VDP_MODE2_M1 = 0x10;
constexpr u8 VDP_MODE2_VINT_ENABLE = 0x20;
constexpr u8 VDP_MODE2_DISPLAY_ENABLE = 0x40;
constexpr u8 VDP_MODE2_16K_VRAM = 0x80;

constexpr u8 VDP_MODE3_HSCROLL_KIND = 0x03;
constexpr u8 VDP_MODE3_COLUMN_SCROLL = 0x04;
constexpr u8 VDP_MODE3_EXTERNAL_INT_ENABLE = 0x08;

constexpr u8 VDP_MODE4_H40 = 0x01;
constexpr u8 VDP_MODE4_INTERLACE = 0x02;
constexpr u8 VDP_MODE4_DOUBLE_RES = 0x04;
constexpr u8 VDP_MODE4_SHADOW = 0x08;
constexpr u8 VDP_MODE4_H40_CLOCK = 0x80;  // set along with H40; has no effect of its own here

constexpr u8 VDP_PLANE_SIZE_WIDTH = 0x03;
constexpr u8 VDP_PLANE_SIZE_HEIGHT = 0x30;

// Both window registers: where its edge lies, and whether it is right of or below that edge.
constexpr u8 VDP_WINDOW_EDGE = 0x1F;
constexpr u8 VDP_WINDOW_PAST_EDGE = 0x80;

enum VdpStatusBits : u16 {
    VDP_STATUS_PAL = 0x001,
    VDP_STATUS_DMA = 0x002,
    VDP_STATUS_HBLANK = 0x004,
    VDP_STATUS_VBLANK = 0x008,
    VDP_STATUS_ODD = 0x010,
    VDP_STATUS_COLLISION = 0x020,
    VDP_STATUS_OVERFLOW = 0x040,
    VDP_STATUS_VINT = 0x080,
    VDP_STATUS_FIFO_FULL = 0x100,
    VDP_STATUS_FIFO_EMPTY = 0x200,

    // On the 8-bit VDPs, in place of the five lowest flags.
    VDP_STATUS_FIFTH_SPRITE = 0x01F,
};

// The 68000 interrupt levels that the VDP drives.
constexpr u32 VDP_IRQ_EXTERNAL = 2;
constexpr u32 VDP_IRQ_HINT = 4;
constexpr u32 VDP_IRQ_VINT = 6;

inline bool vdp_mode1_has(u8 bit) { return vdp_regs[VDP_REG_MODE1] & bit; }
inline bool vdp_mode2_has(u8 bit) { return vdp_regs[VDP_REG_MODE2] & bit; }
inline bool vdp_mode3_has(u8 bit) { return vdp_regs[VDP_REG_MODE3] & bit; }
inline bool vdp_mode4_has(u8 bit) { return vdp_regs[VDP_REG_MODE4] & bit; }

inline bool vdp_hv_latch_enabled() { return vdp_mode1_has(VDP_MODE1_HV_LATCH); }
inline bool vdp_hint_enabled() { return vdp_mode1_has(VDP_MODE1_HINT_ENABLE); }
inline bool vdp_in_mode5() { return vdp_mode2_has(VDP_MODE2_M5); }
inline bool vdp_vint_enabled() { return vdp_mode2_has(VDP_MODE2_VINT_ENABLE); }
inline bool vdp_display_enabled() { return vdp_mode2_has(VDP_MODE2_DISPLAY_ENABLE); }
inline bool vdp_column_scroll() { return vdp_mode3_has(VDP_MODE3_COLUMN_SCROLL); }
inline bool vdp_external_int_enabled() { return vdp_mode3_has(VDP_MODE3_EXTERNAL_INT_ENABLE); }
inline bool vdp_h40() { return vdp_mode4_has(VDP_MODE4_H40); }
inline bool vdp_shadow_enabled() { return vdp_mode4_has(VDP_MODE4_SHADOW); }

// The bits M1 to M4, which choose the mode of the 8-bit VDPs, each where its register has it.
inline u8 vdp_mode_bits() {
    return (vdp_regs[VDP_REG_MODE1] & (VDP_MODE1_M2 | VDP_MODE1_M4)) |
           (vdp_regs[VDP_REG_MODE2] & (VDP_MODE2_M1 | VDP_MODE2_M3));
}
