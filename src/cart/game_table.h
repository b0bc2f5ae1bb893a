// The boards that only a game's checksums give away.
#pragma once

#include <array>

#include "bus/bus.h"

// A register answers at every address that equals its own under the mask.
struct CartRegister {
    u8 value = 0;
    u32 address = 0;
    u32 mask = 0xFFFFFF;
};

struct CartBoard {
    std::array<CartRegister, 4> registers{};
    bool boot_block_mirror = false;
    bool remap_on_reset = false;
    ReadHandler time_area_read = nullptr;
    WriteHandler time_area_write = nullptr;
    BankRange window = 0;
    ReadHandler window_read = nullptr;
    WriteHandler window_write = nullptr;
};

struct CartGameEntry {
    u16 header_checksum;
    u16 computed_checksum;
    CartBoard board;
};

constexpr std::size_t CART_GAME_TABLE_ROWS = 55;
extern const std::array<CartGameEntry, CART_GAME_TABLE_ROWS> cart_game_table;
