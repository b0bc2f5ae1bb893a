// Fills a CPU's dispatch tables from the instruction set's bit patterns.
#pragma once

#include <string_view>

#include "cpu68k/instance.h"
#include "cpu68k/operand_kinds.h"
#include "cpu68k/status.h"

namespace cpu68k {

// The sizes, modes or conditions that an instruction comes in.
template <auto... values>
struct Choices {};

using AllSizes = Choices<BYTE, WORD, LONG>;
using WordOrLong = Choices<WORD, LONG>;

using AllModes =
    Choices<DREG, AREG, IND, POSTINC, PREDEC, DISP, INDEX, ABSW, ABSL, PCDISP, PCINDEX, IMM>;
using DataModes =
    Choices<DREG, IND, POSTINC, PREDEC, DISP, INDEX, ABSW, ABSL, PCDISP, PCINDEX, IMM>;
using DataAlterable = Choices<DREG, IND, POSTINC, PREDEC, DISP, INDEX, ABSW, ABSL>;
using MemoryAlterable = Choices<IND, POSTINC, PREDEC, DISP, INDEX, ABSW, ABSL>;
using ControlModes = Choices<IND, DISP, INDEX, ABSW, ABSL, PCDISP, PCINDEX>;

// What one choice of size, modes and condition is executed by, and its base cost.
struct Form {
    OpcodeHandler handler;
    u32 clocks;
};

// The clocks of an instruction whose long form is slower.
constexpr u32 by_size(Size size, u32 byte_or_word_clocks, u32 long_clocks) {
    return size == LONG ? long_clocks : byte_or_word_clocks;
}

// Reading <ea> and writing it back. In a register, a long takes `long_register_clocks`.
constexpr u32 modify_clocks(Size size, Mode mode, u32 long_register_clocks = 8) {
    if (mode == DREG) return by_size(size, 4, long_register_clocks);
    return by_size(size, 8, 12) + ea_clocks(size, mode);
}

constexpr u32 modify_immediate_clocks(Size size, Mode mode) {
    return ea_clocks(size, IMM) + modify_clocks(size, mode);
}

// Combining <ea> into a register. A long from memory hides part of the work behind its read.
constexpr u32 modify_dx_clocks(Size size, Mode mode) {
    return by_size(size, 4, is_register(mode) || mode == IMM ? 8 : 6) + ea_clocks(size, mode);
}

// Enters the forms of one pattern, which spells an opcode's 16 bits with blanks at will:
//   0, 1    themselves
//   ss      the size; a single s tells a word (0) from a long (1)
//   eeeeee  the mode and register of the effective address
//   dddddd  the register and mode of a second one, the destination of MOVE
//   cccc    the condition
// Any other letter is a bit that the handler takes at run time. A later pattern overrides an
// earlier one.
struct Decoder {
    struct Variant {
        constexpr Variant(Size size = BYTE, Mode mode = DREG, Mode destination = DREG)
            : size(size), mode(mode), destination(destination) {}
        constexpr Variant(Mode mode) : mode(mode) {}
        constexpr Variant(Condition condition, Mode mode = DREG)
            : mode(mode), condition(condition) {}

        Size size = BYTE;
        Mode mode = DREG;
        Mode destination = DREG;
        Condition condition = T;
    };

    template <class Cpu, class Row, auto... chosen, auto... next, class... Lists>
    [[gnu::always_inline]] void expand(Choices<chosen...>, Choices<next...>, Lists... rest) const {
        (expand<Cpu, Row>(Choices<chosen..., next>{}, rest...), ...);
    }

    template <class Cpu, class Row, auto... chosen>
    [[gnu::always_inline]] void expand(Choices<chosen...>) const {
        constexpr Form form = Row{}.template operator()<chosen...>();
        constexpr Variant variant{chosen...};
        constexpr u32 cost = form.clocks * Cpu::CLOCK_MULTIPLIER;
        fill(variant, step<Cpu, form.handler, cost>, cost);
    }

    void fill(Variant variant, Step entry, u32 cost) const;

    std::string_view pattern;
    OpcodeTable& opcode_table;
    CycleTable& cycle_table;
};

template <class Cpu, OpcodeHandler handler, u32 clocks>
void define(std::string_view pattern) {
    const Decoder decoder{pattern, Cpu::opcode_table, Cpu::cycle_table};
    constexpr u32 cost = clocks * Cpu::CLOCK_MULTIPLIER;
    decoder.fill({}, step<Cpu, handler, cost>, cost);
}

// `Row` is a lambda with a template parameter for each list of choices. It returns their Form.
template <class Cpu, class... Lists, class Row>
void define(std::string_view pattern, Row) {
    const Decoder decoder{pattern, Cpu::opcode_table, Cpu::cycle_table};
    decoder.expand<Cpu, Row>(Choices<>{}, Lists{}...);
}

// Each family of instructions enters its patterns, for both CPUs. The system instructions come
// first, as they make every word illegal that no other claims.
void define_system_instructions();
void define_flow_instructions();
void define_move_instructions();
void define_address_instructions();
void define_multiple_move_instructions();
void define_arithmetic_instructions();
void define_multiplicative_instructions();
void define_decimal_instructions();
void define_logic_instructions();
void define_bit_instructions();
void define_shift_instructions();

}  // namespace cpu68k
