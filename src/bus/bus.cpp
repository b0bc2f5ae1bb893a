// The accesses that no device answers, and the mapping of banks.
#include "bus/bus.h"

#include <cassert>

#include "common/config.h"
#include "cpuz80/cpuz80.h"

namespace {

// Supplies the handlers for addresses where no device answers, and fills the tables that say what
// each bank shows. A bank's memory base is set apart from its handlers, while the handler
// functions write the main 68000's table and the Z80's window table together. The lock-up handlers
// stop the CPU that made the access, and a read then still returns a value.
void lock_up_68000() {
    if (sys_config.force_dtack) return;
    cpu_main.halt_bits |= CPU68K_HALT_BUS;
    // Leaves no cycles before the target, so the current slice is over as well.
    cpu_main.cycle_count = cpu_main.cycle_target;
}

// The Z80 stays stopped until the 68000 releases its reset line again.
void lock_up_z80() {
    if (sys_config.force_dtack) return;
    cpu_z80.cycles = CPUZ80_LOCKED_CLOCK;
    z80_bus_state = 0;
}

}  // namespace

u32 bus_read8_open(u32 address) { return byte_of_word(cpu68k_open_bus_word(cpu_main), address); }

u32 bus_read16_open(u32) { return cpu68k_open_bus_word(cpu_main); }

u32 bus_read_ff(u32) { return 0xFF; }

u32 bus_read8_lockup(u32 address) {
    lock_up_68000();
    // The caller needs a value in any case, and with `force_dtack` set this is all that the read
    // does.
    return bus_read8_open(address);
}

u32 bus_read16_lockup(u32 address) {
    lock_up_68000();
    return bus_read16_open(address);
}

void bus_write_lockup(u32, u32) { lock_up_68000(); }

u32 bus_read_z80win_lockup(u32) {
    lock_up_z80();
    return 0xFF;
}

void bus_write_z80win_lockup(u32, u32) { lock_up_z80(); }

void bus_map_memory(BankRange banks, std::span<u8> memory, Cpu68kState& cpu) {
    // The loop below steps by whole banks and wraps only when it meets the end exactly, so an odd
    // size would run past it.
    assert(!memory.empty() && memory.size() % BANK_SIZE == 0);
    std::size_t offset = 0;
    for (u32 bank = banks.first; bank <= banks.last; ++bank) {
        cpu.memory_map[bank].base = &memory[offset];
        offset += BANK_SIZE;
        // Over banks 0x20 to 0x23, two banks of memory show as first, second, first, second.
        if (offset == memory.size()) offset = 0;
    }
}

void bus_map_reads(BankRange banks, const BankReads& reads) {
    for (u32 bank = banks.first; bank <= banks.last; ++bank) {
        cpu_main.memory_map[bank].read_byte = reads.byte;
        cpu_main.memory_map[bank].read_word = reads.word;
        z80_bank_map[bank].read = reads.z80;
    }
}

void bus_map_writes(BankRange banks, const BankWrites& writes) {
    for (u32 bank = banks.first; bank <= banks.last; ++bank) {
        cpu_main.memory_map[bank].write_byte = writes.byte;
        cpu_main.memory_map[bank].write_word = writes.word;
        z80_bank_map[bank].write = writes.z80;
    }
}

void bus_map_handlers(BankRange banks, const BankReads& reads, const BankWrites& writes) {
    bus_map_reads(banks, reads);
    bus_map_writes(banks, writes);
}

void bus_clear_maps() {
    constexpr BankRange ALL_BANKS{0, BANK_COUNT - 1};
    bus_map_memory(ALL_BANKS, work_ram);
    bus_map_handlers(ALL_BANKS, BUS_READS_OPEN, BUS_WRITES_IGNORED);
    // Copied last, because the calls above fill only the main 68000's table.
    cpu_sub.memory_map = cpu_main.memory_map;
}
