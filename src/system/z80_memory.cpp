// The address space of the Mega Drive's Z80. The 68000 sees its lower half in bank $A0.
#include "cpuz80/cpuz80.h"
#include "sound/sound.h"
#include "system/board.h"

namespace {

// Where each device starts. The 8 KB of RAM show twice.
constexpr u32 FM_START = 0x4000;
constexpr u32 REGISTERS_START = 0x6000;
constexpr u32 WINDOW_START = 0x8000;

constexpr u8 PAGE_BANK_REGISTER = 0x60;
constexpr u8 PAGE_VDP = 0x7F;

// What a write to the Z80's RAM costs the 68000, in master clocks.
constexpr u32 Z80_RAM_WRITE_DELAY = 8;

u8& z80_ram_at(u32 address) { return z80_ram[address % z80_ram.size()]; }

// The register takes one address bit a write, the lowest first.
void shift_bank_register(u32 value) {
    constexpr int HIGHEST_LINE = 23;
    z80_bank_address = (z80_bank_address >> 1 | value << HIGHEST_LINE) & Z80_BANK_ADDRESS_BITS;
}

// A locked-up Z80 never gets to the remaining bus cycles of its instruction.
bool z80_locked_up() { return cpu_z80.cycles == CPUZ80_LOCKED_CLOCK; }

u32 window_address(u16 address) { return z80_bank_address | address % WINDOW_START; }

u8& byte_of_68000_bank(u32 address) {
    return cpu_main.memory_map[bank_of(address)].base[byte_lane(bank_offset(address))];
}

u8 read_window(u32 address) {
    const ReadHandler handler = z80_bank_map[bank_of(address)].read;
    return handler ? handler(address) : byte_of_68000_bank(address);
}

void write_window(u32 address, u8 value) {
    if (const WriteHandler handler = z80_bank_map[bank_of(address)].write) {
        handler(address, value);
    } else {
        byte_of_68000_bank(address) = value;
    }
}

u8 bus_read_z80_memory(u16 address) {
    if (address < FM_START) return z80_ram_at(address);
    if (z80_locked_up()) return 0xFF;
    if (address >= WINDOW_START) return read_window(window_address(address));
    if (address < REGISTERS_START) return fm_read_status(cpu_z80.cycles);
    return high_byte(address) == PAGE_VDP ? z80_bank_map[BANK_VDP].read(address) : 0xFF;
}

void bus_write_z80_memory(u16 address, u8 value) {
    if (address < FM_START) {
        z80_ram_at(address) = value;
    } else if (z80_locked_up()) {
        return;
    } else if (address < REGISTERS_START) {
        fm_write(cpu_z80.cycles, address & FM_PORT_BITS, value);
    } else if (address >= WINDOW_START) {
        write_window(window_address(address), value);
    } else if (high_byte(address) == PAGE_BANK_REGISTER) {
        shift_bank_register(value);
    } else if (high_byte(address) == PAGE_VDP) {
        z80_bank_map[BANK_VDP].write(address, value);
    }
}

// The Z80's way to the VDP leads over the 68000's own bus, so the 68000 cannot take it.
u32 bus_read8_z80_area(u32 address) {
    const u32 offset = address % WINDOW_START;
    if (offset < FM_START) return z80_ram_at(offset);
    if (offset < REGISTERS_START) return fm_read_status(cpu_main.cycle_count);
    return high_byte(address) == PAGE_VDP ? bus_read8_lockup(address) : 0xFF;
}

void bus_write8_z80_area(u32 address, u32 value) {
    const u32 offset = address % WINDOW_START;
    if (offset < FM_START) {
        z80_ram_at(offset) = value;
        cpu_main.cycle_count += Z80_RAM_WRITE_DELAY;
    } else if (offset < REGISTERS_START) {
        fm_write(cpu_main.cycle_count, offset & FM_PORT_BITS, value);
    } else if (high_byte(offset) == PAGE_BANK_REGISTER) {
        shift_bank_register(value);
    } else if (high_byte(offset) == PAGE_VDP) {
        bus_write_lockup(address, value);
    }
}

// The Z80's bus is a byte wide: a word access moves only its first byte.
u32 bus_read16_z80_area(u32 address) { return doubled_byte(bus_read8_z80_area(address & ~1u)); }

void bus_write16_z80_area(u32 address, u32 value) {
    bus_write8_z80_area(address, high_byte(value));
}

}  // namespace

void bus_map_z80_memory() {
    for (u32 page = 0; page < CPUZ80_PAGE_COUNT; ++page) {
        cpu_z80.fetch_map[page] = cpu_z80.write_map[page] = &z80_ram_at(page * CPUZ80_PAGE_SIZE);
    }
    cpuz80_hook_reads(bus_read_z80_memory, FM_START);
    cpuz80_hook_writes(bus_write_z80_memory, FM_START);
}

// Either way the Z80 locks up if it turns its window on its own area.
void bus_map_z80_area(bool reachable) {
    if (reachable) {
        bus_map_handlers(BANK_Z80_AREA,
                         {bus_read8_z80_area, bus_read16_z80_area, bus_read_z80win_lockup},
                         {bus_write8_z80_area, bus_write16_z80_area, bus_write_z80win_lockup});
    } else {
        bus_map_handlers(BANK_Z80_AREA, {bus_read8_open, bus_read16_open, bus_read_z80win_lockup},
                         {bus_ignore_access, bus_ignore_access, bus_write_z80win_lockup});
    }
}
