// Effective addresses, and the operands behind them.
#pragma once

#include "cpu68k/exceptions.h"
#include "cpu68k/memory.h"

namespace cpu68k {

template <class Cpu>
[[gnu::always_inline]] inline u32 fetch_displacement() {
    return sign_extend<WORD>(fetch<Cpu>());
}

// The sum of a brief extension word's displacement and index register.
template <class Cpu>
[[gnu::always_inline]] inline u32 fetch_index() {
    constexpr u32 INDEX_IS_LONG = 1 << 11;
    const u32 extension = fetch<Cpu>();
    const u32 index = Cpu::state.regs[extension >> 12];
    return (extension & INDEX_IS_LONG ? index : sign_extend<WORD>(index)) +
           sign_extend<BYTE>(extension);
}

// A byte moves A7 by a word, to keep the stack aligned.
template <Size size>
constexpr u32 step_of(u32 reg) {
    return size == BYTE ? 1 + (reg == 7) : bytes_of(size);
}

// Fetches the mode's extension words and steps its register.
template <class Cpu, Mode mode, Size size = LONG>
[[gnu::always_inline]] inline u32 effective_address(u32 reg) {
    if constexpr (mode == IND) {
        return address_register<Cpu>(reg);
    } else if constexpr (mode == POSTINC) {
        const u32 address = address_register<Cpu>(reg);
        address_register<Cpu>(reg) = address + step_of<size>(reg);
        return address;
    } else if constexpr (mode == PREDEC) {
        return address_register<Cpu>(reg) -= step_of<size>(reg);
    } else if constexpr (mode == ABSW) {
        return fetch_displacement<Cpu>();
    } else if constexpr (mode == ABSL) {
        return fetch<Cpu, LONG>();
    } else {
        const u32 base = is_program_space(mode) ? Cpu::state.pc : address_register<Cpu>(reg);
        if constexpr (mode == DISP || mode == PCDISP) return base + fetch_displacement<Cpu>();
        if constexpr (mode == INDEX || mode == PCINDEX) return base + fetch_index<Cpu>();
    }
}

// A byte or a word leaves the rest of a data register alone. The value must fit the size. Written
// as a mask, this would compile to a narrow store, and a wider load after one stalls the host.
template <class Cpu, Size size>
[[gnu::always_inline]] inline void set_data_register(u32 number, u32 value) {
    u32& reg = data_register<Cpu>(number);
    reg += value - narrow<size>(reg);
}

// An operand whose address has been worked out, given the opcode's register field for it. A handler
// asks `faults` before the first access, and returns if it does.
template <class Cpu, Size size, Mode mode>
class Operand {
public:
    [[gnu::always_inline]] explicit Operand(u32 reg) {
        if constexpr (is_register(mode)) {
            where_ = reg;
        } else if constexpr (mode == IMM) {
            where_ = fetch<Cpu, size>();
        } else {
            where_ = effective_address<Cpu, mode, size>(reg);
        }
    }

    [[nodiscard, gnu::always_inline]] bool faults(Access access = ACCESS_READ) const {
        if constexpr (size == BYTE || !is_data_space(mode)) return false;
        return address_faults<Cpu>(where_, access);
    }

    [[gnu::always_inline]] u32 read() const {
        if constexpr (mode == DREG) return narrow<size>(data_register<Cpu>(where_));
        if constexpr (mode == AREG) return narrow<size>(address_register<Cpu>(where_));
        if constexpr (is_data_space(mode)) return cpu68k_read<Cpu, size>(where_);
        if constexpr (is_program_space(mode)) return read_base<Cpu, size>(where_);
        if constexpr (mode == IMM) return where_;
    }

    [[gnu::always_inline]] void write(u32 value) const {
        static_assert(mode == DREG || is_data_space(mode));
        if constexpr (mode == DREG) {
            set_data_register<Cpu, size>(where_, value);
        } else {
            cpu68k_write<Cpu, size>(where_, value);
        }
    }

private:
    u32 where_;  // a register's number, an address, or the immediate data itself
};

template <class Cpu, Size size>
[[gnu::always_inline]] inline u32 read_dx(u32 opcode) {
    return narrow<size>(data_register<Cpu>(field_x(opcode)));
}

// The shapes that instructions share. An operation takes the destination's value and the source's,
// sets the flags, and returns a result that fits the size.

// <ea> = operation(<ea>, source)
template <class Cpu, Size size, Mode mode, auto operation>
[[gnu::always_inline]] inline void modify(u32 opcode, auto... source) {
    const Operand<Cpu, size, mode> destination{field_y(opcode)};
    if (destination.faults()) return;
    destination.write(operation(destination.read(), source...));
}

// Dx = operation(Dx, <ea>)
template <class Cpu, Size size, Mode mode, auto operation>
[[gnu::always_inline]] inline void modify_dx(u32 opcode) {
    const Operand<Cpu, size, mode> source{field_y(opcode)};
    if (source.faults()) return;
    const u32 value = source.read();
    set_data_register<Cpu, size>(field_x(opcode), operation(read_dx<Cpu, size>(opcode), value));
}

// Dy,Dx or -(Ay),-(Ax), as the instructions of multiple precision have them.
template <class Cpu, Size size, Mode mode, auto operation>
[[gnu::always_inline]] inline void modify_pair(u32 opcode) {
    const Operand<Cpu, size, mode> source{field_y(opcode)};
    if (source.faults()) return;
    const u32 value = source.read();
    const Operand<Cpu, size, mode> destination{field_x(opcode)};
    if (destination.faults()) return;
    destination.write(operation(destination.read(), value));
}

}  // namespace cpu68k
