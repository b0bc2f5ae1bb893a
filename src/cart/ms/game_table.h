// What the 8-bit cartridges do not say about themselves, by the CRC-32 of the whole image.
#pragma once

#include <array>

#include "cart/ms/mapper.h"
#include "common/machine.h"
#include "common/types.h"
#include "input/input.h"

struct MsGameEntry {
    u32 rom_crc;
    u8 feature_flags;
    bool fm;                 // the game has music for the FM unit
    PortDevice port_device;  // for both ports
    MsMapperKind mapper;
    SystemHardware hardware;
    RegionCode region;
};

constexpr std::size_t MSCART_GAME_TABLE_ROWS = 215;
extern const std::array<MsGameEntry, MSCART_GAME_TABLE_ROWS> mscart_game_table;

// Games that play their FM music only on a Japanese console.
constexpr std::array<u32, 2> MSCART_JAPANESE_FM_GAMES = {0x22CCA9BB, 0x679E1676};

// Light Phaser games that expect the H counter a little earlier than the others.
constexpr std::array<u32, 2> MSCART_EARLY_PHASER_GAMES = {0x5359762D, 0x5FC74D2A};
