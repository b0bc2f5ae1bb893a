// Small guests that the tests of the board and of the host interface share.
#pragma once

#include <algorithm>

#include "host/console.h"
#include "host/program_68k.h"
#include "host/program_z80.h"

constexpr u32 VERSION_REGISTER = 0xA10001;
constexpr u32 BATTERY_RAM = 0x200001;
constexpr u32 SPARE_RAM = 0xFF7000;

// Mode 5 with the display on, 320 pixels wide.
inline Program68k showing_mode5() {
    return Program68k{}.vdp_register(1, 0x44).vdp_register(12, 0x81);
}

// A red backdrop and a tone, then reports the address's byte on every frame.
inline Program68k red_and_humming_68000(u32 input_address) {
    Program68k program = showing_mode5();
    program.vdp_register(0, 0x04).vdp_address(3, 0).write16(VDP_DATA_PORT, 0x000E);
    program.write8(PSG_PORT, 0x8E).write8(PSG_PORT, 0x0F).write8(PSG_PORT, 0x90);
    return program.loop_from_here().wait_frames(1).read8(input_address);
}

inline int loudest(const Sound& sound) {
    int peak = 0;
    for (const auto [left, right] : sound) peak = std::max({peak, std::abs(left), std::abs(right)});
    return peak;
}

inline std::pair<int, int> size_of(const Picture& picture) {
    return {picture.width, picture.height};
}
