// Addresses as values: LEA, PEA, LINK and UNLK.
#include "cpu68k/decoder.h"
#include "cpu68k/operand.h"

namespace cpu68k {
namespace {

template <class Cpu, Mode mode>
void cpu68k_op_lea(u32 opcode) {
    address_register<Cpu>(field_x(opcode)) = effective_address<Cpu, mode>(field_y(opcode));
}

template <class Cpu, Mode mode>
void cpu68k_op_pea(u32 opcode) {
    push<Cpu, LONG>(effective_address<Cpu, mode>(field_y(opcode)));
}

// With A7 at 0x1000 and a displacement of -8, the old frame pointer is stored at 0xFFC, the frame
// pointer becomes 0xFFC and A7 ends at 0xFF4.
template <class Cpu>
void cpu68k_op_link(u32 opcode) {
    u32& frame_pointer = address_register<Cpu>(field_y(opcode));
    push<Cpu, LONG>(frame_pointer);
    frame_pointer = stack_pointer<Cpu>();
    stack_pointer<Cpu>() += fetch_displacement<Cpu>();
}

// The value pushed is the stack pointer after its decrement.
template <class Cpu>
void cpu68k_op_link_a7(u32 opcode) {
    const Operand<Cpu, LONG, PREDEC> top{field_y(opcode)};
    if (top.faults(ACCESS_WRITE)) return;
    const AbandonWatch<Cpu> watch;
    top.write(stack_pointer<Cpu>());
    // If the write was abandoned, the displacement is not fetched and A7 gets no further change
    // here.
    if (!watch.abandoned()) stack_pointer<Cpu>() += fetch_displacement<Cpu>();
}

template <class Cpu>
void cpu68k_op_unlk(u32 opcode) {
    u32& frame_pointer = address_register<Cpu>(field_y(opcode));
    // A7 takes the frame pointer first, since the old value to restore lies where it points.
    stack_pointer<Cpu>() = frame_pointer;
    frame_pointer = pop<Cpu, LONG>();
}

template <class Cpu>
void cpu68k_op_unlk_a7(u32 opcode) {
    // The long word read replaces A7 itself, so no increment would outlast it and a plain IND read
    // serves instead of a pop.
    const Operand<Cpu, LONG, IND> top{field_y(opcode)};
    if (top.faults()) return;
    stack_pointer<Cpu>() = top.read();
}

constexpr u32 lea_clocks(Mode mode) {
    // The indexed modes cost 12 here, not the 10 of ea_clocks; the other control modes share its
    // word figures, such as 8 for (d16,An).
    return mode == INDEX || mode == PCINDEX ? 12 : ea_clocks(WORD, mode);
}

template <class Cpu>
void define_instructions() {
    define<Cpu, ControlModes>("0100 xxx 111 eeeeee", []<Mode mode>() {
        return Form{cpu68k_op_lea<Cpu, mode>, lea_clocks(mode)};
    });
    define<Cpu, ControlModes>("0100 1000 01 eeeeee", []<Mode mode>() {
        return Form{cpu68k_op_pea<Cpu, mode>, 8 + lea_clocks(mode)};
    });
    define<Cpu, cpu68k_op_link<Cpu>, 16>("0100 1110 0101 0yyy");
    // A7 also matches the yyy pattern above; as with UNLK below, the narrower pattern is defined
    // second.
    define<Cpu, cpu68k_op_link_a7<Cpu>, 16>("0100 1110 0101 0111");
    define<Cpu, cpu68k_op_unlk<Cpu>, 12>("0100 1110 0101 1yyy");
    define<Cpu, cpu68k_op_unlk_a7<Cpu>, 12>("0100 1110 0101 1111");
}

}  // namespace

void define_address_instructions() {
    define_instructions<MainCpu>();
    define_instructions<SubCpu>();
}

}  // namespace cpu68k
