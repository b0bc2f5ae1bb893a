// What is plugged into which bank on each console.
#include "cart/cartridge.h"
#include "common/config.h"
#include "cpuz80/cpuz80.h"
#include "input/input.h"
#include "megacd/megacd.h"
#include "system/board.h"

namespace {

constexpr BankRange BANKS_DEVICES{0x80, 0xDF};
constexpr BankRange BANKS_WORK_RAM{0xE0, 0xFF};

// The Z80 can write the 68000's RAM through its window, but cannot read it.
constexpr BankReads WORK_RAM_READS{nullptr, nullptr, bus_read_ff};

void map_68000_board() {
    cpu_main.addr_check_enabled = sys_config.addr_error;
    bus_map_handlers(BANKS_DEVICES, BUS_READS_LOCKUP, BUS_WRITES_LOCKUP);
    bus_map_vdp();
    bus_map_memory(BANKS_WORK_RAM, work_ram);
    bus_map_handlers(BANKS_WORK_RAM, WORK_RAM_READS, BUS_WRITES_DIRECT);

    if (sys_hardware == HW_PICO) {
        // Without an I/O area nothing can release the Z80's reset line.
        bus_map_pico_io();
        bus_map_handlers(BANK_IO_AREA, BUS_READS_OPEN, BUS_WRITES_IGNORED);
        pico_page = 0;
    } else {
        bus_map_io_area();
        bus_map_z80_memory();
    }
}

}  // namespace

void bus_init_maps() {
    bus_clear_maps();
    cpuz80_init();

    if (sys_is_68000()) {
        map_68000_board();
        sys_is_mega_cd() ? mcd_init() : cart_init();
    } else {
        mscart_init();
    }

    // Last, because an 8-bit cartridge may ask for another model of console.
    bus_map_z80_ports();
}
