// The I2C EEPROMs of the 24Cxx family. Their memory is the backup buffer.
#pragma once

#include <array>
#include <string_view>

#include "common/types.h"

// Where one of the chip's lines appears on the 68000's bus.
struct EepromI2cLine {
    u32 address;
    u8 bit;
};

struct EepromI2cWiring {
    EepromI2cLine sda_in, sda_out, scl;
};

struct EepromI2cSpec {
    // 7: one byte holds the address and the R/W bit. 8 or 16: a device byte, then the address.
    u8 address_bits;
    u16 size_mask;  // a write page is the whole chip
    EepromI2cWiring wiring;
};

struct EepromI2cGameEntry {
    std::string_view game_id;  // part of the serial
    u16 computed_checksum;
    EepromI2cSpec model;
};

constexpr u16 EEPROM_I2C_ANY_CHECKSUM = 0;
constexpr std::size_t EEPROM_I2C_GAME_TABLE_ROWS = 28;
constexpr std::size_t EEPROM_I2C_DEFAULT_ROW = 9;
extern const std::array<EepromI2cGameEntry, EEPROM_I2C_GAME_TABLE_ROWS> eeprom_i2c_game_table;

// If the game has such a chip, connects it to its banks. Comes after backup_init.
void eeprom_i2c_setup();
