// Integer arithmetic: adding, subtracting, comparing and negating.
#include "cpu68k/decoder.h"
#include "cpu68k/operand.h"

namespace cpu68k {
namespace {

// N, V and C of a result that still has its carry or borrow above it. Returns it narrowed.
template <class Cpu, Size size>
[[gnu::always_inline]] inline u32 set_arithmetic_flags(u64 result, u32 overflow) {
    // N and C can share one value because they are tested at different bits: N at the operand's
    // sign bit, C at the bit just above it. The byte sum 0x80 + 0x80 = 0x100 has C set and N
    // clear.
    Cpu::state.ccr_n = Cpu::state.ccr_c = to_flag_position<size>(result);
    Cpu::state.ccr_v = to_flag_position<size>(overflow);
    return narrow<size>(result);
}

// Works in 64 bits so that a long's carry survives in bit 32. Byte and word operands must come
// with their upper bits clear, or those bits would upset the carry at bit 8 or 16.
template <class Cpu, Size size>
[[gnu::always_inline]] inline u32 sum(u32 destination, u32 source, u32 carry = 0) {
    const u64 result = u64{destination} + source + carry;
    // Overflow means that the result's sign differs from the signs of both operands. For bytes,
    // 0x7F + 0x01 = 0x80 gives 0x81 & 0xFF = 0x81, whose bit 7 is set.
    return set_arithmetic_flags<Cpu, size>(result, (source ^ result) & (destination ^ result));
}

template <class Cpu, Size size>
[[gnu::always_inline]] inline u32 difference(u32 destination, u32 source, u32 borrow = 0) {
    // A borrow wraps the 64-bit value and so sets the bits above the operand: for bytes, 0x00 -
    // 0x01 leaves 0xFF with bit 8 set as the borrow.
    const u64 result = u64{destination} - source - borrow;
    // Overflow needs operands of unlike sign and a result whose sign is not the destination's: for
    // bytes, 0x80 - 0x01 = 0x7F gives 0x81 & 0xFF, with bit 7 set.
    return set_arithmetic_flags<Cpu, size>(result, (source ^ destination) & (result ^ destination));
}

// X copies C, so C must be set first; callers ensure this by passing the sum or difference as the
// argument, which is evaluated before the body runs. Z counts as set when ccr_nz is zero.
template <class Cpu>
[[gnu::always_inline]] inline u32 set_x_and_z(u32 result) {
    Cpu::state.ccr_x = Cpu::state.ccr_c;
    return Cpu::state.ccr_nz = result;
}

// Z is only ever cleared, so that it comes to stand for a whole number of multiple precision.
template <class Cpu>
[[gnu::always_inline]] inline u32 set_x_and_chain_z(u32 result) {
    Cpu::state.ccr_x = Cpu::state.ccr_c;
    // If the low long left 5 here and the high long is 0, ccr_nz stays 5 and Z stays clear. The
    // emulated program must set Z before the first part.
    Cpu::state.ccr_nz |= result;
    return result;
}

template <class Cpu, Size size>
[[gnu::always_inline]] inline u32 add(u32 destination, u32 source) {
    return set_x_and_z<Cpu>(sum<Cpu, size>(destination, source));
}

template <class Cpu, Size size>
[[gnu::always_inline]] inline u32 subtract(u32 destination, u32 source) {
    return set_x_and_z<Cpu>(difference<Cpu, size>(destination, source));
}

// The old X is read while the arguments are evaluated, before it is overwritten. To add 1 to
// 0x00000001FFFFFFFF, ADD on the low longs gives 0 with X set, and ADDX on the high ones gives 1 +
// 0 + 1 = 2.
template <class Cpu, Size size>
[[gnu::always_inline]] inline u32 add_extended(u32 destination, u32 source) {
    return set_x_and_chain_z<Cpu>(sum<Cpu, size>(destination, source, extend_bit<Cpu>()));
}

template <class Cpu, Size size>
[[gnu::always_inline]] inline u32 subtract_extended(u32 destination, u32 source) {
    return set_x_and_chain_z<Cpu>(difference<Cpu, size>(destination, source, extend_bit<Cpu>()));
}

// Subtracting from zero gives NEG its flags: C and X are set for every value but zero, and V just
// for the most negative one, as the byte 0x80 is its own negative.
template <class Cpu, Size size>
[[gnu::always_inline]] inline u32 negate(u32 value) {
    return subtract<Cpu, size>(0, value);
}

template <class Cpu, Size size>
[[gnu::always_inline]] inline u32 negate_extended(u32 value) {
    return subtract_extended<Cpu, size>(0, value);
}

// Goes straight to difference, not through subtract, because a comparison must leave X as it was.
// The narrowed result is kept just for Z.
template <class Cpu, Size size>
[[gnu::always_inline]] inline void compare(u32 destination, u32 source) {
    Cpu::state.ccr_nz = difference<Cpu, size>(destination, source);
}

template <class Cpu, Size size, Mode mode>
void cpu68k_op_add(u32 opcode) {
    modify_dx<Cpu, size, mode, add<Cpu, size>>(opcode);
}

template <class Cpu, Size size, Mode mode>
void cpu68k_op_add_to_memory(u32 opcode) {
    modify<Cpu, size, mode, add<Cpu, size>>(opcode, read_dx<Cpu, size>(opcode));
}

template <class Cpu, Size size, Mode mode>
void cpu68k_op_addi(u32 opcode) {
    // The immediate is fetched as an argument, before modify starts on the operand, because its
    // words precede the extension words of the effective address.
    modify<Cpu, size, mode, add<Cpu, size>>(opcode, fetch<Cpu, size>());
}

template <class Cpu, Size size, Mode mode>
void cpu68k_op_addq(u32 opcode) {
    // A field of 0 stands for 8: (0 - 1) & 7 is 7, plus 1.
    modify<Cpu, size, mode, add<Cpu, size>>(opcode, quick_data(opcode));
}

template <class Cpu>
void cpu68k_op_addq_areg(u32 opcode) {
    // An address register changes in all 32 bits and no flag is touched, so the word and long
    // encodings share this handler.
    address_register<Cpu>(field_y(opcode)) += quick_data(opcode);
}

template <class Cpu, Size size, Mode mode>
void cpu68k_op_addx(u32 opcode) {
    modify_pair<Cpu, size, mode, add_extended<Cpu, size>>(opcode);
}

template <class Cpu, Size size, Mode mode>
void cpu68k_op_adda(u32 opcode) {
    const Operand<Cpu, size, mode> source{field_y(opcode)};
    if (source.faults()) return;
    // A word source is extended to 32 bits first, so 0xFFFF adds -1 to the whole register. The
    // flags are left alone.
    address_register<Cpu>(field_x(opcode)) += sign_extend<size>(source.read());
}

template <class Cpu, Size size, Mode mode>
void cpu68k_op_sub(u32 opcode) {
    modify_dx<Cpu, size, mode, subtract<Cpu, size>>(opcode);
}

template <class Cpu, Size size, Mode mode>
void cpu68k_op_sub_from_memory(u32 opcode) {
    modify<Cpu, size, mode, subtract<Cpu, size>>(opcode, read_dx<Cpu, size>(opcode));
}

template <class Cpu, Size size, Mode mode>
void cpu68k_op_subi(u32 opcode) {
    modify<Cpu, size, mode, subtract<Cpu, size>>(opcode, fetch<Cpu, size>());
}

template <class Cpu, Size size, Mode mode>
void cpu68k_op_subq(u32 opcode) {
    modify<Cpu, size, mode, subtract<Cpu, size>>(opcode, quick_data(opcode));
}

template <class Cpu>
void cpu68k_op_subq_areg(u32 opcode) {
    address_register<Cpu>(field_y(opcode)) -= quick_data(opcode);
}

template <class Cpu, Size size, Mode mode>
void cpu68k_op_subx(u32 opcode) {
    modify_pair<Cpu, size, mode, subtract_extended<Cpu, size>>(opcode);
}

template <class Cpu, Size size, Mode mode>
void cpu68k_op_suba(u32 opcode) {
    const Operand<Cpu, size, mode> source{field_y(opcode)};
    if (source.faults()) return;
    address_register<Cpu>(field_x(opcode)) -= sign_extend<size>(source.read());
}

template <class Cpu, Size size, Mode mode>
void cpu68k_op_cmp(u32 opcode) {
    const Operand<Cpu, size, mode> source{field_y(opcode)};
    if (source.faults()) return;
    const u32 value = source.read();
    compare<Cpu, size>(read_dx<Cpu, size>(opcode), value);
}

template <class Cpu, Size size, Mode mode>
void cpu68k_op_cmpa(u32 opcode) {
    const Operand<Cpu, size, mode> source{field_y(opcode)};
    if (source.faults()) return;
    // The source is read in a statement of its own because C++ does not fix the order of
    // arguments, and with (A0)+ against A0 the register must be looked at after the increment. The
    // word 0x8000 compares as 0xFFFF8000.
    const u32 value = sign_extend<size>(source.read());
    compare<Cpu, LONG>(address_register<Cpu>(field_x(opcode)), value);
}

template <class Cpu, Size size, Mode mode>
void cpu68k_op_cmpi(u32 opcode) {
    const u32 value = fetch<Cpu, size>();
    const Operand<Cpu, size, mode> destination{field_y(opcode)};
    if (destination.faults()) return;
    compare<Cpu, size>(destination.read(), value);
}

template <class Cpu, Size size>
void cpu68k_op_cmpm(u32 opcode) {
    // The source operand is finished before the destination's is built, so when both name one
    // register they take successive elements, the source first.
    const Operand<Cpu, size, POSTINC> source{field_y(opcode)};
    if (source.faults()) return;
    const u32 value = source.read();
    const Operand<Cpu, size, POSTINC> destination{field_x(opcode)};
    if (destination.faults()) return;
    compare<Cpu, size>(destination.read(), value);
}

template <class Cpu, Size size, Mode mode>
void cpu68k_op_neg(u32 opcode) {
    modify<Cpu, size, mode, negate<Cpu, size>>(opcode);
}

template <class Cpu, Size size, Mode mode>
void cpu68k_op_negx(u32 opcode) {
    modify<Cpu, size, mode, negate_extended<Cpu, size>>(opcode);
}

template <class Cpu, Size size, Mode mode>
void cpu68k_op_clr(u32 opcode) {
    const Operand<Cpu, size, mode> destination{field_y(opcode)};
    // The operand is checked as a write, since this handler does not read it.
    if (destination.faults(ACCESS_WRITE)) return;
    destination.write(set_logic_flags<Cpu, size>(0));
}

template <class Cpu, Size size>
void cpu68k_op_ext(u32 opcode) {
    // HALF is the part that already holds the value: for WORD, a register ending in 0x1280 comes
    // to end in 0xFF80; for LONG, the low word's sign fills the high word.
    constexpr Size HALF = size == LONG ? WORD : BYTE;
    const Operand<Cpu, size, DREG> reg{field_y(opcode)};
    reg.write(set_logic_flags<Cpu, size>(sign_extend<HALF>(reg.read())));
}

// For ADDA and SUBA. The word form costs 8 plus the address, for instance 16 with (d16,An); the
// long form costs the same as a long ADD to a data register.
constexpr u32 address_clocks(Size size, Mode mode) {
    return size == WORD ? 8 + ea_clocks(WORD, mode) : modify_dx_clocks(LONG, mode);
}

constexpr u32 cmpi_clocks(Size size, Mode mode) {
    return mode == DREG ? by_size(size, 8, 14) : by_size(size, 8, 12) + ea_clocks(size, mode);
}

template <class Cpu>
void define_additions() {
    const auto add_form = []<Size size, Mode mode>() {
        return Form{cpu68k_op_add<Cpu, size, mode>, modify_dx_clocks(size, mode)};
    };
    // Bytes are defined apart because an address register cannot be a byte operand.
    define<Cpu, Choices<BYTE>, DataModes>("1101 xxx 0ss eeeeee", add_form);
    define<Cpu, WordOrLong, AllModes>("1101 xxx 0ss eeeeee", add_form);
    define<Cpu, AllSizes, MemoryAlterable>("1101 xxx 1ss eeeeee", []<Size size, Mode mode>() {
        return Form{cpu68k_op_add_to_memory<Cpu, size, mode>, modify_clocks(size, mode)};
    });
    // Size bits of 11 name no size, which leaves these encodings free for ADDA; its own s bit
    // chooses between word and long.
    define<Cpu, WordOrLong, AllModes>("1101 xxx s11 eeeeee", []<Size size, Mode mode>() {
        return Form{cpu68k_op_adda<Cpu, size, mode>, address_clocks(size, mode)};
    });
    define<Cpu, AllSizes, DataAlterable>("0000 0110 ss eeeeee", []<Size size, Mode mode>() {
        return Form{cpu68k_op_addi<Cpu, size, mode>, modify_immediate_clocks(size, mode)};
    });
    define<Cpu, AllSizes, DataAlterable>("0101 kkk 0ss eeeeee", []<Size size, Mode mode>() {
        return Form{cpu68k_op_addq<Cpu, size, mode>, modify_clocks(size, mode)};
    });
    // An address register is not among the DataAlterable modes, so ADDQ to one is defined here,
    // for word and long but not for byte.
    define<Cpu, cpu68k_op_addq_areg<Cpu>, 8>("0101 kkk 001 001 yyy");
    define<Cpu, cpu68k_op_addq_areg<Cpu>, 8>("0101 kkk 010 001 yyy");
    define<Cpu, AllSizes>("1101 xxx 1ss 000 yyy", []<Size size>() {
        return Form{cpu68k_op_addx<Cpu, size, DREG>, by_size(size, 4, 8)};
    });
    define<Cpu, AllSizes>("1101 xxx 1ss 001 yyy", []<Size size>() {
        return Form{cpu68k_op_addx<Cpu, size, PREDEC>, by_size(size, 18, 30)};
    });
}

// Mirrors define_additions: 1001 replaces 1101, 0100 replaces 0110 in the immediate form, and bit
// 8 is set in the quick form.
template <class Cpu>
void define_subtractions() {
    const auto sub_form = []<Size size, Mode mode>() {
        return Form{cpu68k_op_sub<Cpu, size, mode>, modify_dx_clocks(size, mode)};
    };
    define<Cpu, Choices<BYTE>, DataModes>("1001 xxx 0ss eeeeee", sub_form);
    define<Cpu, WordOrLong, AllModes>("1001 xxx 0ss eeeeee", sub_form);
    define<Cpu, AllSizes, MemoryAlterable>("1001 xxx 1ss eeeeee", []<Size size, Mode mode>() {
        return Form{cpu68k_op_sub_from_memory<Cpu, size, mode>, modify_clocks(size, mode)};
    });
    define<Cpu, WordOrLong, AllModes>("1001 xxx s11 eeeeee", []<Size size, Mode mode>() {
        return Form{cpu68k_op_suba<Cpu, size, mode>, address_clocks(size, mode)};
    });
    define<Cpu, AllSizes, DataAlterable>("0000 0100 ss eeeeee", []<Size size, Mode mode>() {
        return Form{cpu68k_op_subi<Cpu, size, mode>, modify_immediate_clocks(size, mode)};
    });
    define<Cpu, AllSizes, DataAlterable>("0101 kkk 1ss eeeeee", []<Size size, Mode mode>() {
        return Form{cpu68k_op_subq<Cpu, size, mode>, modify_clocks(size, mode)};
    });
    define<Cpu, cpu68k_op_subq_areg<Cpu>, 8>("0101 kkk 101 001 yyy");
    define<Cpu, cpu68k_op_subq_areg<Cpu>, 8>("0101 kkk 110 001 yyy");
    define<Cpu, AllSizes>("1001 xxx 1ss 000 yyy", []<Size size>() {
        return Form{cpu68k_op_subx<Cpu, size, DREG>, by_size(size, 4, 8)};
    });
    define<Cpu, AllSizes>("1001 xxx 1ss 001 yyy", []<Size size>() {
        return Form{cpu68k_op_subx<Cpu, size, PREDEC>, by_size(size, 18, 30)};
    });
}

template <class Cpu>
void define_comparisons() {
    const auto cmp_form = []<Size size, Mode mode>() {
        return Form{cpu68k_op_cmp<Cpu, size, mode>, by_size(size, 4, 6) + ea_clocks(size, mode)};
    };
    define<Cpu, Choices<BYTE>, DataModes>("1011 xxx 0ss eeeeee", cmp_form);
    define<Cpu, WordOrLong, AllModes>("1011 xxx 0ss eeeeee", cmp_form);
    define<Cpu, WordOrLong, AllModes>("1011 xxx s11 eeeeee", []<Size size, Mode mode>() {
        return Form{cpu68k_op_cmpa<Cpu, size, mode>, 6 + ea_clocks(size, mode)};
    });
    define<Cpu, AllSizes, DataAlterable>("0000 1100 ss eeeeee", []<Size size, Mode mode>() {
        return Form{cpu68k_op_cmpi<Cpu, size, mode>, cmpi_clocks(size, mode)};
    });
    define<Cpu, AllSizes>("1011 xxx 1ss 001 yyy", []<Size size>() {
        return Form{cpu68k_op_cmpm<Cpu, size>, by_size(size, 12, 20)};
    });
}

template <class Cpu>
void define_instructions() {
    define_additions<Cpu>();
    define_subtractions<Cpu>();
    define_comparisons<Cpu>();
    define<Cpu, AllSizes, DataAlterable>("0100 0000 ss eeeeee", []<Size size, Mode mode>() {
        return Form{cpu68k_op_negx<Cpu, size, mode>, modify_clocks(size, mode, 6)};
    });
    define<Cpu, AllSizes, DataAlterable>("0100 0010 ss eeeeee", []<Size size, Mode mode>() {
        return Form{cpu68k_op_clr<Cpu, size, mode>, modify_clocks(size, mode, 6)};
    });
    define<Cpu, AllSizes, DataAlterable>("0100 0100 ss eeeeee", []<Size size, Mode mode>() {
        return Form{cpu68k_op_neg<Cpu, size, mode>, modify_clocks(size, mode, 6)};
    });
    define<Cpu, WordOrLong>("0100 1000 1s 000 yyy", []<Size size>() {
        return Form{cpu68k_op_ext<Cpu, size>, 4};
    });
}

}  // namespace

// The handlers reach registers and flags through the Cpu type, so each processor needs its own set
// of instances.
void define_arithmetic_instructions() {
    define_instructions<MainCpu>();
    define_instructions<SubCpu>();
}

}  // namespace cpu68k
