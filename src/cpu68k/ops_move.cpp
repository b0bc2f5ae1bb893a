// Moving one value: MOVE, MOVEA, MOVEQ and EXG.
#include <utility>

#include "cpu68k/decoder.h"
#include "cpu68k/operand.h"

namespace cpu68k {
namespace {

// Implements MOVE, MOVEA, MOVEQ and EXG. A MOVE reads its source completely, sets the flags from
// it, and only then works out and checks the destination. That order matters when both operands
// use the same address register or have extension words. MOVEA and EXG leave the flags alone.
template <class Cpu, Size size, Mode from, Mode to>
void cpu68k_op_move(u32 opcode) {
    const Operand<Cpu, size, from> source{field_y(opcode)};
    if (source.faults()) return;
    // The flags are set before the destination is checked, so a write that faults still leaves the
    // flags of the moved value.
    const u32 value = set_logic_flags<Cpu, size>(source.read());

    if constexpr (size == LONG && to == PREDEC) {
        // Going down through memory, the low word comes first.
        const u32 address = effective_address<Cpu, PREDEC>(field_x(opcode));
        // The first write goes to address + 2, so that is the address to check. With An at 0x1004,
        // the low word goes to 0x1002 and then the high word to 0x1000.
        if (address_faults<Cpu>(address + 2, ACCESS_WRITE)) return;
        cpu68k_write<Cpu, LONG, LOW_WORD_FIRST>(address, value);
    } else {
        const Operand<Cpu, size, to> destination{field_x(opcode)};
        if (destination.faults(ACCESS_WRITE)) return;
        destination.write(value);
    }
}

template <class Cpu, Size size, Mode mode>
void cpu68k_op_movea(u32 opcode) {
    const Operand<Cpu, size, mode> source{field_y(opcode)};
    if (source.faults()) return;
    // A word fills the whole address register: 0x8000 is loaded as 0xFFFF8000.
    address_register<Cpu>(field_x(opcode)) = sign_extend<size>(source.read());
}

template <class Cpu>
void cpu68k_op_moveq(u32 opcode) {
    // The data is the low byte of the opcode itself, so 0x7080 puts 0xFFFFFF80 in D0.
    data_register<Cpu>(field_x(opcode)) = set_logic_flags<Cpu, LONG>(sign_extend<BYTE>(opcode));
}

template <class Cpu, Cpu68kRegister x_base, Cpu68kRegister y_base>
void cpu68k_op_exg(u32 opcode) {
    // The two bases choose the banks, so one function serves the data, address and mixed
    // exchanges. In the mixed form x is the data register and y the address register.
    std::swap(Cpu::state.regs[x_base + field_x(opcode)], Cpu::state.regs[y_base + field_y(opcode)]);
}

// A destination's decrement overlaps the reading of the source.
constexpr u32 move_clocks(Size size, Mode from, Mode to) {
    return 4 + ea_clocks(size, from) + ea_clocks(size, to == PREDEC ? IND : to);
}

template <class Cpu>
void define_instructions() {
    const auto move = []<Size size, Mode from, Mode to>() {
        return Form{cpu68k_op_move<Cpu, size, from, to>, move_clocks(size, from, to)};
    };
    // A byte cannot come from an address register, so this size takes DataModes where the word and
    // long forms take AllModes.
    define<Cpu, Choices<BYTE>, DataModes, DataAlterable>("0001 dddddd eeeeee", move);
    define<Cpu, Choices<WORD>, AllModes, DataAlterable>("0011 dddddd eeeeee", move);
    define<Cpu, Choices<LONG>, AllModes, DataAlterable>("0010 dddddd eeeeee", move);

    const auto movea = []<Size size, Mode mode>() {
        return Form{cpu68k_op_movea<Cpu, size, mode>, move_clocks(size, mode, AREG)};
    };
    define<Cpu, Choices<WORD>, AllModes>("0011 xxx 001 eeeeee", movea);
    define<Cpu, Choices<LONG>, AllModes>("0010 xxx 001 eeeeee", movea);

    define<Cpu, cpu68k_op_moveq<Cpu>, 4>("0111 xxx 0 kkkkkkkk");
    define<Cpu, cpu68k_op_exg<Cpu, CPU68K_D0, CPU68K_D0>, 6>("1100 xxx 1 01000 yyy");
    define<Cpu, cpu68k_op_exg<Cpu, CPU68K_A0, CPU68K_A0>, 6>("1100 xxx 1 01001 yyy");
    define<Cpu, cpu68k_op_exg<Cpu, CPU68K_D0, CPU68K_A0>, 6>("1100 xxx 1 10001 yyy");
}

}  // namespace

void define_move_instructions() {
    define_instructions<MainCpu>();
    define_instructions<SubCpu>();
}

}  // namespace cpu68k
