// The Mega Drive's I/O chip. Its serial registers hold what is written; nothing is transferred.
#include "common/machine.h"
#include "input/devices.h"
#include "input/io_registers.h"

namespace {

constexpr u8 VERSION_TMSS = 0x01;
constexpr u8 VERSION_NO_MEGA_CD = 0x20;

// Bit 7 of a data register has no pin: it always reads back.
constexpr u8 DATA_STORAGE_BIT = 0x80;

u8& data_register(int port) { return io_regs[IO_REG_DATA_A + port]; }
u8& control_register(int port) { return io_regs[IO_REG_CTRL_A + port]; }

void drive_port(int port) { io_write_port(port, data_register(port), control_register(port)); }

void reset_chip_registers() {
    io_regs = {};
    io_regs[IO_REG_TXDATA_A] = 0xFF;
    io_regs[IO_REG_TXDATA_B] = 0xFF;
    io_regs[IO_REG_TXDATA_C] = 0xFB;
}

}  // namespace

u8 io_version_register() {
    if (!sys_is_68000()) return GG_START_RELEASED | sys_region >> 1;
    return sys_region | (sys_bios_enabled() ? VERSION_TMSS : 0) |
           (sys_is_mega_cd() ? 0 : VERSION_NO_MEGA_CD);
}

void io_reset_registers() {
    if (sys_is_68000()) {
        reset_chip_registers();
    } else {
        io_reset_gg_registers();
        io_reset_ms_registers();
    }
    io_regs[IO_REG_VERSION] = io_version_register();
    input_reset_devices();
}

// Port B comes first, because on a 4-Way Play it chooses the pad that port A talks to.
void io_resume_ports() {
    if (!sys_is_68000()) return;
    drive_port(PORT_B);
    drive_port(PORT_A);
}

u8 io_read_register(u32 index) {
    if (index < IO_REG_DATA_A || index > IO_REG_DATA_C) return io_regs[index];
    const int port = index - IO_REG_DATA_A;
    return merge_pins(io_read_port(port), data_register(port),
                      control_register(port) | DATA_STORAGE_BIT);
}

void io_write_register(u32 index, u8 data) {
    switch (index) {
        case IO_REG_DATA_A:
        case IO_REG_DATA_B:
        case IO_REG_DATA_C:
            io_regs[index] = data;
            drive_port(index - IO_REG_DATA_A);
            break;
        case IO_REG_CTRL_A:
        case IO_REG_CTRL_B:
        case IO_REG_CTRL_C:
            if (io_regs[index] == data) break;
            io_regs[index] = data;
            drive_port(index - IO_REG_CTRL_A);
            break;
        case IO_REG_TXDATA_A:
        case IO_REG_TXDATA_B:
        case IO_REG_TXDATA_C: io_regs[index] = data; break;
        case IO_REG_SCTRL_A:
        case IO_REG_SCTRL_B:
        case IO_REG_SCTRL_C: io_regs[index] = data & IO_SERIAL_CONTROL_WRITABLE; break;
        default: break;
    }
}
