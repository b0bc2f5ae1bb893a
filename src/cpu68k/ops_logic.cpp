// Logical operations.
#include <bit>

#include "cpu68k/decoder.h"
#include "cpu68k/operand.h"

namespace cpu68k {
namespace {

// Defines AND, OR, EOR, NOT, TST and SWAP for both 68000s. The three helpers compute a result and
// pass it through set_logic_flags, so value and condition codes come from one place. The handlers
// hand a helper to modify or modify_dx as a template argument, and these deal with the operand.
// define_instructions then pairs an opcode pattern with a handler and its clocks, once per
// processor, because a handler reaches its registers through Cpu::state.
template <class Cpu, Size size>
[[gnu::always_inline]] inline u32 logic_and(u32 destination, u32 source) {
    return set_logic_flags<Cpu, size>(destination & source);
}

template <class Cpu, Size size>
[[gnu::always_inline]] inline u32 logic_or(u32 destination, u32 source) {
    return set_logic_flags<Cpu, size>(destination | source);
}

template <class Cpu, Size size>
[[gnu::always_inline]] inline u32 logic_eor(u32 destination, u32 source) {
    return set_logic_flags<Cpu, size>(destination ^ source);
}

template <class Cpu, Size size, Mode mode>
void cpu68k_op_and(u32 opcode) {
    modify_dx<Cpu, size, mode, logic_and<Cpu, size>>(opcode);
}

template <class Cpu, Size size, Mode mode>
void cpu68k_op_and_to_memory(u32 opcode) {
    // Here Dx is the source and the addressed operand is the destination, the reverse of
    // cpu68k_op_and.
    modify<Cpu, size, mode, logic_and<Cpu, size>>(opcode, read_dx<Cpu, size>(opcode));
}

template <class Cpu, Size size, Mode mode>
void cpu68k_op_andi(u32 opcode) {
    // The immediate is an argument, so it is fetched before modify starts. It must be, because it
    // lies ahead of any address extension words in the instruction stream.
    modify<Cpu, size, mode, logic_and<Cpu, size>>(opcode, fetch<Cpu, size>());
}

template <class Cpu, Size size, Mode mode>
void cpu68k_op_or(u32 opcode) {
    modify_dx<Cpu, size, mode, logic_or<Cpu, size>>(opcode);
}

template <class Cpu, Size size, Mode mode>
void cpu68k_op_or_to_memory(u32 opcode) {
    modify<Cpu, size, mode, logic_or<Cpu, size>>(opcode, read_dx<Cpu, size>(opcode));
}

template <class Cpu, Size size, Mode mode>
void cpu68k_op_ori(u32 opcode) {
    modify<Cpu, size, mode, logic_or<Cpu, size>>(opcode, fetch<Cpu, size>());
}

template <class Cpu, Size size, Mode mode>
void cpu68k_op_eor(u32 opcode) {
    // EOR has no form that writes to Dx from an operand. Dx is always the source, and the
    // destination may itself be a data register.
    modify<Cpu, size, mode, logic_eor<Cpu, size>>(opcode, read_dx<Cpu, size>(opcode));
}

template <class Cpu, Size size, Mode mode>
void cpu68k_op_eori(u32 opcode) {
    modify<Cpu, size, mode, logic_eor<Cpu, size>>(opcode, fetch<Cpu, size>());
}

template <class Cpu, Size size, Mode mode>
void cpu68k_op_not(u32 opcode) {
    // NOT is an exclusive-or with all ones, so it shares the flag handling of EOR. A byte of 0x0F
    // becomes 0xF0.
    modify<Cpu, size, mode, logic_eor<Cpu, size>>(opcode, ~0u);
}

template <class Cpu, Size size, Mode mode>
void cpu68k_op_tst(u32 opcode) {
    const Operand<Cpu, size, mode> source{field_y(opcode)};
    // A faulting operand must leave the flags alone, so this check comes before the read.
    if (source.faults()) return;
    set_logic_flags<Cpu, size>(source.read());
}

template <class Cpu>
void cpu68k_op_swap(u32 opcode) {
    // This is a reference, so the assignment below changes the register itself. 0x12345678 becomes
    // 0x56781234, and the flags describe all 32 bits.
    u32& reg = data_register<Cpu>(field_y(opcode));
    reg = set_logic_flags<Cpu, LONG>(std::rotl(reg, 16));
}

// A long ANDI to a data register takes 14 clocks, an exception to the timing that it otherwise
// shares with ORI and EORI.
constexpr u32 andi_clocks(Size size, Mode mode) {
    return size == LONG && mode == DREG ? 14 : modify_immediate_clocks(size, mode);
}

template <class Cpu>
void define_instructions() {
    define<Cpu, AllSizes, DataModes>("1100 xxx 0ss eeeeee", []<Size size, Mode mode>() {
        return Form{cpu68k_op_and<Cpu, size, mode>, modify_dx_clocks(size, mode)};
    });
    // Register destinations are left out because their patterns mean other instructions. EXG, for
    // one, has 01000, 01001 and 10001 in the size and mode bits.
    define<Cpu, AllSizes, MemoryAlterable>("1100 xxx 1ss eeeeee", []<Size size, Mode mode>() {
        return Form{cpu68k_op_and_to_memory<Cpu, size, mode>, modify_clocks(size, mode)};
    });
    define<Cpu, AllSizes, DataAlterable>("0000 0010 ss eeeeee", []<Size size, Mode mode>() {
        return Form{cpu68k_op_andi<Cpu, size, mode>, andi_clocks(size, mode)};
    });

    define<Cpu, AllSizes, DataModes>("1000 xxx 0ss eeeeee", []<Size size, Mode mode>() {
        return Form{cpu68k_op_or<Cpu, size, mode>, modify_dx_clocks(size, mode)};
    });
    define<Cpu, AllSizes, MemoryAlterable>("1000 xxx 1ss eeeeee", []<Size size, Mode mode>() {
        return Form{cpu68k_op_or_to_memory<Cpu, size, mode>, modify_clocks(size, mode)};
    });
    define<Cpu, AllSizes, DataAlterable>("0000 0000 ss eeeeee", []<Size size, Mode mode>() {
        return Form{cpu68k_op_ori<Cpu, size, mode>, modify_immediate_clocks(size, mode)};
    });

    define<Cpu, AllSizes, DataAlterable>("1011 xxx 1ss eeeeee", []<Size size, Mode mode>() {
        return Form{cpu68k_op_eor<Cpu, size, mode>, modify_clocks(size, mode)};
    });
    define<Cpu, AllSizes, DataAlterable>("0000 1010 ss eeeeee", []<Size size, Mode mode>() {
        return Form{cpu68k_op_eori<Cpu, size, mode>, modify_immediate_clocks(size, mode)};
    });

    define<Cpu, AllSizes, DataAlterable>("0100 0110 ss eeeeee", []<Size size, Mode mode>() {
        return Form{cpu68k_op_not<Cpu, size, mode>, modify_clocks(size, mode, 6)};
    });
    // TST writes nothing back, so it costs the base 4 clocks and the operand's address time only.
    define<Cpu, AllSizes, DataAlterable>("0100 1010 ss eeeeee", []<Size size, Mode mode>() {
        return Form{cpu68k_op_tst<Cpu, size, mode>, 4 + ea_clocks(size, mode)};
    });
    define<Cpu, cpu68k_op_swap<Cpu>, 4>("0100 1000 0100 0yyy");
}

}  // namespace

void define_logic_instructions() {
    define_instructions<MainCpu>();
    define_instructions<SubCpu>();
}

}  // namespace cpu68k
