// The two ways in which a 68000 reaches its banks. Operands take the data path, through a bank's
// handlers if it has any. Fetches, PC-relative operands and the stack traffic of calls and
// exceptions take the base path, straight to the bank's memory.
#pragma once

#include <bit>
#include <cstring>

#include "cpu68k/instance.h"
#include "cpu68k/operand_kinds.h"

namespace cpu68k {

constexpr u32 ADDRESS_BUS_MASK = 0xFFFFFF;

template <class Cpu>
[[gnu::always_inline]] inline const MemoryMapEntry& bank_at(u32 address) {
    return Cpu::state.memory_map[bank_of(address)];
}

// A word access has no A0 line, which also keeps it inside its bank.
constexpr u32 word_offset(u32 address) { return address & (BANK_SIZE - 2); }

constexpr bool long_spans_two_banks(u32 address) { return word_offset(address) == BANK_SIZE - 2; }

// Both words of a long must lie in the bank.
template <Size size>
[[gnu::always_inline]] inline u32 load(const MemoryMapEntry& bank, u32 address) {
    if constexpr (size == BYTE) {
        return bank.base[byte_lane(bank_offset(address))];
    } else {
        Unsigned<size> words;
        std::memcpy(&words, bank.base + word_offset(address), sizeof words);
        return size == LONG ? std::rotl<u32>(words, 16) : words;
    }
}

template <Size size>
[[gnu::always_inline]] inline void store(const MemoryMapEntry& bank, u32 address, u32 value) {
    if constexpr (size == BYTE) {
        bank.base[byte_lane(bank_offset(address))] = low_byte(value);
    } else {
        const Unsigned<size> words = size == LONG ? std::rotl(value, 16) : value;
        std::memcpy(bank.base + word_offset(address), &words, sizeof words);
    }
}

template <class Cpu, Size size>
[[gnu::always_inline]] inline u32 read_base(u32 address) {
    if constexpr (size == LONG) {
        if (long_spans_two_banks(address)) [[unlikely]] {
            return read_base<Cpu, WORD>(address) << 16 | read_base<Cpu, WORD>(address + 2);
        }
    }
    return load<size>(bank_at<Cpu>(address), address);
}

template <class Cpu, Size size>
[[gnu::always_inline]] inline void write_base(u32 address, u32 value) {
    if constexpr (size == LONG) {
        if (long_spans_two_banks(address)) [[unlikely]] {
            write_base<Cpu, WORD>(address, value >> 16);
            write_base<Cpu, WORD>(address + 2, value);
            return;
        }
    }
    store<size>(bank_at<Cpu>(address), address, value);
}

// The next of the instruction's extension words, or two for a long. A byte takes a whole word.
template <class Cpu, Size size = WORD>
[[gnu::always_inline]] inline u32 fetch() {
    const u32 address = Cpu::state.pc;
    Cpu::state.pc = address + (size == LONG ? 4 : 2);
    return narrow<size>(read_base<Cpu, (size == LONG ? LONG : WORD)>(address));
}

template <class Cpu, Size size>
[[gnu::always_inline]] inline void push(u32 value) {
    write_base<Cpu, size>(stack_pointer<Cpu>() -= bytes_of(size), value);
}

template <class Cpu, Size size>
[[gnu::always_inline]] inline u32 pop() {
    const u32 address = stack_pointer<Cpu>();
    stack_pointer<Cpu>() = address + bytes_of(size);
    return read_base<Cpu, size>(address);
}

// A write can raise a delayed interrupt, whose extra instruction can end in an address error. That
// ends the writing instruction too, so one with more writes to make keeps watch.
template <class Cpu>
class AbandonWatch {
public:
    bool abandoned() const {
        return Cpu::CHECKS_ADDRESSES && Cpu::state.abandoned_instructions != before_;
    }

private:
    u32 before_ = Cpu::state.abandoned_instructions;
};

enum WordOrder : bool { HIGH_WORD_FIRST, LOW_WORD_FIRST };

// A long as its two bus cycles, each served by its own bank.
template <class Cpu>
[[gnu::noinline]] u32 read_word_pair(u32 address);
template <class Cpu, WordOrder order>
[[gnu::noinline]] void write_word_pair(u32 address, u32 value);

// The data path. Testing for an odd address is up to the caller.
template <class Cpu, Size size>
[[gnu::always_inline]] inline u32 cpu68k_read(u32 address) {
    const MemoryMapEntry& bank = bank_at<Cpu>(address);
    const ReadHandler handler = size == BYTE ? bank.read_byte : bank.read_word;
    if constexpr (size == LONG) {
        if (handler || long_spans_two_banks(address)) [[unlikely]] {
            return read_word_pair<Cpu>(address);
        }
    } else if (handler) [[unlikely]] {
        return narrow<size>(handler(address & ADDRESS_BUS_MASK));
    }
    return load<size>(bank, address);
}

template <class Cpu, Size size, WordOrder order = HIGH_WORD_FIRST>
[[gnu::always_inline]] inline void cpu68k_write(u32 address, u32 value) {
    const MemoryMapEntry& bank = bank_at<Cpu>(address);
    const WriteHandler handler = size == BYTE ? bank.write_byte : bank.write_word;
    if constexpr (size == LONG) {
        if (handler || long_spans_two_banks(address)) [[unlikely]] {
            return write_word_pair<Cpu, order>(address, value);
        }
    } else if (handler) [[unlikely]] {
        return handler(address & ADDRESS_BUS_MASK, narrow<size>(value));
    }
    store<size>(bank, address, value);
}

template <class Cpu>
u32 read_word_pair(u32 address) {
    const u32 high = cpu68k_read<Cpu, WORD>(address);
    return high << 16 | cpu68k_read<Cpu, WORD>(address + 2);
}

template <class Cpu, WordOrder order>
void write_word_pair(u32 address, u32 value) {
    const AbandonWatch<Cpu> watch;
    if constexpr (order == HIGH_WORD_FIRST) {
        cpu68k_write<Cpu, WORD>(address, value >> 16);
        if (!watch.abandoned()) cpu68k_write<Cpu, WORD>(address + 2, value);
    } else {
        cpu68k_write<Cpu, WORD>(address + 2, value);
        if (!watch.abandoned()) cpu68k_write<Cpu, WORD>(address, value >> 16);
    }
}

}  // namespace cpu68k
