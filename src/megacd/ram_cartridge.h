// The cartridge slot of a Mega CD: the game, or else a battery-backed RAM cartridge.
#pragma once

#include <array>

#include "common/types.h"

// A cartridge reports its size as a power of two times 8 KB.
constexpr u8 RAMCART_ID = 6;
constexpr u32 RAMCART_SIZE = 8 * KB << RAMCART_ID;

struct RamCartState {
    u8 id;  // 0: there is none
    u8 write_protect;
    std::array<u8, RAMCART_SIZE> data;
};

void ramcart_init();
