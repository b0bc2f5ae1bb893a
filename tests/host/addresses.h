// Where a guest finds the console's devices.
#pragma once

#include "common/types.h"

// On the 68000's bus.
constexpr u32 BATTERY_RAM = 0x200001;
constexpr u32 Z80_AREA = 0xA00000;
constexpr u32 YM2612_PORTS = 0xA04000;
constexpr u32 VERSION_REGISTER = 0xA10001;
constexpr u32 DATA_A = 0xA10003, DATA_B = 0xA10005, DATA_C = 0xA10007;
constexpr u32 control_of(u32 data_port) { return data_port + 6; }
constexpr u32 Z80_BUS_REQUEST = 0xA11100;
constexpr u32 Z80_RESET_LINE = 0xA11200;
constexpr u32 VDP_DATA_PORT = 0xC00000;
constexpr u32 VDP_CONTROL_PORT = 0xC00004;
constexpr u32 VDP_HV_PORT = 0xC00008;
constexpr u32 PSG_PORT = 0xC00011;
constexpr u32 SPARE_RAM = 0xFF7000;  // clear of a guest's report, code and stack

// The ports of the 8-bit consoles.
enum MsPort : u8 {
    MS_MEMORY_CONTROL = 0x3E,
    MS_IO_CONTROL = 0x3F,
    MS_V_COUNTER = 0x7E,
    MS_H_COUNTER = 0x7F,
    MS_PSG = 0x7F,
    MS_VDP_DATA = 0xBE,
    MS_VDP_CONTROL = 0xBF,
    MS_PORT_DC = 0xDC,
    MS_PORT_DD = 0xDD,
    MS_FM_ADDRESS = 0xF0,
    MS_FM_DATA = 0xF1,
    MS_FM_ENABLE = 0xF2,
};

// The V counter shows this value once a frame in every video mode.
constexpr u8 UNAMBIGUOUS_LINE = 0x10;

// What goes with an address of the VDP's.
enum AccessCode : u8 {
    READ_VRAM = 0,
    WRITE_VRAM = 1,
    WRITE_CRAM = 3,
    READ_VSRAM = 4,
    WRITE_VSRAM = 5,
    READ_CRAM = 8,
    READ_VRAM_BYTE = 12,
    BY_COPY = 0x10,
    BY_DMA = 0x20,
};
