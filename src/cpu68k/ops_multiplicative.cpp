// Multiplication and division, whose time depends on their operands.
#include <algorithm>
#include <array>
#include <bit>

#include "cpu68k/decoder.h"
#include "cpu68k/operand.h"

namespace cpu68k {
namespace {

// Without a bit-count instruction in the host's baseline set, a table of each byte's count is
// quicker than the library's loop.
constexpr auto BITS_SET_IN_BYTE = [] {
    std::array<u8, 256> counts{};
    for (unsigned byte = 0; byte < counts.size(); ++byte) counts[byte] = std::popcount(byte);
    return counts;
}();

constexpr int bits_set(u16 value) {
    return BITS_SET_IN_BYTE[low_byte(value)] + BITS_SET_IN_BYTE[high_byte(value)];
}

// The multiplier takes two clocks more for each addition or subtraction that it makes.
constexpr int multiply_clocks(u16 steps) { return 38 + 2 * bits_set(steps); }

template <class Cpu>
void multiply_unsigned(u32& reg, u32 source) {
    reg = set_logic_flags<Cpu, LONG>(narrow<WORD>(reg) * source);
    add_clocks<Cpu>(multiply_clocks(source));
}

// Booth's method works wherever a bit of the source differs from the one below it.
template <class Cpu>
void multiply_signed(u32& reg, u32 source) {
    reg = set_logic_flags<Cpu, LONG>(sign_extend<WORD>(reg) * sign_extend<WORD>(source));
    add_clocks<Cpu>(multiply_clocks(source ^ source << 1));
}

constexpr int DIVU_OVERFLOW_CLOCKS = 10;

// Follows the microcode's shift-and-subtract loop, whose three paths differ in length.
template <class Cpu>
void cpu68k_add_divu_cycles(u32 dividend, u32 divisor) {
    const u64 subtrahend = divisor << 16;
    u64 remainder = dividend;
    int clocks = 76;
    for (int step = 0; step < 15; ++step) {
        remainder <<= 1;
        const bool carried = remainder >> 32;
        const bool fits = remainder >= subtrahend;
        remainder = std::min(remainder, remainder - subtrahend);
        clocks += 4 - 2 * fits - 2 * carried;
    }
    add_clocks<Cpu>(clocks);
}

constexpr u32 magnitude(s32 value) { return value < 0 ? 0u - value : value; }

// DIVS divides the magnitudes, and gives up at once if even their quotient is beyond a word.
constexpr bool overflows_early(s32 dividend, s32 divisor) {
    return magnitude(dividend) >> 16 >= magnitude(divisor);
}

// A negative operand costs time, and so does each 0 among the upper 15 bits of the quotient.
template <class Cpu>
void cpu68k_add_divs_cycles(s32 dividend, s32 divisor) {
    if (overflows_early(dividend, divisor)) return add_clocks<Cpu>(dividend < 0 ? 18 : 16);
    const int sign_clocks = dividend < 0 ? (divisor < 0 ? 124 : 126) : (divisor < 0 ? 122 : 120);
    // It is below 0x10000, or the division would have overflowed early.
    const u32 quotient = magnitude(dividend) / magnitude(divisor);
    add_clocks<Cpu>(sign_clocks + 2 * (15 - bits_set(quotient >> 1)));
}

template <class Cpu>
void divide_by_zero() {
    Cpu::state.ccr_c = 0;
    cpu68k_take_exception<Cpu>(VECTOR_ZERO_DIVIDE);
}

template <class Cpu>
void flag_overflow() {
    Cpu::state.ccr_n = SIGN_FLAG;
    Cpu::state.ccr_v = SIGN_FLAG;
    Cpu::state.ccr_c = 0;
}

template <class Cpu>
u32 division_result(u32 quotient, u32 remainder) {
    return remainder << 16 | set_logic_flags<Cpu, WORD>(quotient);
}

template <class Cpu>
[[gnu::noinline]] void divide_unsigned(u32& reg, u32 divisor) {
    if (divisor == 0) return divide_by_zero<Cpu>();
    const u32 dividend = reg;
    if (dividend >> 16 >= divisor) {
        add_clocks<Cpu>(DIVU_OVERFLOW_CLOCKS);
        return flag_overflow<Cpu>();
    }
    cpu68k_add_divu_cycles<Cpu>(dividend, divisor);
    reg = division_result<Cpu>(dividend / divisor, dividend % divisor);
}

template <class Cpu>
[[gnu::noinline]] void divide_signed(u32& reg, u32 source) {
    if (source == 0) return divide_by_zero<Cpu>();
    const s32 dividend = sign_extend<LONG>(reg);
    const s32 divisor = sign_extend<WORD>(source);
    cpu68k_add_divs_cycles<Cpu>(dividend, divisor);
    // This also keeps the most negative dividend away from the host's divider.
    if (overflows_early(dividend, divisor)) return flag_overflow<Cpu>();

    const s32 quotient = dividend / divisor;
    if (quotient != sign_extend<WORD>(quotient)) return flag_overflow<Cpu>();
    reg = division_result<Cpu>(quotient, dividend % divisor);
}

template <class Cpu, Mode mode, auto operation>
[[gnu::always_inline]] inline void apply_word_to_dx(u32 opcode) {
    const Operand<Cpu, WORD, mode> source{field_y(opcode)};
    if (source.faults()) return;
    operation(data_register<Cpu>(field_x(opcode)), source.read());
}

template <class Cpu, Mode mode>
void cpu68k_op_mulu(u32 opcode) {
    apply_word_to_dx<Cpu, mode, multiply_unsigned<Cpu>>(opcode);
}

template <class Cpu, Mode mode>
void cpu68k_op_muls(u32 opcode) {
    apply_word_to_dx<Cpu, mode, multiply_signed<Cpu>>(opcode);
}

template <class Cpu, Mode mode>
void cpu68k_op_divu(u32 opcode) {
    apply_word_to_dx<Cpu, mode, divide_unsigned<Cpu>>(opcode);
}

template <class Cpu, Mode mode>
void cpu68k_op_divs(u32 opcode) {
    apply_word_to_dx<Cpu, mode, divide_signed<Cpu>>(opcode);
}

template <class Cpu>
void define_instructions() {
    define<Cpu, DataModes>("1100 xxx 011 eeeeee", []<Mode mode>() {
        return Form{cpu68k_op_mulu<Cpu, mode>, ea_clocks(WORD, mode)};
    });
    define<Cpu, DataModes>("1100 xxx 111 eeeeee", []<Mode mode>() {
        return Form{cpu68k_op_muls<Cpu, mode>, ea_clocks(WORD, mode)};
    });
    define<Cpu, DataModes>("1000 xxx 011 eeeeee", []<Mode mode>() {
        return Form{cpu68k_op_divu<Cpu, mode>, ea_clocks(WORD, mode)};
    });
    define<Cpu, DataModes>("1000 xxx 111 eeeeee", []<Mode mode>() {
        return Form{cpu68k_op_divs<Cpu, mode>, ea_clocks(WORD, mode)};
    });
}

}  // namespace

void define_multiplicative_instructions() {
    define_instructions<MainCpu>();
    define_instructions<SubCpu>();
}

}  // namespace cpu68k
