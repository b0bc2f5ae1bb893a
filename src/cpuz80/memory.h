// How instructions reach memory.
//
// A hook can stop, reset or re-enter the CPU, which can write to its own control lines through the
// bank window. So whatever follows an access reads the registers, pages and clock afresh.
#pragma once

#include "cpuz80/registers.h"

namespace z80 {

// IX+d or IY+d of the instruction being executed.
inline u16 cpuz80_index_address = 0;

inline u8 fetch_byte() { return cpuz80_peek(cpu_z80.pc++); }

inline u16 fetch_word() {
    const u8 low = fetch_byte();
    return make_word(fetch_byte(), low);
}

// Each opcode fetch is followed by a refresh cycle.
inline u8 fetch_opcode() {
    ++cpu_z80.r;
    return fetch_byte();
}

inline u8 read_byte(u16 address) {
    if (address < cpu_z80.plain_reads_end) [[likely]] {
        return cpuz80_peek(address);
    }
    return cpu_z80.read_mem(address);
}

inline void write_byte(u16 address, u8 data) {
    if (address < cpu_z80.plain_writes_end) [[likely]] {
        return cpuz80_poke(address, data);
    }
    cpu_z80.write_mem(address, data);
}

// These two take the address by reference, as it may be a register. Two plain accesses cannot
// change what the other sees, so they share one test.
inline u16 read_word(const u16& address) {
    if (address + 1u < cpu_z80.plain_reads_end) [[likely]] {
        return make_word(cpuz80_peek(address + 1), cpuz80_peek(address));
    }
    const u8 low = read_byte(address);
    return make_word(read_byte(address + 1), low);
}

template <Pair source>
void write_pair(const u16& address) {
    if (const u16 low = address; low + 1u < cpu_z80.plain_writes_end) [[likely]] {
        const u16 value = pair<source>();
        cpuz80_poke(low, low_byte(value));
        return cpuz80_poke(low + 1, high_byte(value));
    }
    write_byte(address, low_half(pair<source>()));
    write_byte(address + 1, high_half(pair<source>()));
}

template <Pair source>
void push() {
    cpu_z80.sp -= 2;
    write_pair<source>(cpu_z80.sp);
}

template <Pair destination>
void pop() {
    pair<destination>() = read_word(cpu_z80.sp);
    cpu_z80.sp += 2;
}

inline void jump(u16 address) { cpu_z80.pc = cpu_z80.wz = address; }

inline void call(u16 address) {
    push<PC>();
    jump(address);
}

inline void return_from_call() {
    pop<PC>();
    cpu_z80.wz = cpu_z80.pc;
}

// LD rr,(nn) and LD (nn),rr.
template <Pair name, bool load>
void transfer_pair() {
    const u16 address = fetch_word();
    if constexpr (load) {
        pair<name>() = read_word(address);
    } else {
        write_pair<name>(address);
    }
    cpu_z80.wz = address + 1;
}

// Fetches the displacement, if the operand has one. It comes before any access to the operand.
template <u8 operand, Pair hl>
void locate_operand() {
    if constexpr (operand == MEMORY && hl != HL) {
        const auto displacement = static_cast<s8>(fetch_byte());
        cpuz80_index_address = cpu_z80.wz = pair<hl>() + displacement;
    }
}

template <Pair hl>
u16 operand_address() {
    return hl == HL ? cpu_z80.hl : cpuz80_index_address;
}

template <u8 operand, Pair hl = HL>
u8 read_operand() {
    if constexpr (operand == MEMORY) {
        return read_byte(operand_address<hl>());
    } else {
        return reg<operand, hl>();
    }
}

template <u8 operand, Pair hl = HL>
void write_operand(u8 value) {
    if constexpr (operand == MEMORY) {
        write_byte(operand_address<hl>(), value);
    } else {
        reg<operand, hl>() = value;
    }
}

}  // namespace z80
