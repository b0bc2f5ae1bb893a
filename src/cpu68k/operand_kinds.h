// The sizes and addressing modes of operands.
#pragma once

#include <array>
#include <type_traits>

#include "common/types.h"

namespace cpu68k {

enum Size : u8 { BYTE, WORD, LONG };

constexpr u32 bytes_of(Size size) { return 1u << size; }
constexpr u32 bits_of(Size size) { return 8u << size; }

template <Size size>
using Unsigned = std::conditional_t<size == BYTE, u8, std::conditional_t<size == WORD, u16, u32>>;

template <Size size>
constexpr u32 narrow(u64 value) {
    return static_cast<Unsigned<size>>(value);
}

template <Size size>
constexpr s32 sign_extend(u32 value) {
    return static_cast<std::make_signed_t<Unsigned<size>>>(value);
}

// In the order of their encodings. From ABSW on, the register field is part of the mode.
enum Mode : u8 {
    DREG,     // Dn
    AREG,     // An
    IND,      // (An)
    POSTINC,  // (An)+
    PREDEC,   // -(An)
    DISP,     // (d16,An)
    INDEX,    // (d8,An,Xn)
    ABSW,     // (xxx).W
    ABSL,     // (xxx).L
    PCDISP,   // (d16,PC)
    PCINDEX,  // (d8,PC,Xn)
    IMM,      // #data
    MODE_COUNT,
};

constexpr bool is_register(Mode mode) { return mode == DREG || mode == AREG; }
constexpr bool is_data_space(Mode mode) { return mode >= IND && mode <= ABSL; }
constexpr bool is_program_space(Mode mode) { return mode == PCDISP || mode == PCINDEX; }

// The time to work out an effective address and read the operand there.
constexpr u32 ea_clocks(Size size, Mode mode) {
    constexpr std::array<u8, MODE_COUNT> WORD_CLOCKS{0, 0, 4, 4, 6, 8, 10, 8, 12, 8, 10, 4};
    return WORD_CLOCKS[mode] + (size == LONG && !is_register(mode) ? 4 : 0);
}

// The two register fields of an opcode: x is bits 9-11, y the effective address's bits 0-2.
constexpr u32 field_x(u32 opcode) { return opcode >> 9 & 7; }
constexpr u32 field_y(u32 opcode) { return opcode & 7; }

// A count of 1 to 8 in the x field.
constexpr u32 quick_data(u32 opcode) { return (((opcode >> 9) - 1) & 7) + 1; }

}  // namespace cpu68k
