// Testing and changing single bits.
#include "cpu68k/decoder.h"
#include "cpu68k/operand.h"

namespace cpu68k {
namespace {

// A bit is one of a whole data register, or of a byte anywhere else.
constexpr Size size_of(Mode mode) { return mode == DREG ? LONG : BYTE; }

// The bit's number is in Dx (DREG) or in an extension word (IMM).
template <class Cpu, Mode number, Mode mode>
[[gnu::always_inline]] inline u32 bit_mask(u32 opcode) {
    const u32 bit = Operand<Cpu, BYTE, number>{field_x(opcode)}.read();
    // The remainder confines the number to the operand: 20 picks bit 20 of a register (mask
    // 0x100000) but bit 4 of a byte (mask 0x10).
    return 1u << bit % bits_of(size_of(mode));
}

// Z tells whether the bit was clear before the change, so ccr_nz takes the bit from the old value;
// the other flags are not touched. With 0x05 and a mask of 0x04, Z is clear and 0x01 is returned.
template <class Cpu>
u32 change_bit(u32 value, u32 mask) {
    Cpu::state.ccr_nz = value & mask;
    return value ^ mask;
}

template <class Cpu>
u32 clear_bit(u32 value, u32 mask) {
    Cpu::state.ccr_nz = value & mask;
    return value & ~mask;
}

template <class Cpu>
u32 set_bit(u32 value, u32 mask) {
    Cpu::state.ccr_nz = value & mask;
    return value | mask;
}

template <class Cpu, Mode number, Mode mode>
void cpu68k_op_btst(u32 opcode) {
    // The mask is worked out first, in its own statement, because with IMM the number's extension
    // word comes before those of the effective address.
    const u32 mask = bit_mask<Cpu, number, mode>(opcode);
    Cpu::state.ccr_nz = Operand<Cpu, size_of(mode), mode>{field_y(opcode)}.read() & mask;
}

template <class Cpu, Mode number, Mode mode>
void cpu68k_op_bchg(u32 opcode) {
    // The mask is an argument, so its extension word is likewise consumed before modify reaches
    // the operand.
    modify<Cpu, size_of(mode), mode, change_bit<Cpu>>(opcode, bit_mask<Cpu, number, mode>(opcode));
}

template <class Cpu, Mode number, Mode mode>
void cpu68k_op_bclr(u32 opcode) {
    modify<Cpu, size_of(mode), mode, clear_bit<Cpu>>(opcode, bit_mask<Cpu, number, mode>(opcode));
}

template <class Cpu, Mode number, Mode mode>
void cpu68k_op_bset(u32 opcode) {
    modify<Cpu, size_of(mode), mode, set_bit<Cpu>>(opcode, bit_mask<Cpu, number, mode>(opcode));
}

// The top bit of a semaphore byte, which TAS sets to claim it.
constexpr u32 TAS_CLAIMED = 0x80;

template <class Cpu, Mode mode>
void cpu68k_op_tas(u32 opcode) {
    const Operand<Cpu, BYTE, mode> operand{field_y(opcode)};
    // The flags describe the byte as it was: a free semaphore of 0x00 gives Z set, and the value
    // to write is 0x80.
    const u32 value = set_logic_flags<Cpu, BYTE>(operand.read());
    // In memory the write depends on the CPU type; without it the flags are still set but the byte
    // stays as it was. A register is written on either CPU.
    if constexpr (mode == DREG || Cpu::TAS_WRITES_BACK) operand.write(value | TAS_CLAIMED);
}

// On a register, every bit is charged as one of the slower high word.
constexpr u32 bit_clocks(Mode number, Mode mode, u32 register_clocks, u32 memory_clocks) {
    // BCLR with an immediate number on a register takes 4 + 10 = 14 clocks; BTST with a register
    // number on (d16,An) takes 0 + 4 + 8 = 12.
    return ea_clocks(BYTE, number) +
           (mode == DREG ? register_clocks : memory_clocks + ea_clocks(BYTE, mode));
}

using DataModesButImmediate =
    Choices<DREG, IND, POSTINC, PREDEC, DISP, INDEX, ABSW, ABSL, PCDISP, PCINDEX>;

template <class Cpu>
void define_instructions() {
    // BTST writes nothing back, so it accepts operands that cannot be altered, while the three
    // that change a bit are held to DataAlterable.
    define<Cpu, DataModes>("0000 xxx 100 eeeeee", []<Mode mode>() {
        return Form{cpu68k_op_btst<Cpu, DREG, mode>, bit_clocks(DREG, mode, 6, 4)};
    });
    define<Cpu, DataAlterable>("0000 xxx 101 eeeeee", []<Mode mode>() {
        return Form{cpu68k_op_bchg<Cpu, DREG, mode>, bit_clocks(DREG, mode, 8, 8)};
    });
    define<Cpu, DataAlterable>("0000 xxx 110 eeeeee", []<Mode mode>() {
        return Form{cpu68k_op_bclr<Cpu, DREG, mode>, bit_clocks(DREG, mode, 10, 8)};
    });
    define<Cpu, DataAlterable>("0000 xxx 111 eeeeee", []<Mode mode>() {
        return Form{cpu68k_op_bset<Cpu, DREG, mode>, bit_clocks(DREG, mode, 8, 8)};
    });

    define<Cpu, DataModesButImmediate>("0000 1000 00 eeeeee", []<Mode mode>() {
        return Form{cpu68k_op_btst<Cpu, IMM, mode>, bit_clocks(IMM, mode, 6, 4)};
    });
    define<Cpu, DataAlterable>("0000 1000 01 eeeeee", []<Mode mode>() {
        return Form{cpu68k_op_bchg<Cpu, IMM, mode>, bit_clocks(IMM, mode, 8, 8)};
    });
    define<Cpu, DataAlterable>("0000 1000 10 eeeeee", []<Mode mode>() {
        return Form{cpu68k_op_bclr<Cpu, IMM, mode>, bit_clocks(IMM, mode, 10, 8)};
    });
    define<Cpu, DataAlterable>("0000 1000 11 eeeeee", []<Mode mode>() {
        return Form{cpu68k_op_bset<Cpu, IMM, mode>, bit_clocks(IMM, mode, 8, 8)};
    });

    define<Cpu, DataAlterable>("0100 1010 11 eeeeee", []<Mode mode>() {
        return Form{cpu68k_op_tas<Cpu, mode>, mode == DREG ? 4 : 14 + ea_clocks(BYTE, mode)};
    });
}

}  // namespace

void define_bit_instructions() {
    define_instructions<MainCpu>();
    define_instructions<SubCpu>();
}

}  // namespace cpu68k
