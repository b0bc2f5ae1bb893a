// The status register, which is kept unpacked so that an instruction can store its results as they
// come.
#pragma once

#include "cpu68k/instance.h"
#include "cpu68k/operand_kinds.h"

namespace cpu68k {

constexpr u32 SR_C = 1 << 0;
constexpr u32 SR_V = 1 << 1;
constexpr u32 SR_Z = 1 << 2;
constexpr u32 SR_N = 1 << 3;
constexpr u32 SR_X = 1 << 4;
constexpr u32 SR_SUPERVISOR = 1 << 13;
constexpr u32 SR_TRACE = 1 << 15;

// The bit that counts in `ccr_n` and `ccr_v`, and in `ccr_c` and `ccr_x`: where a byte's sign and
// carry fall.
constexpr u32 SIGN_FLAG = 1 << 7;
constexpr u32 CARRY_FLAG = 1 << 8;

// The values of `supervisor`: bit 2 of a function code, and an index into `stack_slots`.
constexpr u32 USER_MODE = 0;
constexpr u32 SUPERVISOR_MODE = 4;

// Moves a result's sign to SIGN_FLAG, and the carry out of it to CARRY_FLAG.
template <Size size>
constexpr u32 to_flag_position(u64 result) {
    return static_cast<u32>(result >> (bits_of(size) - 8));
}

// N and Z from the result, V and C clear. Returns the result, narrowed.
template <class Cpu, Size size>
[[gnu::always_inline]] inline u32 set_logic_flags(u32 result) {
    result = narrow<size>(result);
    Cpu::state.ccr_n = to_flag_position<size>(result);
    Cpu::state.ccr_nz = result;
    Cpu::state.ccr_v = 0;
    Cpu::state.ccr_c = 0;
    return result;
}

// X, as 0 or 1.
template <class Cpu>
u32 extend_bit() {
    return Cpu::state.ccr_x / CARRY_FLAG & 1;
}

inline u32 compose_sr(const Cpu68kState& cpu) {
    return cpu.trace_bit | (cpu.supervisor ? SR_SUPERVISOR : 0) | cpu.irq_mask |
           (cpu.ccr_x & CARRY_FLAG ? SR_X : 0) | (cpu.ccr_n & SIGN_FLAG ? SR_N : 0) |
           (cpu.ccr_nz ? 0 : SR_Z) | (cpu.ccr_v & SIGN_FLAG ? SR_V : 0) |
           (cpu.ccr_c & CARRY_FLAG ? SR_C : 0);
}

inline void unpack_ccr(Cpu68kState& cpu, u32 value) {
    cpu.ccr_x = value & SR_X ? CARRY_FLAG : 0;
    cpu.ccr_n = value & SR_N ? SIGN_FLAG : 0;
    cpu.ccr_nz = !(value & SR_Z);
    cpu.ccr_v = value & SR_V ? SIGN_FLAG : 0;
    cpu.ccr_c = value & SR_C ? CARRY_FLAG : 0;
}

inline void switch_mode(Cpu68kState& cpu, u32 mode) {
    cpu.stack_slots[cpu.supervisor] = cpu.regs[CPU68K_A7];
    cpu.supervisor = mode;
    cpu.regs[CPU68K_A7] = cpu.stack_slots[mode];
}

// In the order of their encodings: each odd one is the opposite of the one before.
enum Condition : u8 { T, F, HI, LS, CC, CS, NE, EQ, VC, VS, PL, MI, GE, LT, GT, LE };

template <class Cpu, Condition condition>
[[gnu::always_inline]] inline bool holds() {
    const Cpu68kState& cpu = Cpu::state;
    if constexpr (condition % 2) return !holds<Cpu, Condition{condition - 1}>();
    if constexpr (condition == HI) return !(cpu.ccr_c & CARRY_FLAG) && cpu.ccr_nz;
    if constexpr (condition == CC) return !(cpu.ccr_c & CARRY_FLAG);
    if constexpr (condition == NE) return cpu.ccr_nz;
    if constexpr (condition == VC) return !(cpu.ccr_v & SIGN_FLAG);
    if constexpr (condition == PL) return !(cpu.ccr_n & SIGN_FLAG);
    if constexpr (condition == GE) return !((cpu.ccr_n ^ cpu.ccr_v) & SIGN_FLAG);
    if constexpr (condition == GT) return holds<Cpu, GE>() && cpu.ccr_nz;
    return true;
}

}  // namespace cpu68k
