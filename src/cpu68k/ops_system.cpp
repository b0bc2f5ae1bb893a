// System control: the instructions that work on the status register or raise exceptions.
#include <functional>

#include "cpu68k/decoder.h"
#include "cpu68k/operand.h"

namespace cpu68k {
namespace {

// If it does, the exception has been taken, before any extension word or operand is touched.
template <class Cpu>
[[nodiscard]] bool violates_privilege() {
    if (Cpu::state.supervisor) return false;
    cpu68k_raise_privilege_violation<Cpu>();
    return true;
}

template <class Cpu>
void cpu68k_op_illegal(u32) {
    cpu68k_raise_illegal<Cpu>();
}

template <class Cpu>
void cpu68k_op_line_a(u32) {
    cpu68k_raise_line_a<Cpu>();
}

template <class Cpu>
void cpu68k_op_line_f(u32) {
    cpu68k_raise_line_f<Cpu>();
}

// ANDI, ORI and EORI.
template <class Cpu, class Logic>
void cpu68k_op_logic_to_ccr(u32) {
    // The logic is done on the whole composed SR, but unpack_ccr is used in place of load_sr, so
    // this needs no privilege.
    unpack_ccr(Cpu::state, Logic{}(compose_sr(Cpu::state), fetch<Cpu>()));
}

template <class Cpu, class Logic>
void cpu68k_op_logic_to_sr(u32) {
    // This has to precede the fetch, so that a refused instruction has not consumed its immediate
    // word.
    if (violates_privilege<Cpu>()) return;
    load_sr<Cpu>(Logic{}(compose_sr(Cpu::state), fetch<Cpu>()));
}

template <class Cpu, Mode mode>
void cpu68k_op_move_to_ccr(u32 opcode) {
    // The operand is a full word although the destination is the CCR, so its address steps and
    // timing are those of a word.
    const Operand<Cpu, WORD, mode> source{field_y(opcode)};
    if (source.faults()) return;
    unpack_ccr(Cpu::state, source.read());
}

template <class Cpu, Mode mode>
void cpu68k_op_move_to_sr(u32 opcode) {
    if (violates_privilege<Cpu>()) return;
    const Operand<Cpu, WORD, mode> source{field_y(opcode)};
    if (source.faults()) return;
    load_sr<Cpu>(source.read());
}

// Reading SR is open to user mode, so there is no privilege check, unlike the move to SR.
template <class Cpu, Mode mode>
void cpu68k_op_move_from_sr(u32 opcode) {
    const Operand<Cpu, WORD, mode> destination{field_y(opcode)};
    if (destination.faults(ACCESS_WRITE)) return;
    destination.write(compose_sr(Cpu::state));
}

template <class Cpu>
void cpu68k_op_move_to_usp(u32 opcode) {
    if (violates_privilege<Cpu>()) return;
    // Past the check the processor is in supervisor mode, where A7 is the supervisor's stack
    // pointer. The user's is therefore in its slot.
    Cpu::state.stack_slots[USER_MODE] = address_register<Cpu>(field_y(opcode));
}

template <class Cpu>
void cpu68k_op_move_from_usp(u32 opcode) {
    if (violates_privilege<Cpu>()) return;
    address_register<Cpu>(field_y(opcode)) = Cpu::state.stack_slots[USER_MODE];
}

// No chip listens to the reset line. The time is too long for the cycle table.
template <class Cpu>
void cpu68k_op_reset(u32) {
    if (violates_privilege<Cpu>()) return;
    add_clocks<Cpu>(132);
}

void cpu68k_op_nop(u32) {}

// The run ends even if the new mask lets an interrupt in at once.
template <class Cpu>
void cpu68k_op_stop(u32) {
    if (violates_privilege<Cpu>()) return;
    // The stop bit is set before SR is loaded, because load_sr can take an interrupt. Set
    // afterwards, it would halt a processor that had already entered the handler.
    Cpu::state.halt_bits |= CPU68K_HALT_STOP;
    load_sr<Cpu>(fetch<Cpu>());
    end_run<Cpu>();
}

template <class Cpu>
void cpu68k_op_rte(u32) {
    if (violates_privilege<Cpu>()) return;
    // The stack holds SR with PC above it. Both must be popped before load_sr, which may return to
    // user mode and so change the stack that A7 refers to.
    const u32 sr = pop<Cpu, WORD>();
    Cpu::state.pc = pop<Cpu, LONG>();
    load_sr<Cpu>(sr);
    // These are cleared on every RTE that passes the privilege check, whichever exception it
    // returns from.
    Cpu::state.fault_in_bit = 0;
    Cpu::state.group0_busy = false;
}

template <class Cpu>
void cpu68k_op_trap(u32 opcode) {
    // The low four bits of the opcode choose among sixteen vectors: 0x4E4F takes VECTOR_TRAPS +
    // 15.
    cpu68k_take_exception<Cpu>(VECTOR_TRAPS + opcode % 16);
}

template <class Cpu>
void cpu68k_op_trapv(u32) {
    // Without overflow this does nothing beyond the 4 clocks of its table entry.
    if (holds<Cpu, VS>()) cpu68k_take_exception<Cpu>(VECTOR_TRAPV);
}

template <class Cpu, Mode mode>
void cpu68k_op_chk(u32 opcode) {
    Cpu68kState& cpu = Cpu::state;
    const s32 value = sign_extend<WORD>(read_dx<Cpu, WORD>(opcode));
    const Operand<Cpu, WORD, mode> source{field_y(opcode)};
    if (source.faults()) return;
    // The bound is signed, so a negative one makes the instruction trap for every value of Dx.
    const s32 bound = sign_extend<WORD>(source.read());

    cpu.ccr_nz = narrow<WORD>(value);
    cpu.ccr_v = 0;
    cpu.ccr_c = 0;
    // Both ends are allowed. With a bound of 10, the value 10 passes, 11 traps with N clear, and
    // 0xFFFF, which is -1, traps with N set.
    if (value >= 0 && value <= bound) return;
    // N has to be settled before the exception is taken, so that the SR saved for the handler
    // includes it.
    cpu.ccr_n = value < 0 ? SIGN_FLAG : 0;
    cpu68k_take_exception<Cpu>(VECTOR_CHK);
}

template <class Cpu>
void define_instructions() {
    // This pattern fits every opcode, and the other definitions are narrower patterns within it.
    // It charges no clocks here, unlike the explicit illegal opcode below.
    define<Cpu, cpu68k_op_illegal<Cpu>, 0>("kkkk kkkk kkkk kkkk");
    define<Cpu, cpu68k_op_illegal<Cpu>, 4>("0100 1010 1111 1100");
    define<Cpu, cpu68k_op_line_a<Cpu>, 4>("1010 kkkk kkkk kkkk");
    define<Cpu, cpu68k_op_line_f<Cpu>, 4>("1111 kkkk kkkk kkkk");

    // These patterns have 111100, the immediate mode, where ORI, ANDI and EORI have a destination.
    // The size bits then choose: 00 is the CCR and 01 is SR.
    define<Cpu, cpu68k_op_logic_to_ccr<Cpu, std::bit_or<>>, 20>("0000 0000 0011 1100");
    define<Cpu, cpu68k_op_logic_to_ccr<Cpu, std::bit_and<>>, 20>("0000 0010 0011 1100");
    define<Cpu, cpu68k_op_logic_to_ccr<Cpu, std::bit_xor<>>, 20>("0000 1010 0011 1100");
    define<Cpu, cpu68k_op_logic_to_sr<Cpu, std::bit_or<>>, 20>("0000 0000 0111 1100");
    define<Cpu, cpu68k_op_logic_to_sr<Cpu, std::bit_and<>>, 20>("0000 0010 0111 1100");
    define<Cpu, cpu68k_op_logic_to_sr<Cpu, std::bit_xor<>>, 20>("0000 1010 0111 1100");

    define<Cpu, DataModes>("0100 0100 11 eeeeee", []<Mode mode>() {
        return Form{cpu68k_op_move_to_ccr<Cpu, mode>, 12 + ea_clocks(WORD, mode)};
    });
    define<Cpu, DataModes>("0100 0110 11 eeeeee", []<Mode mode>() {
        return Form{cpu68k_op_move_to_sr<Cpu, mode>, 12 + ea_clocks(WORD, mode)};
    });
    define<Cpu, DataAlterable>("0100 0000 11 eeeeee", []<Mode mode>() {
        // A register destination has a flat time of 6 clocks. Memory costs 8 and its address time.
        return Form{cpu68k_op_move_from_sr<Cpu, mode>,
                    mode == DREG ? 6 : 8 + ea_clocks(WORD, mode)};
    });
    define<Cpu, cpu68k_op_move_to_usp<Cpu>, 4>("0100 1110 0110 0yyy");
    define<Cpu, cpu68k_op_move_from_usp<Cpu>, 4>("0100 1110 0110 1yyy");

    // The table entry is 0 because the handler adds its whole time itself.
    define<Cpu, cpu68k_op_reset<Cpu>, 0>("0100 1110 0111 0000");
    define<Cpu, cpu68k_op_nop, 4>("0100 1110 0111 0001");
    define<Cpu, cpu68k_op_stop<Cpu>, 4>("0100 1110 0111 0010");
    define<Cpu, cpu68k_op_rte<Cpu>, 20>("0100 1110 0111 0011");
    define<Cpu, cpu68k_op_trap<Cpu>, 4>("0100 1110 0100 vvvv");
    define<Cpu, cpu68k_op_trapv<Cpu>, 4>("0100 1110 0111 0110");
    define<Cpu, DataModes>("0100 xxx 110 eeeeee", []<Mode mode>() {
        return Form{cpu68k_op_chk<Cpu, mode>, 10 + ea_clocks(WORD, mode)};
    });
}

}  // namespace

void define_system_instructions() {
    define_instructions<MainCpu>();
    define_instructions<SubCpu>();
}

}  // namespace cpu68k
