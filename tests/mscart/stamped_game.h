// 8-bit games that show which part of their ROM is where, and pass for games of the database.
#pragma once

#include <gmock/gmock.h>

#include <optional>

#include "host/checksums.h"
#include "host/console.h"
#include "host/program_z80.h"

using testing::ElementsAre;

// A game of the database for each kind of board.
enum BoardCrc : u32 {
    CRC_PLAIN_SG1000_II = 0x7F7F009D,
    CRC_TEREBI = 0xDD4A661B,
    CRC_RAM_8000 = 0x092F29D6,
    CRC_RAM_2000 = 0xCE5648C3,
    CRC_RAM_C000_8K = 0x69FC1494,
    CRC_SEGA_NO_SHIFT = 0x23BAC434,
    CRC_SEGA_EEPROM = 0x36EBCD6D,
    CRC_0000_4000_8000 = 0xEA5C3A6F,
    CRC_3FFE_7FFF_BFFF = 0xA67F2A5C,
    CRC_A000 = 0x89B79E77,
    CRC_4000_8000 = 0x9FA727A0,
    CRC_8K_SWAP = 0x192949D5,
    CRC_8K_0000 = 0x445525E2,
    CRC_8K_0000_FIXED = 0xE316C06D,
};

// Every 8 KB of a stamped image has its number (modulo 256) at these offsets: once in its first KB,
// and once further on as the operand of a routine that returns it in A.
constexpr u16 FIRST_KB_STAMP = 0x03F0, STAMP_ROUTINE = 0x1F00, STAMP = STAMP_ROUTINE + 1;

struct Stamping {
    std::optional<u32> crc{};
    std::size_t size = 512 * KB;
    const char* name = "stamped.sms";
};

Game stamped_game(const ProgramZ80& program, const Stamping& stamping = {});

// A program that is safe from whatever it does to the ROM's pages.
inline ProgramZ80 ram_program() { return ProgramZ80{}.run_from_ram(); }

// Reports the stamps of the six 8 KB windows below the RAM.
ProgramZ80& read_stamps(ProgramZ80& program);
