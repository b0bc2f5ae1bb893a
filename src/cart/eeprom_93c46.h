// The 93C46, a Microwire EEPROM of 64 words. They lie low byte first in the backup buffer.
#pragma once

#include "common/types.h"

enum Eeprom93cPhase : u8 {
    EEPROM_93C_STANDBY,
    EEPROM_93C_START,
    EEPROM_93C_OPCODE,
    EEPROM_93C_WRITE_DATA,
    EEPROM_93C_READ_DATA,
};

// The defaults are the chip at power-on.
struct Eeprom93cState {
    bool enabled = false;  // the mapper shows the chip at its data address
    bool cs = false;
    bool clk = false;
    bool data_out = true;
    u8 bit_count = 0;
    bool write_enabled = false;
    u8 opcode = 0;  // two bits of command, six of address
    u16 shift = 0;
    Eeprom93cPhase phase = EEPROM_93C_START;
};

inline Eeprom93cState eeprom_93c;

constexpr u8 EEPROM_93C_LINE_DI = 0x01;
constexpr u8 EEPROM_93C_LINE_CLK = 0x02;
constexpr u8 EEPROM_93C_LINE_CS = 0x04;

void eeprom_93c_write_lines(u8 lines);
