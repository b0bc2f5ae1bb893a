// Exception processing.
#pragma once

#include "cpu68k/instance.h"

namespace cpu68k {

enum Vector : u8 {
    VECTOR_RESET = 0,
    VECTOR_RESET_PC = 1,
    VECTOR_ADDRESS_ERROR = 3,
    VECTOR_ILLEGAL = 4,
    VECTOR_ZERO_DIVIDE = 5,
    VECTOR_CHK = 6,
    VECTOR_TRAPV = 7,
    VECTOR_PRIVILEGE_VIOLATION = 8,
    VECTOR_LINE_A = 10,
    VECTOR_LINE_F = 11,
    VECTOR_UNINITIALISED_INTERRUPT = 15,
    VECTOR_AUTOVECTORS = 24,
    VECTOR_TRAPS = 32,
};

// The R/W bit of an address error's frame.
enum Access : u8 { ACCESS_WRITE = 0x00, ACCESS_READ = 0x10 };

// Set while the one instruction runs that comes before a delayed interrupt.
inline bool cpu68k_irq_delay_busy = false;

// All of these stay out of line, so that no handler carries a copy.

// Ends an instruction that has run: the frame holds the address of the next one.
template <class Cpu>
[[gnu::noinline]] void cpu68k_take_exception(u32 vector);

// These stand in place of an instruction, and of its cost: the frame holds its own address.
template <class Cpu>
[[gnu::noinline]] void cpu68k_raise_illegal();
template <class Cpu>
[[gnu::noinline]] void cpu68k_raise_privilege_violation();
template <class Cpu>
[[gnu::noinline]] void cpu68k_raise_line_a();
template <class Cpu>
[[gnu::noinline]] void cpu68k_raise_line_f();

template <class Cpu>
[[gnu::noinline]] void cpu68k_take_interrupt(u32 level);

template <class Cpu>
void take_reset();

// Loading SR may switch stacks and let an interrupt in.
template <class Cpu>
[[gnu::noinline]] void load_sr(u32 value);

[[gnu::cold, gnu::noinline]] void cpu68k_raise_address_error(u32 address, Access access);

template <class Cpu>
void sample_interrupts() {
    const Cpu68kState& cpu = Cpu::state;
    if (cpu.irq_level > cpu.irq_mask) cpu68k_take_interrupt<Cpu>(cpu.irq_level >> CPU68K_IRQ_SHIFT);
}

// Tests the address of a word or long on the data path. If it faults, the exception has been taken
// and the handler must return at once.
template <class Cpu>
[[nodiscard, gnu::always_inline]] inline bool address_faults(u32 address, Access access) {
    // The option is the mask of the odd bit, so that one test serves for both.
    if (Cpu::CHECKS_ADDRESSES && (address & u32{Cpu::state.addr_check_enabled})) [[unlikely]] {
        cpu68k_raise_address_error(address, access);
        return true;
    }
    return false;
}

}  // namespace cpu68k
