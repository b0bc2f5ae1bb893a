// The Game Gear's own ports, 0x00 to 0x06. Nothing is plugged into its external connector.
#include "cpuz80/cpuz80.h"
#include "input/devices.h"
#include "input/io_registers.h"
#include "sound/sound.h"

void io_reset_gg_registers() {
    io_regs[GG_REG_EXT_DATA] = 0x00;
    io_regs[GG_REG_EXT_DIRECTION] = 0xFF;
    io_regs[GG_REG_SERIAL_TX] = 0x00;
    io_regs[GG_REG_SERIAL_RX] = 0xFF;
    io_regs[GG_REG_SERIAL_CONTROL] = 0x00;
    io_regs[GG_REG_STEREO] = PSG_STEREO_ALL;
}

void io_write_gg_register(u32 port, u8 data) {
    switch (port) {
        case GG_REG_EXT_DATA:
        case GG_REG_EXT_DIRECTION:
        case GG_REG_SERIAL_TX: io_regs[port] = data; break;
        case GG_REG_SERIAL_CONTROL: io_regs[port] = data & IO_SERIAL_CONTROL_WRITABLE; break;
        case GG_REG_STEREO:
            io_regs[port] = data;
            psg_configure_output(data, sys_config.psg_gain, cpu_z80.cycles,
                                 sys_config.psg_noise_shift);
            break;
        default: break;
    }
}

u8 io_read_gg_register(u32 port) {
    switch (port) {
        case GG_REG_START:
            return io_regs[port] & ~pin_if(input_pressed(0, PAD_BUTTON_START), GG_START_RELEASED);
        case GG_REG_EXT_DATA:
            // Here a direction bit of 1 makes the pin an input, and inputs float high.
            return io_regs[port] | (io_regs[GG_REG_EXT_DIRECTION] & IO_EMPTY_PORT_VALUE);
        case GG_REG_EXT_DIRECTION:
        case GG_REG_SERIAL_TX:
        case GG_REG_SERIAL_RX:
        case GG_REG_SERIAL_CONTROL: return io_regs[port];
        default: return 0xFF;
    }
}
