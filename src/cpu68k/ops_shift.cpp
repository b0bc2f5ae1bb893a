// Shifts and rotates. They work in 64 bits, where no count from 0 to 63 is a special case.
#include <bit>
#include <string_view>

#include "cpu68k/decoder.h"
#include "cpu68k/operand.h"

namespace cpu68k {
namespace {

// Implements the eight shifts and rotates in register and memory forms. move_bits does the
// arithmetic at compile-time-chosen kind and size, giving the result and the last bit out. shift
// turns these into flags, and the handlers pass shift to modify with a count. Register counts run
// from 0 to 63, while memory forms move a word by one place.
enum Shift : u8 { ASR, ASL, LSR, LSL, ROXR, ROXL, ROR, ROL };

// Bits above bit 0 of last_out are leftovers. A byte of 0xFF shifted left by 4 gives 0xFF0, whose
// last_out is 0xF.
struct Shifted {
    u64 value;     // the result is its low bits
    u64 last_out;  // bit 0 is the last bit to leave the operand
};

// The value with X above it, rotated as one.
template <Size size>
constexpr Shifted rotate_left_through(u32 extend, u32 value, u32 count) {
    constexpr u32 BITS = bits_of(size);
    // For a byte with X set and value 0, the ring is 0x100. Rotating by 1 gives 0x201: the result
    // is 0x01, and the bit above it, the new X, is 0. A count of 0 leaves last_out equal to X.
    const u64 ring = u64{extend} << BITS | value;
    const u64 rotated = ring << count | ring >> (BITS + 1 - count);
    return {rotated, rotated >> BITS};
}

// The value must have no bits set above the operand size. With a count of 0, a left shift would
// otherwise report one of them as the carry.
template <Shift kind, Size size>
[[gnu::always_inline]] inline Shifted move_bits(u32 extend, u32 value, u32 count) {
    constexpr u32 BITS = bits_of(size);
    constexpr u32 RING_BITS = BITS + 1;
    if constexpr (kind == ASL || kind == LSL) {
        const u64 shifted = u64{value} << count;
        return {shifted, shifted >> BITS};
    } else if constexpr (kind == ASR || kind == LSR) {
        const s64 wide = kind == ASR ? s64{sign_extend<size>(value)} : s64{value};
        // Doubling first keeps the last bit lost in bit 0. Shifting 5 right by 1 gives 2, and 10
        // >> 1 is 5, whose bit 0 is the 1 that left. With a count of 0 that bit is always 0.
        return {static_cast<u64>(wide >> count), static_cast<u64>(wide * 2 >> count)};
    } else if constexpr (kind == ROL) {
        const u32 rotated = std::rotl<Unsigned<size>>(value, count);
        // The bit that left last has come round to bit 0. A zero count clears the carry, but a
        // byte rotated by 8 is unchanged and still takes its carry from bit 0.
        return {rotated, count ? rotated : 0};
    } else if constexpr (kind == ROR) {
        const u32 rotated = std::rotr<Unsigned<size>>(value, count);
        return {rotated, count ? rotated >> (BITS - 1) : 0};
    } else {
        // The ring has 9, 17 or 33 places, so the count wraps there and not at the operand size.
        // Going right by n is going left by the rest: a byte's ROXR by 1 is ROXL by 8.
        count %= RING_BITS;
        return rotate_left_through<size>(extend, value, kind == ROXL ? count : RING_BITS - count);
    }
}

template <class Cpu, Shift kind, Size size>
[[gnu::always_inline]] inline u32 shift(u32 value, u32 count) {
    Cpu68kState& cpu = Cpu::state;
    const Shifted shifted = move_bits<kind, size>(extend_bit<Cpu>(), value, count);
    const u32 result = set_logic_flags<Cpu, size>(shifted.value);
    cpu.ccr_c = shifted.last_out * CARRY_FLAG;
    // X survives ROL and ROR, and any shift by zero.
    if (kind != ROL && kind != ROR && count != 0) cpu.ccr_x = cpu.ccr_c;
    // Byte 0x40 shifted left by 1 becomes 0x80. Shifted back with its sign that is -64, not 64, so
    // V is set.
    if constexpr (kind == ASL) {
        // The sign has changed on the way if shifting back does not restore the value.
        const bool overflow = s64{sign_extend<size>(result)} >> count != sign_extend<size>(value);
        cpu.ccr_v = overflow ? SIGN_FLAG : 0;
    }
    return result;
}

// The count is in Dx (DREG) or in the opcode (IMM).
template <class Cpu, Shift kind, Size size, Mode count_mode>
void cpu68k_op_shift(u32 opcode) {
    // Only the low six bits of Dx count, so 65 shifts by 1.
    const u32 count = count_mode == DREG ? read_dx<Cpu, LONG>(opcode) % 64 : quick_data(opcode);
    modify<Cpu, size, DREG, shift<Cpu, kind, size>>(opcode, count);
    // Each place takes two clocks, even after the operand has been emptied: a count of 63 adds
    // 126.
    add_clocks<Cpu>(2 * count);
}

template <class Cpu, Shift kind, Mode mode>
void cpu68k_op_shift_memory(u32 opcode) {
    modify<Cpu, WORD, mode, shift<Cpu, kind, WORD>>(opcode, 1);
}

// The three patterns are the forms with the count in the opcode, with the count in Dx, and with a
// word operand in memory.
template <class Cpu, Shift kind>
void define_shift(std::string_view by_immediate, std::string_view by_register,
                  std::string_view in_memory) {
    define<Cpu, AllSizes>(by_immediate, []<Size size>() {
        return Form{cpu68k_op_shift<Cpu, kind, size, IMM>, by_size(size, 6, 8)};
    });
    define<Cpu, AllSizes>(by_register, []<Size size>() {
        return Form{cpu68k_op_shift<Cpu, kind, size, DREG>, by_size(size, 6, 8)};
    });
    define<Cpu, MemoryAlterable>(in_memory, []<Mode mode>() {
        return Form{cpu68k_op_shift_memory<Cpu, kind, mode>, modify_clocks(WORD, mode)};
    });
}

template <class Cpu>
void define_instructions() {
    define_shift<Cpu, ASR>("1110 kkk0 ss000 yyy", "1110 xxx0 ss100 yyy", "1110 0000 11 eeeeee");
    define_shift<Cpu, ASL>("1110 kkk1 ss000 yyy", "1110 xxx1 ss100 yyy", "1110 0001 11 eeeeee");
    define_shift<Cpu, LSR>("1110 kkk0 ss001 yyy", "1110 xxx0 ss101 yyy", "1110 0010 11 eeeeee");
    define_shift<Cpu, LSL>("1110 kkk1 ss001 yyy", "1110 xxx1 ss101 yyy", "1110 0011 11 eeeeee");
    define_shift<Cpu, ROXR>("1110 kkk0 ss010 yyy", "1110 xxx0 ss110 yyy", "1110 0100 11 eeeeee");
    define_shift<Cpu, ROXL>("1110 kkk1 ss010 yyy", "1110 xxx1 ss110 yyy", "1110 0101 11 eeeeee");
    define_shift<Cpu, ROR>("1110 kkk0 ss011 yyy", "1110 xxx0 ss111 yyy", "1110 0110 11 eeeeee");
    define_shift<Cpu, ROL>("1110 kkk1 ss011 yyy", "1110 xxx1 ss111 yyy", "1110 0111 11 eeeeee");
}

}  // namespace

void define_shift_instructions() {
    define_instructions<MainCpu>();
    define_instructions<SubCpu>();
}

}  // namespace cpu68k
