// The shifts and bit operations: CB xx, and DD CB d xx or FD CB d xx on the byte at IX+d or IY+d.
#pragma once

#include "cpuz80/alu.h"
#include "cpuz80/memory.h"
#include "cpuz80/timing.h"

namespace z80 {

enum BitOperation : u8 { SHIFT, BIT, RES, SET };

// X and Y come from the register tested, or for a byte in memory from the address latch.
template <u8 bit, bool in_memory>
void test_bit(u8 value) {
    const u8 tested = z80_flags_szp[value & 1 << bit] | CPUZ80_FLAG_H | carry();
    flags() = with_xy_of(in_memory ? high_byte(cpu_z80.wz) : value, tested);
}

template <u8 operation, u8 y>
u8 changed(u8 value) {
    if (operation == RES) return value & ~(1 << y);
    if (operation == SET) return value | 1 << y;
    const Shifted result = shift<y>(value);
    return logic_result(result.value, result.carry);
}

// An indexed form always works on memory. A register that it names gets a copy of the result.
template <u8 opcode, Pair hl>
void execute_cb() {
    constexpr Fields op{opcode};
    constexpr u8 operand = hl == HL ? op.z : u8{MEMORY};
    cpu_z80.cycles += hl == HL ? cpuz80_cycles_cb(opcode) : cpuz80_cycles_index_cb(opcode);

    const u8 value = read_operand<operand, hl>();
    if constexpr (op.x == BIT) {
        test_bit<op.y, operand == MEMORY>(value);
    } else {
        const u8 result = changed<op.x, op.y>(value);
        write_operand<operand, hl>(result);
        if constexpr (operand != op.z) reg<op.z>() = result;
    }
}

}  // namespace z80
