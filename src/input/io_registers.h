// The bytes of `io_regs`, by name.
#pragma once

#include "common/types.h"
#include "input/input.h"

// On the 68000 machines. IO_REG_VERSION comes first.
enum IoRegister : u8 {
    IO_REG_DATA_A = 1,
    IO_REG_DATA_B,
    IO_REG_DATA_C,
    IO_REG_CTRL_A,
    IO_REG_CTRL_B,
    IO_REG_CTRL_C,
    IO_REG_TXDATA_A,
    IO_REG_RXDATA_A,
    IO_REG_SCTRL_A,
    IO_REG_TXDATA_B,
    IO_REG_RXDATA_B,
    IO_REG_SCTRL_B,
    IO_REG_TXDATA_C,
    IO_REG_RXDATA_C,
    IO_REG_SCTRL_C,
};

// Below this bit, a control register has a 1 for each pin that is an output.
constexpr u8 IO_CTRL_TH_INTERRUPT = 0x80;

// The other bits of a serial control register are its status.
constexpr u8 IO_SERIAL_CONTROL_WRITABLE = 0xF8;

// On the Z80 machines, the first seven bytes are the Game Gear's ports. GG_REG_STEREO comes last.
enum GgRegister : u8 {
    GG_REG_START,
    GG_REG_EXT_DATA,
    GG_REG_EXT_DIRECTION,
    GG_REG_SERIAL_TX,
    GG_REG_SERIAL_RX,
    GG_REG_SERIAL_CONTROL,
};

constexpr u8 GG_START_RELEASED = 0x80;

constexpr int IO_REG_MS_DD_EXTRA = 13;    // the two bits of port 0xDD that no controller drives
constexpr int IO_REG_MS_IO_CONTROL = 15;  // port 0x3F

constexpr u8 MS_DD_RESET_RELEASED = 0x10;
constexpr u8 MS_DD_CARTRIDGE_PIN = 0x20;

// Port 0x3F has two direction bits (1 = input) and two level bits for each port: TR, then TH.
// These move a port's pair to where TR and TH are among its pins.
constexpr u8 ms_control_levels(u8 control, int port) {
    return (control >> (4 + 2 * port) & 3) << 5;
}
constexpr u8 ms_control_outputs(u8 control, int port) { return (~control >> 2 * port & 3) << 5; }

void io_reset_ms_registers();
void io_reset_gg_registers();
