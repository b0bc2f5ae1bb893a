// Moves made of several transfers: MOVEM and MOVEP.
#include <bit>

#include "cpu68k/decoder.h"
#include "cpu68k/operand.h"

namespace cpu68k {
namespace {

// MOVEM steps the register of (An)+ and -(An) itself, once it has finished.
template <class Cpu, Mode mode>
[[gnu::always_inline]] inline u32 movem_start(u32 opcode) {
    constexpr bool STEPS = mode == POSTINC || mode == PREDEC;
    return effective_address<Cpu, (STEPS ? IND : mode)>(field_y(opcode));
}

// A long register takes two bus accesses of 4 clocks, a word register one.
constexpr int clocks_per_register(Size size) { return by_size(size, 4, 8); }

// The bank of a transfer whose sixteen registers would all fall in one bank without handlers. Its
// moves then go straight to memory, without looking the bank up for each register.
template <class Cpu, Size size, Mode mode, Access access>
[[gnu::always_inline]] inline const MemoryMapEntry* plain_bank(u32 address) {
    constexpr u32 MOST_BYTES = 16 * bytes_of(size);
    // Predecrement transfers lie below the starting address. For longs from 0x1040, the span
    // checked is 0x1000 to 0x103F.
    const u32 first = mode == PREDEC ? address - MOST_BYTES : address;
    const MemoryMapEntry& bank = bank_at<Cpu>(first);
    // PC-relative loads go through read_base and not the data read path, so a read handler does
    // not rule out the direct route for them.
    const ReadHandler reads = is_data_space(mode) ? bank.read_word : nullptr;
    const bool handled = access == ACCESS_WRITE ? bank.write_word != nullptr : reads != nullptr;
    // The span is that of sixteen registers even when the list is shorter. A null result only
    // sends the caller down the slower route, one register at a time.
    if (handled || bank_of(first) != bank_of(first + MOST_BYTES - 1)) return nullptr;
    return &bank;
}

template <class Cpu, Size size, Mode mode>
void cpu68k_op_movem_to_memory(u32 opcode) {
    // The register list must be fetched before the address is worked out, because it precedes the
    // address's extension words.
    u32 list = fetch<Cpu>();
    u32 address = movem_start<Cpu, mode>(opcode);
    // An empty list moves nothing, leaves An as it was and adds no clocks to those of the table.
    if (list == 0) return;
    // Predecrement writes a word at address - 2 first, whether the size is word or long.
    if (address_faults<Cpu>(mode == PREDEC ? address - 2 : address, ACCESS_WRITE)) return;

    const MemoryMapEntry* const bank = plain_bank<Cpu, size, mode, ACCESS_WRITE>(address);
    const AbandonWatch<Cpu> watch;
    int count = 0;
    // Clearing the lowest set bit steps through the list. 0x0005 gives bit 0, then 0x0004 gives
    // bit 2, and then the loop ends with a count of 2.
    for (; list != 0; list &= list - 1, ++count) {
        const int bit = std::countr_zero(list);
        if constexpr (mode == PREDEC) address -= bytes_of(size);
        // The list is reversed for predecrement: bit 0 is A7 and bit 15 is D0. If An is in the
        // list, its original value is stored, since An is not updated until the loop ends.
        const u32 value = Cpu::state.regs[mode == PREDEC ? CPU68K_A7 - bit : bit];
        if (bank) {
            store<size>(*bank, address, value);
        } else {
            cpu68k_write<Cpu, size, (mode == PREDEC ? LOW_WORD_FIRST : HIGH_WORD_FIRST)>(address,
                                                                                         value);
            // Only this route can be abandoned part way. Returning here skips both the update of
            // An and the clocks for the registers already moved.
            if (watch.abandoned()) return;
        }
        if constexpr (mode != PREDEC) address += bytes_of(size);
    }
    if constexpr (mode == PREDEC) address_register<Cpu>(field_y(opcode)) = address;
    // The table holds only the fixed part of the time, so the transfers are added here: three
    // longs add 24 clocks.
    add_clocks<Cpu>(count * clocks_per_register(size));
}

template <class Cpu, Size size, Mode mode>
void cpu68k_op_movem_to_registers(u32 opcode) {
    u32 list = fetch<Cpu>();
    u32 address = movem_start<Cpu, mode>(opcode);
    if (list == 0) return;
    if (is_data_space(mode) && address_faults<Cpu>(address, ACCESS_READ)) return;

    const MemoryMapEntry* const bank = plain_bank<Cpu, size, mode, ACCESS_READ>(address);
    int count = 0;
    for (; list != 0; list &= list - 1, ++count) {
        u32 value;
        if (bank) {
            value = load<size>(*bank, address);
        } else {
            // PC-relative operands belong to program space, so they are read through read_base.
            value = is_data_space(mode) ? cpu68k_read<Cpu, size>(address)
                                        : read_base<Cpu, size>(address);
        }
        // Words are sign-extended into the full register, data registers included: 0x8000 loads as
        // 0xFFFF8000. Bit 0 is D0 for every source mode, as there is no predecrement load.
        Cpu::state.regs[std::countr_zero(list)] = sign_extend<size>(value);
        address += bytes_of(size);
    }
    // This comes after the loop, so if An is also in the list, the final address replaces the
    // value just loaded into it.
    if constexpr (mode == POSTINC) address_register<Cpu>(field_y(opcode)) = address;
    add_clocks<Cpu>(count * clocks_per_register(size));
}

// MOVEP moves every other byte, for a peripheral on one half of the bus.
template <class Cpu, Size size>
void cpu68k_op_movep_to_memory(u32 opcode) {
    u32 address = effective_address<Cpu, DISP>(field_y(opcode));
    const u32 value = read_dx<Cpu, size>(opcode);
    const AbandonWatch<Cpu> watch;
    // The highest byte goes first. A long uses shifts of 24, 16, 8 and 0, at offsets 0, 2, 4 and
    // 6. The watch is consulted before each byte, so an abandoned instruction writes no more.
    for (int shift = bits_of(size) - 8; shift >= 0 && !watch.abandoned(); shift -= 8) {
        cpu68k_write<Cpu, BYTE>(address, value >> shift);
        address += 2;
    }
}

template <class Cpu, Size size>
void cpu68k_op_movep_to_register(u32 opcode) {
    const u32 address = effective_address<Cpu, DISP>(field_y(opcode));
    u32 value = 0;
    for (u32 i = 0; i < bytes_of(size); ++i) {
        // Bytes arrive highest first, so those already read move up by eight. 0x12 at the address
        // and 0x34 two bytes on give the word 0x1234.
        value = value << 8 | cpu68k_read<Cpu, BYTE>(address + 2 * i);
    }
    set_data_register<Cpu, size>(field_x(opcode), value);
}

using MovemDestinations = Choices<IND, PREDEC, DISP, INDEX, ABSW, ABSL>;
using MovemSources = Choices<IND, POSTINC, DISP, INDEX, ABSW, ABSL, PCDISP, PCINDEX>;

template <class Cpu>
void define_instructions() {
    // The address time is that of WORD for both sizes, because the handler itself charges for the
    // registers. Predecrement is charged as plain (An).
    define<Cpu, WordOrLong, MovemDestinations>("0100 1000 1s eeeeee", []<Size size, Mode mode>() {
        return Form{cpu68k_op_movem_to_memory<Cpu, size, mode>,
                    4 + ea_clocks(WORD, mode == PREDEC ? IND : mode)};
    });
    define<Cpu, WordOrLong, MovemSources>("0100 1100 1s eeeeee", []<Size size, Mode mode>() {
        return Form{cpu68k_op_movem_to_registers<Cpu, size, mode>, 8 + ea_clocks(WORD, mode)};
    });
    // MOVEP moves a fixed number of bytes, so its whole time fits in the table.
    define<Cpu, WordOrLong>("0000 xxx 10s 001 yyy", []<Size size>() {
        return Form{cpu68k_op_movep_to_register<Cpu, size>, by_size(size, 16, 24)};
    });
    define<Cpu, WordOrLong>("0000 xxx 11s 001 yyy", []<Size size>() {
        return Form{cpu68k_op_movep_to_memory<Cpu, size>, by_size(size, 16, 24)};
    });
}

}  // namespace

void define_multiple_move_instructions() {
    define_instructions<MainCpu>();
    define_instructions<SubCpu>();
}

}  // namespace cpu68k
