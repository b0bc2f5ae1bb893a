// The instructions after an ED prefix.
#include "cpuz80/alu.h"
#include "cpuz80/memory.h"
#include "cpuz80/opcodes.h"
#include "cpuz80/timing.h"

namespace z80 {
namespace {

// With the operand field of (HL), IN only sets the flags and OUT writes zero.
template <u8 destination>
void input() {
    const u8 value = cpu_z80.read_port(cpu_z80.bc);
    logic_result(value, carry());
    if constexpr (destination != MEMORY) reg<destination>() = value;
    if constexpr (destination == REG_A) cpu_z80.wz = cpu_z80.bc + 1;
}

template <u8 source>
void output() {
    u8 value = 0;
    if constexpr (source != MEMORY) value = reg<source>();
    cpu_z80.write_port(cpu_z80.bc, value);
    if constexpr (source == REG_A) cpu_z80.wz = cpu_z80.bc + 1;
}

template <Pair source, bool subtracting>
void add_with_carry() {
    flags() = add_to_pair<HL, subtracting>(pair<source>(), carry());
}

// RETI differs from RETN only to peripherals that watch the bus for it.
void return_from_interrupt() {
    return_from_call();
    cpu_z80.iff1 = cpu_z80.iff2;
}

// Refresh cycles count in the low seven bits only.
constexpr u8 R_FIXED_BIT = 0x80;

u8 refresh_register() { return (cpu_z80.r & ~R_FIXED_BIT) | cpu_z80.r_bit7; }

void set_refresh_register(u8 value) {
    cpu_z80.r = value;
    cpu_z80.r_bit7 = value & R_FIXED_BIT;
}

// LD A,I and LD A,R are how a program learns whether interrupts are enabled.
void load_special(u8 value) {
    accumulator() = value;
    flags() = carry() | z80_flags_sz[value] | flag_if(cpu_z80.iff2, CPUZ80_FLAG_PV);
}

// RLD and RRD rotate three digits: A's low one and the two at (HL).
template <bool left>
void rotate_digits() {
    const u8 value = read_byte(cpu_z80.hl);
    const u8 digit_in = accumulator() & 0x0F;
    const u8 digit_out = left ? value >> 4 : value & 0x0F;
    cpu_z80.wz = cpu_z80.hl + 1;
    write_byte(cpu_z80.hl, left ? value << 4 | digit_in : digit_in << 4 | value >> 4);
    accumulator() = logic_result((accumulator() & 0xF0) | digit_out, carry());
}

// Counts BC down, and gives P/V with the X and Y that bits 3 and 1 of `internal_sum` leave.
u8 count_block_byte(u8 internal_sum) {
    return flag_if(--cpu_z80.bc != 0, CPUZ80_FLAG_PV) | (internal_sum & CPUZ80_FLAG_X) |
           (internal_sum << 4 & CPUZ80_FLAG_Y);
}

u8 block_port_flags(u8 value, u8 addend) {
    const u32 sum = value + addend;
    return z80_flags_sz[reg<REG_B>()] | flag_if(value & 0x80, CPUZ80_FLAG_N) |
           flag_if(sum > 0xFF, CPUZ80_FLAG_H | CPUZ80_FLAG_C) |
           (z80_flags_szp[(sum & 7) ^ reg<REG_B>()] & CPUZ80_FLAG_PV);
}

// Each of these four deals with one byte, and says whether its repeating form goes on.
template <int step>
bool block_load() {
    const u8 value = read_byte(cpu_z80.hl);
    write_byte(cpu_z80.de, value);
    cpu_z80.hl += step;
    cpu_z80.de += step;
    constexpr u8 KEPT = CPUZ80_FLAG_S | CPUZ80_FLAG_Z | CPUZ80_FLAG_C;
    flags() = (flags() & KEPT) | count_block_byte(accumulator() + value);
    return cpu_z80.bc != 0;
}

template <int step>
bool block_compare() {
    const u8 value = read_byte(cpu_z80.hl);
    cpu_z80.hl += step;
    cpu_z80.wz += step;
    constexpr u8 FROM_COMPARE = CPUZ80_FLAG_S | CPUZ80_FLAG_Z | CPUZ80_FLAG_H | CPUZ80_FLAG_N;
    const u32 difference = accumulator() - value;
    const u8 compared = z80_flags_sub(accumulator(), value, difference) & FROM_COMPARE;
    const bool half_borrow = compared & CPUZ80_FLAG_H;
    flags() = carry() | compared | count_block_byte(difference - half_borrow);
    return cpu_z80.bc != 0 && difference != 0;
}

template <int step>
bool block_input() {
    const u8 value = cpu_z80.read_port(cpu_z80.bc);
    cpu_z80.wz = cpu_z80.bc + step;
    add_cycles_after_access(BLOCK_INPUT_CYCLES);
    --reg<REG_B>();
    write_byte(cpu_z80.hl, value);
    cpu_z80.hl += step;
    flags() = block_port_flags(value, reg<REG_C>() + step);
    return reg<REG_B>() != 0;
}

template <int step>
bool block_output() {
    const u8 value = read_byte(cpu_z80.hl);
    cpu_z80.bc -= make_word(1, 0);  // counts B down, with no byte store to stall the reads of BC
    cpu_z80.wz = cpu_z80.bc + step;
    cpu_z80.write_port(cpu_z80.bc, value);
    cpu_z80.hl += step;
    flags() = block_port_flags(value, reg<REG_L>());
    return reg<REG_B>() != 0;
}

// A block instruction repeats by stepping back onto itself, so interrupts can come between bytes.
template <u8 kind, int step, bool repeating>
void block() {
    constexpr auto one_byte = std::array{block_load<step>, block_compare<step>, block_input<step>,
                                         block_output<step>}[kind];
    constexpr bool uses_port = kind >= 2;
    if (!one_byte() || !repeating) return;
    cpu_z80.pc -= 2;
    if (!uses_port) cpu_z80.wz = cpu_z80.pc + 1;
    add_cycles_after_access(BLOCK_REPEAT_CYCLES);
}

// An opcode that fits no pattern does nothing.
template <u8 opcode>
void execute() {
    constexpr Fields op{opcode};
    constexpr Pair rr = pair_field(op.p);
    constexpr int step = op.q ? -1 : 1;
    cpu_z80.cycles += cpuz80_cycles_ed(opcode);

    // NOLINTBEGIN(readability-braces-around-statements)
    // clang-format off
    if constexpr      (matches(opcode, "01rrr000")) input<op.y>();
    else if constexpr (matches(opcode, "01rrr001")) output<op.y>();
    else if constexpr (matches(opcode, "01ppq010")) add_with_carry<rr, !op.q>();
    else if constexpr (matches(opcode, "01ppq011")) transfer_pair<rr, op.q>();
    else if constexpr (matches(opcode, "01xxx100")) accumulator() = subtract(0, accumulator(), 0);
    else if constexpr (matches(opcode, "01xxx101")) return_from_interrupt();
    else if constexpr (matches(opcode, "01x0x110")) cpu_z80.im = 0;
    else if constexpr (matches(opcode, "01x10110")) cpu_z80.im = 1;
    else if constexpr (matches(opcode, "01x11110")) cpu_z80.im = 2;
    else if constexpr (matches(opcode, "01000111")) cpu_z80.i = accumulator();
    else if constexpr (matches(opcode, "01001111")) set_refresh_register(accumulator());
    else if constexpr (matches(opcode, "01010111")) load_special(cpu_z80.i);
    else if constexpr (matches(opcode, "01011111")) load_special(refresh_register());
    else if constexpr (matches(opcode, "0110q111")) rotate_digits<op.q>();
    else if constexpr (matches(opcode, "1010q0kk")) block<op.z, step, false>();
    else if constexpr (matches(opcode, "1011q0kk")) block<op.z, step, true>();
    // clang-format on
    // NOLINTEND(readability-braces-around-statements)
}

}  // namespace

constinit const HandlerTable cpuz80_table_ed =
    make_table([]<u8 opcode> { return execute<opcode>; });

}  // namespace z80
