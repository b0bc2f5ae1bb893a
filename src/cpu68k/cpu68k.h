// The MC68000: the Mega Drive's main CPU and the Mega CD's sub-CPU.
#pragma once

#include <array>

#include "common/types.h"

class StateWriter;
class StateReader;

// Cycle units per 68000 clock: master clocks for the main CPU, Mega CD units for the sub-CPU.
constexpr u32 CPU68K_MAIN_CLOCK_MULTIPLIER = 7;
constexpr u32 CPU68K_SUB_CLOCK_MULTIPLIER = 4;

constexpr u32 BANK_COUNT = 256;
constexpr u32 BANK_SIZE = 64 * KB;
constexpr u32 bank_of(u32 address) { return (address >> 16) % BANK_COUNT; }
constexpr u32 bank_offset(u32 address) { return address % BANK_SIZE; }

// Handlers get the 24-bit address. A value is in the low bits; the CPU narrows what it reads.
using ReadHandler = u32 (*)(u32 address);
using WriteHandler = void (*)(u32 address, u32 value);

// One bank of the address space. An access without a handler goes straight to `base`. So do
// fetches and stack frames whatever the handlers are: `base` always has 64 KB behind it.
struct MemoryMapEntry {
    u8* base;
    ReadHandler read_byte;
    ReadHandler read_word;
    WriteHandler write_byte;
    WriteHandler write_word;
};

// Idle-loop detection: the last poll of a register that the two CPUs of a Mega CD share.
struct Cpu68kPoll {
    u32 pc;
    u32 deadline;
    u32 mask;
};

// Any other bit of `halt_bits` names a register that the CPU sleeps on.
constexpr u32 CPU68K_HALT_STOP = 1 << 0;
constexpr u32 CPU68K_HALT_BUS = 1 << 1;

// Interrupt levels are kept where SR keeps its mask.
constexpr u32 CPU68K_IRQ_SHIFT = 8;
constexpr u32 CPU68K_IRQ_BITS = 7 << CPU68K_IRQ_SHIFT;
constexpr u32 cpu68k_irq_bits(u32 level) { return level << CPU68K_IRQ_SHIFT; }

enum Cpu68kRegister : u8 {
    CPU68K_D0 = 0,
    CPU68K_D7 = 7,
    CPU68K_A0 = 8,
    CPU68K_A7 = 15,
    CPU68K_PC,
    CPU68K_SR,
    CPU68K_SP,
    CPU68K_USP,
    CPU68K_SSP,
    CPU68K_IR,
};

// What every instruction touches comes first, and fills two cache lines.
struct alignas(64) Cpu68kState {
    std::array<u32, 16> regs;  // D0-D7, A0-A7
    u32 pc;
    u32 opcode;
    u32 cycle_count;
    u32 cycle_target;

    // X and C are bit 8 of their words, N and V bit 7, and Z is set when `ccr_nz` is 0.
    u32 ccr_x, ccr_n, ccr_nz, ccr_v, ccr_c;
    u32 trace_bit;
    u32 supervisor;  // 0 or 4
    u32 irq_mask;
    u32 irq_level;
    u32 halt_bits;
    bool executing;  // a run is under way, so whoever calls is called by one of its instructions
    bool addr_check_enabled;

    bool group0_busy;            // from an address error to the next RTE
    u32 fault_in_bit;            // the I/N bit of the next address error's frame
    u32 abandoned_instructions;  // those cut short by a delayed interrupt's extra instruction

    Cpu68kPoll poll;
    std::array<u32, 5> stack_slots;  // the inactive stack pointer, indexed by `supervisor`
    std::array<MemoryMapEntry, BANK_COUNT> memory_map;
};

inline Cpu68kState cpu_main;
inline Cpu68kState cpu_sub;

// The interrupt-acknowledge cycles. Each leaves in `irq_level` what is still pending.
inline void (*cpu68k_hook_acknowledge)() = [] {};
inline void (*cpu68k_sub_hook_acknowledge)(u32 level) = [](u32) {};

// Power-on: clears both CPUs, their memory maps included. The first call fills the dispatch tables.
void cpu68k_init();

void cpu68k_reset();

// Executes whole instructions until `cycle_count` is at or past the target. Interrupts are sampled
// on entry and when SR is loaded. A bus handler that halts the CPU ends the run by setting
// `cycle_count` to `cycle_target`.
void cpu68k_run_until(u32 target);

void cpu68k_set_irq(u32 level);

// For a level raised by the CPU's own write: one more instruction runs, then the level is sampled.
// From anywhere but inside an instruction, or once the CPU has halted, it only sets the level.
void cpu68k_set_irq_delayed(u32 level);

void cpu68k_set_sr(u32 value);
u32 cpu68k_get_reg(Cpu68kRegister index);
void cpu68k_set_reg(u32 value, Cpu68kRegister index);

void cpu68k_sub_reset();
void cpu68k_sub_run_until(u32 target);
void cpu68k_sub_set_sr(u32 value);
u32 cpu68k_sub_get_reg(Cpu68kRegister index);
void cpu68k_sub_set_reg(u32 value, Cpu68kRegister index);

// The word that the CPU is about to fetch, which is what an undriven bus still holds.
inline u16 cpu68k_open_bus_word(const Cpu68kState& cpu) {
    return load_word(cpu.memory_map[bank_of(cpu.pc)].base + (bank_offset(cpu.pc) & ~1u));
}

// The register block of a save state: registers, clock, interrupt level and halt bits. Loading
// expects a freshly reset CPU and leaves bounding the clock to the caller.
constexpr std::size_t CPU68K_REGISTER_BLOCK_SIZE = 90;
void cpu68k_save_state(StateWriter& stream);
void cpu68k_load_state(StateReader& stream);
