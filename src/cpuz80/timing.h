// What each Z80 instruction costs.
#pragma once

#include <algorithm>
#include <array>

#include "cpuz80/registers.h"

namespace z80 {

constexpr u32 t_states(u32 count) { return count * CPUZ80_CLOCK_MULTIPLIER; }

// A condition that fails costs what is listed; a prefix is paid for with the opcode after it.
// clang-format off
constexpr std::array<u8, 256> MAIN_T_STATES = {
//  x0  x1  x2  x3  x4  x5  x6  x7  x8  x9  xA  xB  xC  xD  xE  xF
     4, 10,  7,  6,  4,  4,  7,  4,  4, 11,  7,  6,  4,  4,  7,  4,  // 0x
     8, 10,  7,  6,  4,  4,  7,  4, 12, 11,  7,  6,  4,  4,  7,  4,  // 1x
     7, 10, 16,  6,  4,  4,  7,  4,  7, 11, 16,  6,  4,  4,  7,  4,  // 2x
     7, 10, 13,  6, 11, 11, 10,  4,  7, 11, 13,  6,  4,  4,  7,  4,  // 3x
     4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7,  4,  // 4x
     4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7,  4,  // 5x
     4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7,  4,  // 6x
     7,  7,  7,  7,  7,  7,  4,  7,  4,  4,  4,  4,  4,  4,  7,  4,  // 7x
     4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7,  4,  // 8x
     4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7,  4,  // 9x
     4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7,  4,  // Ax
     4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7,  4,  // Bx
     5, 10, 10, 10, 10, 11,  7, 11,  5, 10, 10,  0, 10, 17,  7, 11,  // Cx
     5, 10, 10, 11, 10, 11,  7, 11,  5,  4, 10, 11, 10,  0,  7, 11,  // Dx
     5, 10, 10, 19, 10, 11,  7, 11,  5,  4, 10,  4, 10,  0,  7, 11,  // Ex
     5, 10, 10,  4, 10, 11,  7, 11,  5,  6, 10,  4, 10,  0,  7, 11,  // Fx
};

// ED 40 to ED 7F.
constexpr std::array<u8, 64> ED_T_STATES = {
    12, 12, 15, 20,  8, 14,  8,  9, 12, 12, 15, 20,  8, 14,  8,  9,  // 4x
    12, 12, 15, 20,  8, 14,  8,  9, 12, 12, 15, 20,  8, 14,  8,  9,  // 5x
    12, 12, 15, 20,  8, 14,  8, 18, 12, 12, 15, 20,  8, 14,  8, 18,  // 6x
    12, 12, 15, 20,  8, 14,  8,  8, 12, 12, 15, 20,  8, 14,  8,  8,  // 7x
};
// clang-format on

constexpr u8 OPCODE_HALT = 0x76;
constexpr u8 PREFIX_CB = 0xCB;
constexpr u8 PREFIX_IX = 0xDD;
constexpr u8 PREFIX_ED = 0xED;
constexpr u8 PREFIX_IY = 0xFD;

constexpr u32 INDEX_PREFIX_CYCLES = t_states(4);

// On top of the opcode's own cost.
constexpr u32 TAKEN_RELATIVE_JUMP_CYCLES = t_states(5);
constexpr u32 TAKEN_RETURN_CYCLES = t_states(6);
constexpr u32 TAKEN_CALL_CYCLES = t_states(7);
constexpr u32 BLOCK_REPEAT_CYCLES = t_states(5);
constexpr u32 BLOCK_INPUT_CYCLES = t_states(4);

// Whether an unprefixed opcode has the given 8-bit operand.
constexpr bool has_operand(u8 opcode, Operand operand) {
    const Fields op{opcode};
    switch (op.x) {
        case 0: return op.y == operand && op.z >= 4 && op.z <= 6;
        case 1: return opcode != OPCODE_HALT && (op.y == operand || op.z == operand);
        case 2: return op.z == operand;
        default: return false;
    }
}

// These give master clocks.
constexpr u32 cpuz80_cycles_main(u8 opcode) { return t_states(MAIN_T_STATES[opcode]); }

constexpr u32 cpuz80_cycles_index(u8 opcode) {
    if (opcode == PREFIX_CB) return 0;
    if (has_operand(opcode, MEMORY)) return t_states(matches(opcode, "0011010d") ? 23 : 19);
    const bool on_index_half = has_operand(opcode, REG_H) || has_operand(opcode, REG_L);
    return INDEX_PREFIX_CYCLES + cpuz80_cycles_main(opcode) + t_states(on_index_half ? 1 : 0);
}

constexpr u32 cpuz80_cycles_cb(u8 opcode) {
    if (Fields{opcode}.z != MEMORY) return t_states(8);
    return t_states(matches(opcode, "01bbbrrr") ? 12 : 15);
}

constexpr u32 cpuz80_cycles_index_cb(u8 opcode) {
    return t_states(matches(opcode, "01bbbrrr") ? 20 : 23);
}

constexpr u32 cpuz80_cycles_ed(u8 opcode) {
    if (matches(opcode, "01yyyzzz")) return t_states(ED_T_STATES[opcode % ED_T_STATES.size()]);
    return t_states(matches(opcode, "101rd0kk") ? 16 : 8);
}

// For time spent after a bus access, which may have locked the CPU up: its clock then stays put.
inline void add_cycles_after_access(u32 cycles) {
    cpu_z80.cycles = std::min(cpu_z80.cycles, CPUZ80_LOCKED_CLOCK - cycles) + cycles;
}

}  // namespace z80
