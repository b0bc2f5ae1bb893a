// The fields of an SSP1601 opcode.
#pragma once

#include "cart/svp/ssp_context.h"
#include "common/types.h"

namespace ssp1601 {

constexpr u32 OPCODE_LOAD_PRODUCT = 0x0037;  // ld A,P moves all 32 bits
constexpr u32 OPCODE_BLIND_READ_AL = 0x000F;

constexpr u32 GROUP_SHIFT = 9;
constexpr u32 OPCODES_PER_GROUP = 1 << GROUP_SHIFT;

// An opcode's top seven bits. For the ALU they are an operation plus the form of its operand.
enum Group : u32 {
    LOAD_REGISTER = 0x00,
    LOAD_POINTED = 0x01,
    STORE_POINTED = 0x02,
    LOAD_DIRECT = 0x03,
    LOAD_IMMEDIATE = 0x04,
    LOAD_INDIRECT = 0x05,
    STORE_IMMEDIATE = 0x06,
    STORE_DIRECT = 0x07,
    UNDEFINED = 0x08,  // the first of the groups that do nothing
    LOAD_POINTER = 0x09,
    SET_POINTER = 0x0A,
    SET_POINTER_SHORT = 0x0C,  // to 0x0F
    MULTIPLY_SUBTRACT = 0x1B,
    CALL = 0x24,
    LOAD_PROGRAM_WORD = 0x25,
    BRANCH = 0x26,
    MODIFY = 0x48,
    MULTIPLY_ADD = 0x4B,
    MULTIPLY_LOAD = 0x5B,
    GROUP_COUNT = 0x80,
};
enum Operation : u32 { SUB = 1, CMP = 3, ADD, AND, OR, EOR };
enum Form : u32 { REGISTER, POINTED, DIRECT = 3, IMMEDIATE, INDIRECT, POINTER = 9, SHORT = 12 };

enum Condition : u32 { ALWAYS = 0, IF_ZERO = 5, IF_NEGATIVE = 7 };
enum Modification : u32 { SHIFT_RIGHT = 2, SHIFT_LEFT = 3, NEGATE = 6, ABSOLUTE = 7 };

constexpr bool is_alu(u32 group) { return group >> 4 == SUB || group >> 4 >= CMP; }

constexpr bool is_defined(u32 group) {
    switch (group) {
        case LOAD_REGISTER:
        case LOAD_POINTED:
        case STORE_POINTED:
        case LOAD_DIRECT:
        case LOAD_IMMEDIATE:
        case LOAD_INDIRECT:
        case STORE_IMMEDIATE:
        case STORE_DIRECT:
        case LOAD_POINTER:
        case SET_POINTER:
        case SET_POINTER_SHORT:
        case SET_POINTER_SHORT + 1:
        case SET_POINTER_SHORT + 2:
        case SET_POINTER_SHORT + 3:
        case MULTIPLY_SUBTRACT:
        case CALL:
        case LOAD_PROGRAM_WORD:
        case BRANCH:
        case MODIFY:
        case MULTIPLY_ADD:
        case MULTIPLY_LOAD: return true;
    }
    switch (group & 0xF) {
        case REGISTER:
        case POINTED:
        case DIRECT:
        case IMMEDIATE:
        case INDIRECT:
        case POINTER:
        case SHORT: return is_alu(group);
        default: return false;
    }
}

// (ri): a pointer register of one RAM bank, and the step that it takes after the access. The fourth
// register of a bank does not point: its step field is the address itself.
struct PointerOperand {
    enum Step : u32 { NONE, UP, DOWN_MODULO, UP_MODULO };
    static constexpr u32 FIXED = 3;

    u32 bank, number, step;
    bool is_fixed;

    u32 index() const { return bank * 4 + number; }
};

// An opcode's shape is what decides the course of the instruction. It is the opcode without the
// fields that are only numbers to it: an address, which of three pointers, which of four ports.
constexpr bool is_dual_port(u32 number) { return ssp_is_port(number) && number != SSP_REG_PM4; }

// But where a multiply, or a store of a port, steps its pointer up, as a loop does that walks RAM,
// the shape keeps the pointer register, so that the handler finds it at a fixed place: the step
// writes the register back, and through a computed place that costs most. Elsewhere the handlers
// for each register would cost more code than the decoding costs time.
constexpr bool keeps_pointer_register(u32 word, u32 shift) {
    const u32 pointer = word >> shift & 0xF;
    const u32 step = pointer >> 2;
    const bool is_fixed = (pointer & 3) == PointerOperand::FIXED;
    const bool steps_up = step == PointerOperand::UP || step == PointerOperand::UP_MODULO;
    const bool walks = !is_fixed && steps_up;
    switch (word >> GROUP_SHIFT) {
        case STORE_POINTED: return walks && ssp_is_port(word >> 4 & 0xF);
        case STORE_IMMEDIATE:
        case MULTIPLY_SUBTRACT:
        case MULTIPLY_ADD:
        case MULTIPLY_LOAD: return walks;
        default: return false;
    }
}

constexpr u32 shape_of(u32 word) {
    constexpr u32 BANK_BIT = 0x100, STEP_BITS = 0x00C, CONDITION_BITS = 0x0F0;
    const auto register_at = [word](u32 shift) {
        const u32 number = word >> shift & 0xF;
        return (is_dual_port(number) ? u32{SSP_REG_PM0} : number) << shift;
    };
    const u32 group = word >> GROUP_SHIFT;
    const u32 bare = group << GROUP_SHIFT;
    // The groups that do nothing have one handler.
    if (!is_defined(group)) return UNDEFINED << GROUP_SHIFT;
    const auto pointer_at = [word](u32 shift) {
        const u32 kept = keeps_pointer_register(word, shift) ? STEP_BITS | 3 : STEP_BITS;
        const bool is_fixed = (word >> shift & 3) == PointerOperand::FIXED;
        return (is_fixed ? PointerOperand::FIXED : word >> shift & kept) << shift;
    };
    const u32 pointer = (word & BANK_BIT) | pointer_at(0);

    switch (group) {
        case LOAD_REGISTER: return bare | register_at(4) | register_at(0);
        case LOAD_POINTED:
        case STORE_POINTED: return bare | register_at(4) | pointer;
        case STORE_IMMEDIATE: return bare | pointer;
        case LOAD_IMMEDIATE:
        case LOAD_INDIRECT:
        case LOAD_POINTER:
        case LOAD_PROGRAM_WORD:
        case SET_POINTER: return bare | register_at(4);
        case CALL:
        case BRANCH: return bare | (word & CONDITION_BITS);
        case MODIFY: return bare | (word & 7);
        case MULTIPLY_SUBTRACT:
        case MULTIPLY_ADD:
        case MULTIPLY_LOAD: return bare | pointer_at(0) | pointer_at(4);
    }
    if (is_alu(group) && (group & 0xF) == REGISTER) return bare | register_at(0);
    if (is_alu(group) && (group & 0xF) == POINTED) return bare | pointer;
    return bare;
}

// A field is taken from the shape if it is there, so that a handler which is compiled for one shape
// has it as a constant. The word itself will do for a shape.
struct Opcode {
    u32 word, shape;

    bool is(u32 opcode) const { return shape == opcode && word == opcode; }
    constexpr u32 group() const { return shape >> GROUP_SHIFT; }
    constexpr u32 source() const { return register_at(0); }
    constexpr u32 destination() const { return register_at(4); }
    // Where a pointer operand takes the low bits, the register stored has the destination's place.
    constexpr u32 stored() const { return destination(); }
    u32 address() const { return word & 0x1FF; }
    u32 condition() const { return (group() == MODIFY ? word : shape) >> 4 & 0xF; }
    bool wanted_flag() const { return word >> 8 & 1; }
    u32 modification() const { return shape & 7; }
    u32 short_pointer() const { return word >> 8 & 7; }
    PointerOperand pointer() const { return pointer_at(0, shape >> 8 & 1); }
    PointerOperand x_pointer() const { return pointer_at(0, 0); }
    PointerOperand y_pointer() const { return pointer_at(4, 1); }

    // For the groups whose shapes leave the pointer operand out.
    Opcode shapeless() const { return {word, word}; }

    // The register that the instruction reads, and the one it writes: the constant one for none.
    constexpr u32 register_read() const {
        if (group() == STORE_POINTED || group() == SET_POINTER) return stored();
        const bool has_source = group() == LOAD_REGISTER || is_alu(group());
        return has_source && (group() & 0xF) == REGISTER ? source() : u32{SSP_REG_CONST};
    }

    constexpr u32 register_written() const {
        switch (group()) {
            case LOAD_REGISTER:
            case LOAD_POINTED:
            case LOAD_IMMEDIATE:
            case LOAD_INDIRECT:
            case LOAD_POINTER:
            case LOAD_PROGRAM_WORD: return destination();
            default: return SSP_REG_CONST;
        }
    }

private:
    constexpr u32 register_at(u32 shift) const {
        const u32 number = shape >> shift & 0xF;
        return is_dual_port(number) ? SSP_REG_PM0 + (word >> shift & 3) : number;
    }

    PointerOperand pointer_at(u32 shift, u32 bank) const {
        const bool is_fixed = (shape >> shift & 3) == PointerOperand::FIXED;
        const u32 number = (keeps_pointer_register(shape, shift) ? shape : word) >> shift & 3;
        return {bank, number, (is_fixed ? word : shape) >> (shift + 2) & 3, is_fixed};
    }
};

}  // namespace ssp1601
