// One line of the single-instruction vectors.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/types.h"

constexpr u32 bus_address(u32 address) { return address & 0xFFFFFF; }

// An opcode's 16 bits, with blanks at will. A letter stands for either value.
struct OpcodePattern {
    consteval OpcodePattern(const char* text) {
        for (const char symbol : std::string_view{text}) {
            if (symbol == ' ') continue;
            mask = mask << 1 | (symbol == '0' || symbol == '1');
            bits = bits << 1 | (symbol == '1');
        }
    }

    u32 mask = 0, bits = 0;
};

struct MemoryByte {
    u32 address;
    u8 value;
};

struct Snapshot {
    std::array<u32, 15> regs;  // D0-D7, A0-A6
    u32 usp, ssp, sr, pc;
    std::vector<MemoryByte> memory;

    bool lists(u32 address) const;
    // 0 for a byte that is not listed.
    u32 byte(u32 address) const;
    u32 word(u32 address) const { return make_word(byte(address), byte(address + 1)); }
    u32 long_word(u32 address) const { return word(address) << 16 | word(address + 2); }
    u32 address_register(u32 n) const { return n < 7 ? regs[8 + n] : sr & 0x2000 ? ssp : usp; }
};

struct VectorCase {
    std::string name;
    u32 clocks;
    Snapshot before, after;

    u32 opcode() const { return before.word(before.pc); }
    bool is(OpcodePattern pattern) const { return (opcode() & pattern.mask) == pattern.bits; }
    u32 x() const { return opcode() >> 9 & 7; }
    u32 y() const { return opcode() & 7; }
    u32 mode() const { return opcode() >> 3 & 7; }

    // Where the memory operand lies, if its extension words come right after the opcode.
    u32 operand_address(u32 bytes) const;

    // Of an instruction whose only extension words are those of a word operand, if it has one.
    u32 next_instruction() const;
};

std::optional<VectorCase> parse_vector_case(std::string_view line);
