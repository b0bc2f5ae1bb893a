// The VDP's registers and status word, by name.
#pragma once

#include <array>

#include "common/types.h"

inline std::array<u8, 32> vdp_regs;
inline u16 vdp_status;

enum VdpRegister : u8 {
    VDP_REG_MODE1 = 0,
    VDP_REG_MODE2 = 1,
    VDP_REG_M4_VSCROLL = 9,
    VDP_REG_HINT_COUNTER = 10,
    VDP_REG_MODE3 = 11,
    VDP_REG_MODE4 = 12,
};

constexpr u8 VDP_MODE1_HV_LATCH = 0x02;
constexpr u8 VDP_MODE1_HINT_ENABLE = 0x10;
constexpr u8 VDP_MODE2_VINT_ENABLE = 0x20;
constexpr u8 VDP_MODE2_DISPLAY_ENABLE = 0x40;
constexpr u8 VDP_MODE3_EXTERNAL_INT_ENABLE = 0x08;
constexpr u8 VDP_MODE4_H40 = 0x01;

enum VdpStatusBits : u16 {
    VDP_STATUS_DMA = 0x002,
    VDP_STATUS_VBLANK = 0x008,
    VDP_STATUS_ODD = 0x010,
    VDP_STATUS_VINT = 0x080,
    VDP_STATUS_FIFO_FULL = 0x100,
    VDP_STATUS_FIFO_EMPTY = 0x200,
};

// The 68000 interrupt levels that the VDP drives.
constexpr u32 VDP_IRQ_EXTERNAL = 2;
constexpr u32 VDP_IRQ_HINT = 4;
constexpr u32 VDP_IRQ_VINT = 6;

inline bool vdp_hv_latch_enabled() { return vdp_regs[VDP_REG_MODE1] & VDP_MODE1_HV_LATCH; }
inline bool vdp_hint_enabled() { return vdp_regs[VDP_REG_MODE1] & VDP_MODE1_HINT_ENABLE; }
inline bool vdp_vint_enabled() { return vdp_regs[VDP_REG_MODE2] & VDP_MODE2_VINT_ENABLE; }
inline bool vdp_display_enabled() { return vdp_regs[VDP_REG_MODE2] & VDP_MODE2_DISPLAY_ENABLE; }
inline bool vdp_external_int_enabled() {
    return vdp_regs[VDP_REG_MODE3] & VDP_MODE3_EXTERNAL_INT_ENABLE;
}
inline bool vdp_h40() { return vdp_regs[VDP_REG_MODE4] & VDP_MODE4_H40; }
