// An assembler for the SSP1601.
//
//     ssp::code({ld(X, imm(3)), alu(ADD, at(0, UP)), bra(0x400, NOT_ZERO)})
#pragma once

#include <initializer_list>
#include <vector>

#include "common/types.h"

namespace ssp {

using Code = std::vector<u16>;

// Builds SSP1601 machine code from small pieces, each a vector of words, which code() joins in
// order. An Operand carries the opcode bits that select its form, plus a following word for an
// immediate; ld and alu then add the destination or the operation. The enumerators are the numbers
// that go into the opcode, so their order and values must not change.
enum Register : u16 { BLIND, X, Y, A, ST, STACK, PC, P, PM0, PM1, PM2, XST, PM4, EXT5, PMC, AL };
enum Operation : u16 { SUB = 1, CMP = 3, ADD, AND, OR, EOR };
enum Step : u16 { STAY, UP, DOWN_MODULO, UP_MODULO };
enum Modification : u16 { SHR = 2, SHL = 3, NEG = 6, ABS = 7 };
enum Multiplication : u16 { MPYS = 0x3700, MPYA = 0x9700, MLD = 0xB700 };
// The middle digit names the flag, 5 for zero and 7 for negative, and 0x100 is the value it must
// have.
enum Condition : u16 {
    ALWAYS = 0x000,
    NOT_ZERO = 0x050,
    ZERO = 0x150,
    NOT_NEGATIVE = 0x070,
    NEGATIVE = 0x170,
};

inline Code code(std::initializer_list<Code> pieces) {
    Code all;
    for (const Code& piece : pieces) all.insert(all.end(), piece.begin(), piece.end());
    return all;
}

inline Code word(u32 value) { return {static_cast<u16>(value)}; }

// An operand is its bits of the opcode, with the word that follows it if it has one.
struct Operand {
    Operand(Register number) : bits(number) {}
    Operand(u32 bits, Code extension = {}) : bits(bits), extension(std::move(extension)) {}

    // ld(X, imm(3)) gives 0x0800 | 1 << 4 = 0x0810, followed by the word 3.
    Code in(u32 opcode) const { return code({word(opcode | bits), extension}); }

    u32 bits;
    Code extension;
};

// Pointers 4 to 7 belong to the second RAM bank, chosen by bit 8: r5 with UP becomes 0x105.
constexpr u32 pointer_bits(u32 r, u32 step = STAY) { return r / 4 << 8 | step << 2 | r % 4; }

inline Operand at(u32 r, u32 step = STAY) { return 0x0200 | pointer_bits(r, step); }
// The address covers both banks and must stay below 0x200.
inline Operand ram(u32 address) { return 0x0600 | address; }
inline Operand imm(u16 value) { return {0x0800, word(value)}; }
inline Operand through(u32 r, u32 step = STAY) { return 0x0A00 | pointer_bits(r, step); }
inline Operand pointer(u32 r) { return 0x1200 | pointer_bits(r); }
inline Operand small(u8 value) { return 0x1800 | value; }
// For ld only: bit 14 belongs to the field where alu puts its operation.
inline Operand program_at_a() { return 0x4A00; }

inline Code ld(Register to, const Operand& from) { return from.in(to << 4); }
inline Code ld_a(u32 address) { return ram(address).in(0); }
inline Code st_a(u32 address) { return word(0x0E00 | address); }
inline Code st(u32 r, u32 step, Register from) {
    return word(0x0400 | from << 4 | pointer_bits(r, step));
}
inline Code st_imm(u32 r, u32 step, u16 value) {
    return code({word(0x0C00 | pointer_bits(r, step)), word(value)});
}
// The pointer's number stays whole in bits 8 to 10 here, unlike in pointer_bits.
inline Code point(u32 r, u8 address) { return word(0x1800 | r << 8 | address); }
inline Code point_from(u32 r, Register from) { return word(0x1400 | from << 4 | pointer_bits(r)); }
// ADD is 4, so with at(0, UP) it gives 0x8000 | 0x0204 = 0x8204.
inline Code alu(Operation operation, const Operand& with) { return with.in(operation << 13); }
inline Code mod(u32 kind, Condition condition = ALWAYS) { return word(0x9000 | condition | kind); }

// X is then loaded through r0, and Y through r4.
inline Code multiply(Multiplication kind, Step x = UP, Step y = UP) {
    return word(kind | y << 6 | x << 2);
}

inline Code bra(u16 target, Condition condition = ALWAYS) {
    return code({word(0x4C00 | condition), word(target)});
}
inline Code call(u16 target, Condition condition = ALWAYS) {
    return code({word(0x4800 | condition), word(target)});
}
inline Code ret() { return ld(PC, STACK); }

inline Code set_pmc(u32 pointer) {
    // PMC takes its 32 bits in two writes, the low half first.
    return code({ld(PMC, imm(pointer & 0xFFFF)), ld(PMC, imm(pointer >> 16))});
}
inline Code aim_reads(Register port, u32 pointer) {
    // The access through BLIND carries no data: reading the port arms its reads with the pointer
    // just set, as writing it does for writes in aim_writes.
    return code({set_pmc(pointer), ld(BLIND, port)});
}
inline Code aim_writes(Register port, u32 pointer) {
    return code({set_pmc(pointer), ld(port, BLIND)});
}

}  // namespace ssp
