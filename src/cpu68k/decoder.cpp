// From a bit pattern to the opcodes that match it.
#include "cpu68k/decoder.h"

#include <bit>

namespace cpu68k {
namespace {

// The opcodes that a pattern stands for.
class OpcodeSet {
public:
    explicit OpcodeSet(std::string_view pattern) : pattern_(pattern) {
        bits_ = positions_of('1');
        fixed_ = bits_ | positions_of('0');
    }

    u32 positions_of(char letter) const {
        u32 positions = 0;
        for (const char symbol : pattern_) {
            if (symbol != ' ') positions = positions << 1 | (symbol == letter);
        }
        return positions;
    }

    // Settles the bits of a letter's field that `mask` names, if the pattern has such a field.
    void settle(char letter, u32 value, u32 mask = ~0u) {
        const u32 positions = positions_of(letter);
        if (positions == 0) return;
        bits_ |= value << std::countr_zero(positions) & positions;
        fixed_ |= mask << std::countr_zero(positions) & positions;
    }

    void for_each(auto visit) const {
        const u32 open = ~fixed_ % OPCODE_COUNT;
        u32 rest = 0;
        do {
            visit(bits_ | rest);
            rest = (rest - open) & open;
        } while (rest != 0);
    }

private:
    std::string_view pattern_;
    u32 bits_;
    u32 fixed_;
};

// An effective address is two octal digits: the mode, then the register.
constexpr u32 ea_field(Mode mode) { return mode < ABSW ? mode << 3 : 070 + (mode - ABSW); }
constexpr u32 ea_mask(Mode mode) { return mode < ABSW ? 070 : 077; }
constexpr u32 swap_digits(u32 field) { return (field & 7) << 3 | field >> 3; }

}  // namespace

void Decoder::fill(Variant variant, Step entry, u32 cost) const {
    OpcodeSet opcodes{pattern};
    const bool one_size_bit = std::has_single_bit(opcodes.positions_of('s'));
    opcodes.settle('s', one_size_bit ? variant.size - WORD : variant.size);
    opcodes.settle('e', ea_field(variant.mode), ea_mask(variant.mode));
    opcodes.settle('d', swap_digits(ea_field(variant.destination)),
                   swap_digits(ea_mask(variant.destination)));
    opcodes.settle('c', variant.condition);
    opcodes.for_each([&](u32 opcode) {
        opcode_table[opcode] = entry;
        cycle_table[opcode] = static_cast<u8>(cost);
    });
}

}  // namespace cpu68k
