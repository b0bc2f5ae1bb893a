// The Z80's arithmetic, with the flags it leaves.
#pragma once

#include <array>
#include <bit>

#include "cpuz80/registers.h"

namespace z80 {

constexpr u8 flag_if(bool condition, u8 flag) { return condition ? flag : 0; }

constexpr std::array<u8, 256> flag_table(auto flags_of) {
    std::array<u8, 256> table{};
    for (u32 value = 0; value < table.size(); ++value) table[value] = flags_of(value);
    return table;
}

// Each is indexed by a result, and holds its X and Y too.
inline constexpr auto z80_flags_sz = flag_table([](u8 value) {
    return (value & (CPUZ80_FLAG_S | FLAGS_XY)) | flag_if(value == 0, CPUZ80_FLAG_Z);
});
inline constexpr auto z80_flags_szp = flag_table([](u8 value) {
    return z80_flags_sz[value] | flag_if(std::popcount(value) % 2 == 0, CPUZ80_FLAG_PV);
});
inline constexpr auto z80_flags_inc = flag_table([](u8 value) {
    return z80_flags_sz[value] | flag_if(value == 0x80, CPUZ80_FLAG_PV) |
           flag_if((value & 0x0F) == 0x00, CPUZ80_FLAG_H);
});
inline constexpr auto z80_flags_dec = flag_table([](u8 value) {
    return z80_flags_sz[value] | flag_if(value == 0x7F, CPUZ80_FLAG_PV) |
           flag_if((value & 0x0F) == 0x0F, CPUZ80_FLAG_H) | CPUZ80_FLAG_N;
});

// H, P/V and C of a byte addition or subtraction, from the carries into its bits 4 to 8. It
// overflows when the carries into and out of the sign bit differ.
inline constexpr auto z80_flags_carries = [] {
    std::array<u8, 32> table{};
    for (u32 carries = 0; carries < table.size(); ++carries) {
        const bool half = carries & 0x01, into_sign = carries & 0x08, out = carries & 0x10;
        table[carries] = flag_if(half, CPUZ80_FLAG_H) | flag_if(into_sign != out, CPUZ80_FLAG_PV) |
                         flag_if(out, CPUZ80_FLAG_C);
    }
    return table;
}();

// `result` is the whole sum or difference, not yet cut to a byte.
inline u8 z80_flags_add(u32 left, u32 right, u32 result) {
    return z80_flags_sz[low_byte(result)] |
           z80_flags_carries[((left ^ right ^ result) >> 4) % z80_flags_carries.size()];
}

inline u8 z80_flags_sub(u32 left, u32 right, u32 result) {
    return z80_flags_add(left, right, result) | CPUZ80_FLAG_N;
}

inline u8 with_xy_of(u8 source, u8 other_flags) {
    return (other_flags & ~FLAGS_XY) | (source & FLAGS_XY);
}

inline u8 add(u8 left, u8 right, u8 carry_in) {
    const u32 sum = left + right + carry_in;
    flags() = z80_flags_add(left, right, sum);
    return low_byte(sum);
}

inline u8 subtract(u8 left, u8 right, u8 borrow) {
    const u32 difference = left - right - borrow;
    flags() = z80_flags_sub(left, right, difference);
    return low_byte(difference);
}

inline u8 logic_result(u8 result, u8 other_flags = 0) {
    flags() = z80_flags_szp[result] | other_flags;
    return result;
}

enum AluOperation : u8 { ADD, ADC, SUB, SBC, AND, XOR, OR, CP };

template <u8 operation>
void alu(u8 value) {
    u8& a = accumulator();
    switch (operation) {
        case ADD: a = add(a, value, 0); break;
        case ADC: a = add(a, value, carry()); break;
        case SUB: a = subtract(a, value, 0); break;
        case SBC: a = subtract(a, value, carry()); break;
        case AND: a = logic_result(a & value, CPUZ80_FLAG_H); break;
        case XOR: a = logic_result(a ^ value); break;
        case OR: a = logic_result(a | value); break;
        case CP: flags() = with_xy_of(value, z80_flags_sub(a, value, a - value)); break;
    }
}

inline u8 increment(u8 value) {
    flags() = carry() | z80_flags_inc[++value];
    return value;
}

inline u8 decrement(u8 value) {
    flags() = carry() | z80_flags_dec[--value];
    return value;
}

// The flags of a 16-bit sum or difference are those of its high byte, but for Z.
template <Pair hl, bool subtracting>
u8 add_to_pair(u16 right, u8 carry_in) {
    const u16 left = pair<hl>();
    const u32 result = subtracting ? left - right - carry_in : left + right + carry_in;
    cpu_z80.wz = left + 1;
    pair<hl>() = static_cast<u16>(result);
    const u8 high_flags = z80_flags_add(high_byte(left), high_byte(right), result >> 8);
    return (high_flags & ~CPUZ80_FLAG_Z) | flag_if(static_cast<u16>(result) == 0, CPUZ80_FLAG_Z) |
           flag_if(subtracting, CPUZ80_FLAG_N);
}

// The even ones go left. SLL is undocumented, and shifts a 1 in.
enum Shift : u8 { RLC, RRC, RL, RR, SLA, SRA, SLL, SRL };

struct Shifted {
    u8 value, carry;
};

template <u8 kind>
Shifted shift(u8 value) {
    constexpr bool left = kind % 2 == 0;
    const u8 bit_out = left ? value >> 7 : value & 1;
    u8 bit_in = 0;
    if (kind == RLC || kind == RRC) bit_in = bit_out;
    if (kind == RL || kind == RR) bit_in = carry();
    if (kind == SLL) bit_in = 1;
    // An arithmetic shift keeps the sign bit where it is.
    constexpr u8 SIGN_BIT = 0x80;
    if (kind == SRA) return {low_byte(value >> 1 | (value & SIGN_BIT)), bit_out};
    return {low_byte(left ? value << 1 | bit_in : value >> 1 | bit_in << 7), bit_out};
}

}  // namespace z80
