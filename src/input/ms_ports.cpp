// The 8-bit consoles' control ports: 0xDC and 0xDD to read, 0x3E and 0x3F to write.
#include "cart/cartridge.h"
#include "common/machine.h"
#include "input/devices.h"
#include "input/io_registers.h"
#include "video/vdp.h"

namespace {

constexpr u8 CONTROL_TR_A_INPUT = 0x01;
constexpr u8 CONTROL_TR_B_INPUT = 0x04;
constexpr u8 CONTROL_TH_LEVELS = 0xA0;

void write_overseas_control(u8 data, u32 clock) {
    const u8 before = io_regs[IO_REG_MS_IO_CONTROL];
    io_regs[IO_REG_MS_IO_CONTROL] = data;

    // The devices see the new levels through the directions of before the write.
    for (const int port : {PORT_A, PORT_B}) {
        io_write_port(port, ms_control_levels(data, port), ms_control_outputs(before, port));
    }

    // A rising TH level latches the H counter, even while the pin is an input.
    if (data & ~before & CONTROL_TH_LEVELS) {
        vdp_hv_latch = VDP_HV_LATCHED | vdp_hcount_table[clock % MASTER_CLOCKS_PER_LINE];
    }
}

// A Japanese console drives no pin, and a TH output reads back low: games tell the region by it.
void write_japanese_control(u8 data) {
    io_regs[IO_REG_MS_IO_CONTROL] =
        (data & ~CONTROL_TH_LEVELS) | CONTROL_TR_A_INPUT | CONTROL_TR_B_INPUT;
    io_regs[IO_REG_MS_DD_EXTRA] = pin_if(data & CONTROL_TR_A_INPUT, MS_DD_RESET_RELEASED) |
                                  pin_if(data & CONTROL_TR_B_INPUT, MS_DD_CARTRIDGE_PIN);
}

// An output pin reads back its own level.
u8 read_pins(int port) {
    const u8 control = io_regs[IO_REG_MS_IO_CONTROL];
    return merge_pins(io_read_port(port), ms_control_levels(control, port),
                      ms_control_outputs(control, port));
}

}  // namespace

void io_reset_ms_registers() {
    io_regs[IO_REG_MS_DD_EXTRA] =
        MS_DD_RESET_RELEASED | pin_if(sys_hardware != HW_MEGA_DRIVE_MS, MS_DD_CARTRIDGE_PIN);
    io_regs[IO_REG_MS_MEMORY_CONTROL] = 0x00;
    io_regs[IO_REG_MS_IO_CONTROL] = 0xFF;
}

void io_write_ms_control(u8 data, u32 clock, u32 select) {
    if (select == 0) {
        io_regs[IO_REG_MS_MEMORY_CONTROL] = data;
        mscart_switch_slot(low_byte(~data));
    } else if (sys_is_overseas()) {
        write_overseas_control(data, clock);
    } else {
        write_japanese_control(data);
    }
}

u8 io_read_ms_port(u32 select) {
    // Either port reads both devices, B first: a paddle or a Phaser changes with every read.
    const u8 b = read_pins(PORT_B);
    const u8 a = read_pins(PORT_A);

    // The twelve direction and button pins lie in a row across the two ports, port A's first.
    constexpr u8 PINS_UP_TO_TR = PINS_NIBBLE | PIN_TL | PIN_TR;
    const u16 row = (a & PINS_UP_TO_TR) | (b & PINS_UP_TO_TR) << 6;
    if (select == 0) return low_byte(row);

    u8& extra = io_regs[IO_REG_MS_DD_EXTRA];
    const u8 value = high_byte(row) | (extra & (MS_DD_RESET_RELEASED | MS_DD_CARTRIDGE_PIN)) |
                     (a & PIN_TH) | (b & PIN_TH) << 1;
    extra |= MS_DD_RESET_RELEASED;
    return value;
}
