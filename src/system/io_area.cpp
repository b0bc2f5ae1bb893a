// Bank $A1: the I/O chip and the registers of the board, the cartridge and the Mega CD.
#include "cart/cartridge.h"
#include "common/config.h"
#include "cpuz80/cpuz80.h"
#include "input/input.h"
#include "megacd/megacd.h"
#include "system/board.h"

namespace {

// Address bits 8-15 choose the device. Any other page is not acknowledged.
enum Page : u8 {
    PAGE_IO_CHIP = 0x00,
    PAGE_MEMORY_MODE = 0x10,
    PAGE_Z80_BUSREQ = 0x11,
    PAGE_Z80_RESET = 0x12,
    // The 68000 reads open bus here, while an access through the Z80's window locks up.
    PAGE_UNUSED_68000_ONLY = 0x13,
    PAGE_MEGA_CD = 0x20,
    PAGE_CARTRIDGE = 0x30,
    PAGE_TMSS = 0x40,
    PAGE_BOOT_ROM = 0x41,
    PAGE_UNUSED = 0x44,
    PAGE_SVP = 0x50,
};

// Address 0xA11200 gives 0x12. The result need not be one of the named pages, so each switch on it
// has a default.
constexpr Page page_of(u32 address) { return static_cast<Page>(high_byte(address)); }

constexpr bool page_answers_z80(Page page) {
    switch (page) {
        case PAGE_IO_CHIP:
        case PAGE_MEMORY_MODE:
        case PAGE_Z80_BUSREQ:
        case PAGE_Z80_RESET:
        case PAGE_MEGA_CD:
        case PAGE_CARTRIDGE:
        case PAGE_TMSS:
        case PAGE_BOOT_ROM:
        case PAGE_UNUSED:
        case PAGE_SVP: return true;
        default: return false;
    }
}

// Decides between open bus and a lockup for the 68000, which reaches one page more than the Z80
// does.
constexpr bool page_answers_68000(Page page) {
    return page_answers_z80(page) || page == PAGE_UNUSED_68000_ONLY;
}

// The I/O chip has a register for each of the page's first sixteen words.
constexpr bool is_io_register(u32 address) { return low_byte(address) < 2 * io_regs.size(); }
// Both bytes of a word lead to the same register: offsets 0x02 and 0x03 give 1.
constexpr u32 io_register_at(u32 address) { return low_byte(address) / 2; }

// The board's one-bit registers drive or sample only the lowest line of their byte.
constexpr u32 CONTROL_BIT = 0x01;
// Replaces bit 0 and keeps the other seven, so 0xFE with a true bit becomes 0xFF.
constexpr u32 with_control_bit(u32 byte, bool bit) { return (byte & ~CONTROL_BIT) | bit; }

// Byte and word writes both end here, with the value passed on as it came. A cartridge without a
// handler ignores them.
void write_cartridge_page(u32 address, u32 value) {
    if (cartridge.hw.time_area_write) cartridge.hw.time_area_write(address, value);
}

u32 bus_read16_io_area(u32 address) {
    // Fetched before the switch because several pages return it whole or mix their own bit into
    // it.
    const u32 open = bus_read16_open(address);
    switch (const Page page = page_of(address)) {
        case PAGE_IO_CHIP:
            if (!is_io_register(address)) return open;
            // The register's byte fills both halves, so a byte read that goes through this
            // function finds it at the even and the odd address.
            return doubled_byte(io_read_register(io_register_at(address)));
        case PAGE_Z80_BUSREQ:
            // Bit 8 of the word is 0 only while the bus is granted, so a program polls for 0. The
            // other fifteen bits are open bus.
            return make_word(with_control_bit(high_byte(open), z80_bus_state != Z80BUS_GRANTED),
                             open);
        case PAGE_MEGA_CD: return sys_is_mega_cd() ? mcd_read16_main_regs(address) : open;
        case PAGE_CARTRIDGE:
            return cartridge.hw.time_area_read ? cartridge.hw.time_area_read(address) : open;
        case PAGE_SVP: return svp_read_mailbox(address);
        // Pages that answer but have nothing to read as a word, such as the Z80 reset, give open
        // bus. The rest lock up.
        default: return page_answers_68000(page) ? open : bus_read16_lockup(address);
    }
}

// Pages with a byte form of their own come first. The others do a full word read and keep the half
// that the address selects, so a cartridge handler sees a byte read as a word read.
u32 bus_read8_io_area(u32 address) {
    switch (page_of(address)) {
        case PAGE_MEGA_CD:
            return sys_is_mega_cd() ? mcd_read8_main_regs(address) : bus_read8_open(address);
        case PAGE_BOOT_ROM:
            if (!sys_bios_enabled() || is_even(address)) return bus_read8_open(address);
            // The switch shows in bit 0 of the odd byte, and the seven bits above it come from the
            // open bus.
            return with_control_bit(high_byte(bus_read16_open(address)),
                                    bus_read_bootrom_switch() & CONTROL_BIT);
        case PAGE_SVP: return svp_read8_mailbox(address);
        default: return byte_of_word(bus_read16_io_area(address), address);
    }
}

// The Z80 sees 0xFF where the 68000 would see open bus. Mega CD and SVP registers are not
// reachable this way and also read as 0xFF.
u32 bus_read_z80win_io_area(u32 address) {
    switch (const Page page = page_of(address)) {
        case PAGE_IO_CHIP:
            return is_io_register(address) ? io_read_register(io_register_at(address)) : 0xFF;
        case PAGE_CARTRIDGE:
            if (!cartridge.hw.time_area_read) return 0xFF;
            return byte_of_word(cartridge.hw.time_area_read(address), address);
        case PAGE_BOOT_ROM:
            // The & binds before the ||, so an even address always gives 0xFF and an odd one gives
            // 0xFE or 0xFF with the switch.
            return with_control_bit(0xFF,
                                    is_even(address) || bus_read_bootrom_switch() & CONTROL_BIT);
        default: return page_answers_z80(page) ? 0xFF : bus_read_z80win_lockup(address);
    }
}

// The registers that take a byte from either CPU.
void write_board_byte(u32 time, u32 address, u32 value) {
    // The time is the clock of the CPU that writes, so that the Z80's lines change at the right
    // moment. The I/O chip and the boot ROM switch take the odd byte, the two Z80 lines the even
    // one.
    switch (page_of(address)) {
        case PAGE_IO_CHIP:
            if (is_odd(address) && is_io_register(address)) {
                io_write_register(io_register_at(address), value);
            }
            break;
        case PAGE_Z80_BUSREQ:
            if (is_even(address)) bus_write_z80_busreq(time, value & CONTROL_BIT);
            break;
        case PAGE_Z80_RESET:
            if (is_even(address)) bus_write_z80_reset(time, value & CONTROL_BIT);
            break;
        case PAGE_CARTRIDGE: write_cartridge_page(address, value); break;
        case PAGE_BOOT_ROM:
            if (sys_bios_enabled() && is_odd(address)) {
                bus_write_bootrom_switch(value & CONTROL_BIT);
            }
            break;
        default: break;
    }
}

void bus_write8_io_area(u32 address, u32 value) {
    const Page page = page_of(address);
    if (!page_answers_68000(page)) return bus_write_lockup(address, value);
    // This must come before write_board_byte, which drops bytes for the Mega CD's page.
    if (page == PAGE_MEGA_CD && sys_is_mega_cd()) return mcd_write8_main_regs(address, value);
    write_board_byte(cpu_main.cycle_count, address, value);
}

void bus_write_z80win_io_area(u32 address, u32 value) {
    if (!page_answers_z80(page_of(address))) return bus_write_z80win_lockup(address, value);
    write_board_byte(cpu_z80.cycles, address, value);
}

void bus_write16_io_area(u32 address, u32 value) {
    const u32 time = cpu_main.cycle_count;
    switch (const Page page = page_of(address)) {
        // Only the low byte counts, and setting address bit 0 satisfies the odd-address test.
        // Writing 0x0040 to 0xA10002 stores 0x40 in register 1.
        case PAGE_IO_CHIP: return write_board_byte(time, address | 1, low_byte(value));
        case PAGE_Z80_BUSREQ:
        // Here the high byte counts: 0x0100 written to 0xA11100 requests the bus, but 0x0001
        // withdraws the request.
        case PAGE_Z80_RESET: return write_board_byte(time, address & ~1u, high_byte(value));
        case PAGE_MEGA_CD:
            if (sys_is_mega_cd()) mcd_write16_main_regs(address, value);
            return;
        case PAGE_CARTRIDGE: return write_cartridge_page(address, value);
        case PAGE_TMSS:
            // The TMSS register takes whole words only, as write_board_byte ignores its page.
            if (sys_bios_enabled()) bus_write_tmss(value, address);
            return;
        case PAGE_SVP: return svp_write_mailbox(address, value);
        default:
            if (!page_answers_68000(page)) bus_write_lockup(address, value);
    }
}

}  // namespace

void bus_map_io_area() {
    // Each list gives the byte handler, the word handler and the one for the Z80's window, in that
    // order.
    bus_map_handlers(BANK_IO_AREA, {bus_read8_io_area, bus_read16_io_area, bus_read_z80win_io_area},
                     {bus_write8_io_area, bus_write16_io_area, bus_write_z80win_io_area});
}
