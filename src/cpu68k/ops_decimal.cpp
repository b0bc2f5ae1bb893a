// Packed decimal arithmetic. Z is only ever cleared, as in the other extended operations.
#include "cpu68k/decoder.h"
#include "cpu68k/operand.h"

namespace cpu68k {
namespace {

constexpr u32 units(u32 byte) { return byte & 0x0F; }
// The tens stay in the high digit's place, ready to be added to the units.
constexpr u32 tens(u32 byte) { return byte & 0xF0; }

// Returns the result's byte.
template <class Cpu>
u32 set_decimal_flags(u32 result, bool carry) {
    // X is overwritten here, so callers must read extend_bit beforehand.
    Cpu::state.ccr_x = Cpu::state.ccr_c = carry ? CARRY_FLAG : 0;
    Cpu::state.ccr_nz |= low_byte(result);
    return low_byte(result);
}

// For 0x58 + 0x67 the units make 15, corrected by 6 to 0x15, and the tens bring it to 0xC5. That
// is above 0x99, so 0xA0 comes off, leaving 0x25 with a carry, for 125.
template <class Cpu>
u32 add_decimal(u32 destination, u32 source) {
    u32 result = units(destination) + units(source) + extend_bit<Cpu>();
    if (result > 9) result += 6;
    result += tens(destination) + tens(source);
    const bool carry = result > 0x99;
    if (carry) result -= 0xA0;
    Cpu::state.ccr_n = Cpu::state.ccr_v = result;
    return set_decimal_flags<Cpu>(result, carry);
}

// The differences are unsigned, so that a borrow shows as a value too large.
template <class Cpu>
u32 subtract_decimal(u32 destination, u32 source) {
    // For 0x12 - 0x05 the units wrap to 0xFFFFFFFD, less 6 is 0xFFFFFFF7, and the ten brings this
    // to 0x07 without a borrow. 0x10 - 0x20 reaches 0xFFFFFFF0, and adding 0xA0 leaves 0x90 with a
    // borrow.
    u32 result = units(destination) - units(source) - extend_bit<Cpu>();
    if (result > 9) result -= 6;
    result += tens(destination) - tens(source);
    const bool borrow = result > 0x99;
    if (borrow) result += 0xA0;
    Cpu::state.ccr_n = borrow ? SIGN_FLAG : 0;
    Cpu::state.ccr_v = 0;
    return set_decimal_flags<Cpu>(result, borrow);
}

template <class Cpu, Mode mode>
void cpu68k_op_abcd(u32 opcode) {
    modify_pair<Cpu, BYTE, mode, add_decimal<Cpu>>(opcode);
}

template <class Cpu, Mode mode>
void cpu68k_op_sbcd(u32 opcode) {
    modify_pair<Cpu, BYTE, mode, subtract_decimal<Cpu>>(opcode);
}

template <class Cpu, Mode mode>
void cpu68k_op_nbcd(u32 opcode) {
    constexpr u32 HUNDRED = 0x9A;  // ninety and ten
    const Operand<Cpu, BYTE, mode> operand{field_y(opcode)};
    const u32 value = operand.read();
    const u32 complement = low_byte(HUNDRED - value - extend_bit<Cpu>());
    if (complement == HUNDRED) {
        // Nothing is borrowed from zero, and nothing written back.
        Cpu::state.ccr_n = SIGN_FLAG;
        Cpu::state.ccr_v = 0;
        // The zero ORed in leaves Z as it was.
        set_decimal_flags<Cpu>(0, false);
        return;
    }
    // A units digit of 10 carries into the tens: 0x30 gives 0x6A and then 0x70, while 0x25 gives
    // 0x75 at once.
    const u32 result = units(complement) == 10 ? tens(complement) + 0x10 : complement;
    Cpu::state.ccr_n = result;
    // V shows that carry turning the top bit on, as when 0x7A becomes 0x80.
    Cpu::state.ccr_v = ~complement & result;
    operand.write(set_decimal_flags<Cpu>(result, true));
}

template <class Cpu>
void define_instructions() {
    define<Cpu, cpu68k_op_abcd<Cpu, DREG>, 6>("1100 xxx 100 000 yyy");
    define<Cpu, cpu68k_op_abcd<Cpu, PREDEC>, 18>("1100 xxx 100 001 yyy");
    define<Cpu, cpu68k_op_sbcd<Cpu, DREG>, 6>("1000 xxx 100 000 yyy");
    define<Cpu, cpu68k_op_sbcd<Cpu, PREDEC>, 18>("1000 xxx 100 001 yyy");
    define<Cpu, DataAlterable>("0100 1000 00 eeeeee", []<Mode mode>() {
        return Form{cpu68k_op_nbcd<Cpu, mode>, mode == DREG ? 6 : modify_clocks(BYTE, mode)};
    });
}

}  // namespace

void define_decimal_instructions() {
    define_instructions<MainCpu>();
    define_instructions<SubCpu>();
}

}  // namespace cpu68k
