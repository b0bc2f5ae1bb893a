// The Z80: the Mega Drive's sound CPU and the only CPU of the 8-bit consoles.
#pragma once

#include <array>

#include "common/types.h"

class StateWriter;
class StateReader;

constexpr u32 CPUZ80_CLOCK_MULTIPLIER = 15;  // master clocks per T-state

// The clock of a Z80 whose bus access is never acknowledged: no run reaches it.
constexpr u32 CPUZ80_LOCKED_CLOCK = 0xFFFFFFFF;

constexpr u32 CPUZ80_PAGE_SIZE = 1 * KB;
constexpr u32 CPUZ80_PAGE_COUNT = 64;
constexpr u32 CPUZ80_MEMORY_SIZE = CPUZ80_PAGE_COUNT * CPUZ80_PAGE_SIZE;

struct Z80State {
    u16 pc, sp, af, bc, de, hl, ix, iy, wz;
    u16 af_alt, bc_alt, de_alt, hl_alt;
    u8 r, r_bit7, iff1, iff2, halted, im, i;
    u8 nmi_level, irq_level, ei_shadow;
    u32 cycles;  // master clocks

    int (*irq_ack)(int);
    u8 (*read_mem)(u16 address);
    void (*write_mem)(u16 address, u8 data);
    u8 (*read_port)(u16 port);
    void (*write_port)(u16 port, u8 data);

    // Below these addresses the memory hooks only use the pages, so the CPU spares itself the call.
    u32 plain_reads_end, plain_writes_end;

    // Opcodes and their operands are fetched from these pages, never through `read_mem`.
    std::array<u8*, CPUZ80_PAGE_COUNT> fetch_map;
    std::array<u8*, CPUZ80_PAGE_COUNT> write_map;
};

inline Z80State cpu_z80;

inline u8 cpuz80_peek(u16 address) {
    return cpu_z80.fetch_map[address / CPUZ80_PAGE_SIZE][address % CPUZ80_PAGE_SIZE];
}

inline void cpuz80_poke(u16 address, u8 data) {
    cpu_z80.write_map[address / CPUZ80_PAGE_SIZE][address % CPUZ80_PAGE_SIZE] = data;
}

inline void cpuz80_hook_reads(u8 (*hook)(u16), u32 plain_end = 0) {
    cpu_z80.read_mem = hook;
    cpu_z80.plain_reads_end = plain_end;
}

inline void cpuz80_hook_writes(void (*hook)(u16, u8), u32 plain_end = 0) {
    cpu_z80.write_mem = hook;
    cpu_z80.plain_writes_end = plain_end;
}

// The default acknowledge: no device answers, so the data bus is all ones.
int bus_ack_z80_irq(int);

// Power-on: clears the registers and gives every hook and page a harmless default.
void cpuz80_init();
void cpuz80_reset();
void cpuz80_run_until(u32 target);
void cpuz80_set_irq(u32 level);
void cpuz80_set_nmi(u32 level);

// Loading leaves bounding the clock to the caller.
constexpr std::size_t CPUZ80_REGISTER_BLOCK_SIZE = 76;
void cpuz80_save_state(StateWriter& stream);
void cpuz80_load_state(StateReader& stream);
