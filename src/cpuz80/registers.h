// The Z80's registers, and the fields by which an opcode names them.
#pragma once

#include <array>

#include "cpuz80/cpuz80.h"

constexpr u8 CPUZ80_FLAG_S = 0x80;
constexpr u8 CPUZ80_FLAG_Z = 0x40;
constexpr u8 CPUZ80_FLAG_Y = 0x20;
constexpr u8 CPUZ80_FLAG_H = 0x10;
constexpr u8 CPUZ80_FLAG_X = 0x08;
constexpr u8 CPUZ80_FLAG_PV = 0x04;
constexpr u8 CPUZ80_FLAG_N = 0x02;
constexpr u8 CPUZ80_FLAG_C = 0x01;

namespace z80 {

// The two undocumented flags, which most instructions copy from the same bits of their result.
constexpr u8 FLAGS_XY = CPUZ80_FLAG_X | CPUZ80_FLAG_Y;
constexpr u8 FLAGS_S_Z_PV = CPUZ80_FLAG_S | CPUZ80_FLAG_Z | CPUZ80_FLAG_PV;

enum Pair : u8 { BC, DE, HL, SP, AF, IX, IY, PC };

template <Pair name>
u16& pair() {
    constexpr std::array MEMBERS{&Z80State::bc, &Z80State::de, &Z80State::hl, &Z80State::sp,
                                 &Z80State::af, &Z80State::ix, &Z80State::iy, &Z80State::pc};
    constexpr auto member = MEMBERS[name];
    return cpu_z80.*member;
}

inline u8& low_half(u16& word) { return reinterpret_cast<u8*>(&word)[0]; }
inline u8& high_half(u16& word) { return reinterpret_cast<u8*>(&word)[1]; }

inline u8& accumulator() { return high_half(cpu_z80.af); }
inline u8& flags() { return low_half(cpu_z80.af); }
inline u8 carry() { return flags() & CPUZ80_FLAG_C; }

// An opcode is xxyyyzzz, and yyy is often ppq.
struct Fields {
    constexpr explicit Fields(u8 opcode)
        : x(opcode >> 6), y(opcode >> 3 & 7), z(opcode & 7), p(y >> 1), q(y & 1) {}
    u8 x, y, z, p, q;
};

// Whether an opcode fits a pattern such as "00rrr110", in which a letter stands for either bit.
constexpr bool matches(u8 opcode, const char (&pattern)[9]) {
    for (int i = 0; i < 8; ++i) {
        const bool is_fixed = pattern[i] == '0' || pattern[i] == '1';
        if (is_fixed && (opcode >> (7 - i) & 1) != pattern[i] - '0') return false;
    }
    return true;
}

// The values of a three-bit operand field.
enum Operand : u8 { REG_B, REG_C, REG_D, REG_E, REG_H, REG_L, MEMORY, REG_A };

// Here and elsewhere `hl` is what stands in for HL: itself, or IX or IY after a prefix.
constexpr Pair pair_field(u8 p, Pair hl = HL) { return p == HL ? hl : static_cast<Pair>(p); }
constexpr Pair stacked_pair_field(u8 p, Pair hl) { return p == SP ? AF : pair_field(p, hl); }

template <u8 operand, Pair hl = HL>
u8& reg() {
    static_assert(operand != MEMORY);
    if constexpr (operand == REG_A) return accumulator();
    u16& both = pair<pair_field(operand / 2, hl)>();
    return operand % 2 ? low_half(both) : high_half(both);
}

// NZ, Z, NC, C, PO, PE, P, M.
template <u8 code>
bool condition_holds() {
    constexpr u8 flag =
        std::array{CPUZ80_FLAG_Z, CPUZ80_FLAG_C, CPUZ80_FLAG_PV, CPUZ80_FLAG_S}[code / 2];
    return ((flags() & flag) != 0) == (code % 2 != 0);
}

}  // namespace z80
