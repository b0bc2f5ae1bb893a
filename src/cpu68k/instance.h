// The two 68000s, as the template argument that binds the interpreter to one of them.
#pragma once

#include <array>

#include "cpu68k/cpu68k.h"

namespace cpu68k {

// A handler is given its opcode word, because an access can change `Cpu68kState::opcode`.
using OpcodeHandler = void (*)(u32 opcode);

// Every instruction needs the PC and the clock that the one before it left. They are handed on in
// two of the host's registers, which saves waiting for them to pass through memory.
struct Progress {
    std::size_t pc;
    std::size_t cycle_count;
};

// An entry of the dispatch table. The handler and the base cost are compiled into it, and the
// handler only ever sees the state.
using Step = Progress (*)(u32 opcode, u32 pc, u32 cycle_count);

constexpr u32 OPCODE_COUNT = 0x10000;
using OpcodeTable = std::array<Step, OPCODE_COUNT>;
using CycleTable = std::array<u8, OPCODE_COUNT>;

inline OpcodeTable cpu68k_opcode_table, cpu68k_sub_opcode_table;

// The base cost of each opcode, in the CPU's own unit, for the paths that must look it up: ending a
// run on its target, refusing an instruction, and an extra instruction inside another.
inline CycleTable cpu68k_cycle_table, cpu68k_sub_cycle_table;

struct MainCpu {
    static constexpr Cpu68kState& state = cpu_main;
    static constexpr OpcodeTable& opcode_table = cpu68k_opcode_table;
    static constexpr CycleTable& cycle_table = cpu68k_cycle_table;
    static constexpr u32 CLOCK_MULTIPLIER = CPU68K_MAIN_CLOCK_MULTIPLIER;
    static constexpr bool CHECKS_ADDRESSES = true;
    // The Mega Drive's bus arbiter does not complete a read-modify-write cycle.
    static constexpr bool TAS_WRITES_BACK = false;
    static void acknowledge(u32) { cpu68k_hook_acknowledge(); }
};

struct SubCpu {
    static constexpr Cpu68kState& state = cpu_sub;
    static constexpr OpcodeTable& opcode_table = cpu68k_sub_opcode_table;
    static constexpr CycleTable& cycle_table = cpu68k_sub_cycle_table;
    static constexpr u32 CLOCK_MULTIPLIER = CPU68K_SUB_CLOCK_MULTIPLIER;
    static constexpr bool CHECKS_ADDRESSES = false;
    static constexpr bool TAS_WRITES_BACK = true;
    static void acknowledge(u32 level) { cpu68k_sub_hook_acknowledge(level); }
};

// Adds to the instruction's base cost, or takes from it.
template <class Cpu>
void add_clocks(int clocks) {
    Cpu::state.cycle_count += clocks * Cpu::CLOCK_MULTIPLIER;
}

template <class Cpu>
u32 base_cost() {
    return Cpu::cycle_table[static_cast<u16>(Cpu::state.opcode)];
}

// Charges the base cost when the handler returns.
template <class Cpu, OpcodeHandler handler, u32 cost>
[[gnu::flatten]] Progress step(u32 opcode, u32 pc, u32 cycle_count) {
    Cpu::state.pc = pc;
    Cpu::state.cycle_count = cycle_count;
    handler(opcode);
    return {Cpu::state.pc, Cpu::state.cycle_count + cost};
}

// Makes the current instruction end exactly on the run's target.
template <class Cpu>
void end_run() {
    Cpu::state.cycle_count = Cpu::state.cycle_target - base_cost<Cpu>();
}

template <class Cpu>
u32& data_register(u32 number) {
    return Cpu::state.regs[CPU68K_D0 + std::size_t{number}];
}

template <class Cpu>
u32& address_register(u32 number) {
    return Cpu::state.regs[CPU68K_A0 + std::size_t{number}];
}

template <class Cpu>
u32& stack_pointer() {
    return Cpu::state.regs[CPU68K_A7];
}

}  // namespace cpu68k
