// What every board plugs into: the console's RAMs, the main 68000's banks, and the Z80's window
// onto those banks.
#pragma once

#include <array>
#include <span>

#include "common/types.h"
#include "cpu68k/cpu68k.h"

// Where the board's own devices start in the main 68000's space.
constexpr u32 BANK_PICO_IO = 0x80;
constexpr u32 BANK_Z80_AREA = 0xA0;
constexpr u32 BANK_IO_AREA = 0xA1;
constexpr u32 BANK_VDP = 0xC0;

// The 8-bit consoles use this much of the work RAM, as plain bytes.
constexpr u32 MS_RAM_SIZE = 8 * KB;
alignas(64) inline std::array<u8, 64 * KB> work_ram;
inline std::array<u8, 8 * KB> z80_ram;

enum Z80BusState : u8 {
    Z80BUS_RUNNING = 0x01,    // the reset line is released
    Z80BUS_REQUESTED = 0x02,  // the 68000 asks for the Z80's bus
    Z80BUS_GRANTED = Z80BUS_RUNNING | Z80BUS_REQUESTED,
};
inline u8 z80_bus_state = 0;

// The 68000 address at which the Z80's 32 KB window starts.
inline u32 z80_bank_address = 0;

// How the Z80 reaches one bank. Without a handler it uses the `base` of the 68000's bank.
struct Z80BankEntry {
    ReadHandler read;
    WriteHandler write;
};
inline std::array<Z80BankEntry, BANK_COUNT> z80_bank_map;

// Ignores a write. It takes the type of whichever handler slot it is stored in.
template <class... Arguments>
void bus_ignore_access(Arguments...) {}

// Reads that nothing answers.
u32 bus_read8_open(u32 address);
u32 bus_read16_open(u32 address);
u32 bus_read_ff(u32 address);

// Accesses that nothing acknowledges: the CPU waits for ever, unless `force_dtack` is set.
u32 bus_read8_lockup(u32 address);
u32 bus_read16_lockup(u32 address);
void bus_write_lockup(u32 address, u32 value);
u32 bus_read_z80win_lockup(u32 address);
void bus_write_z80win_lockup(u32 address, u32 value);

// The handlers of a bank, for the 68000's two widths and for the Z80's window.
struct BankReads {
    ReadHandler byte, word, z80;
};
struct BankWrites {
    WriteHandler byte, word, z80;
};

constexpr BankReads BUS_READS_DIRECT{};
constexpr BankReads BUS_READS_OPEN{bus_read8_open, bus_read16_open, bus_read_ff};
constexpr BankReads BUS_READS_LOCKUP{bus_read8_lockup, bus_read16_lockup, bus_read_z80win_lockup};
constexpr BankWrites BUS_WRITES_DIRECT{};
constexpr BankWrites BUS_WRITES_IGNORED{bus_ignore_access, bus_ignore_access, bus_ignore_access};
constexpr BankWrites BUS_WRITES_LOCKUP{bus_write_lockup, bus_write_lockup, bus_write_z80win_lockup};

// The banks from `first` to `last`, both included: {0x00, 0x3F}, or 0x20 for a single bank.
struct BankRange {
    constexpr BankRange(u32 only) : first(only), last(only) {}
    constexpr BankRange(u32 first, u32 last) : first(first), last(last) {}
    u32 first, last;
};

// Shows `memory`, a whole number of banks, from the first bank on, repeated to fill the range.
void bus_map_memory(BankRange banks, std::span<u8> memory, Cpu68kState& cpu = cpu_main);

// These set the main 68000's handlers and the Z80's together.
void bus_map_reads(BankRange banks, const BankReads& reads);
void bus_map_writes(BankRange banks, const BankWrites& writes);
void bus_map_handlers(BankRange banks, const BankReads& reads, const BankWrites& writes);

// Leaves nothing connected: every bank of both 68000s is open bus over the work RAM.
void bus_clear_maps();
