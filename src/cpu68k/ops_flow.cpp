// Program flow: branches, loops, jumps and returns, with Scc for its conditions.
#include <utility>

#include "cpu68k/decoder.h"
#include "cpu68k/operand.h"

namespace cpu68k {
namespace {

// A displacement counts from the word after the opcode.
template <class Cpu, Size size>
[[gnu::always_inline]] inline u32 branch_target(u32 opcode) {
    // Here pc is already past the opcode, whose low byte is the displacement: 0x60FE adds -2 and
    // branches to itself.
    if constexpr (size == BYTE) return Cpu::state.pc + sign_extend<BYTE>(opcode);
    // PCDISP takes its displacement from the extension word and has no use for a register number,
    // hence the 0.
    return effective_address<Cpu, PCDISP>(0);
}

template <class Cpu>
[[gnu::always_inline]] inline void call(u32 target) {
    // The target arrives worked out, so pc is already past any extension words and its old value
    // is the return address.
    push<Cpu, LONG>(std::exchange(Cpu::state.pc, target));
}

// The base cost is that of a branch taken. With the condition T this is BRA.
template <class Cpu, Condition condition, Size size>
void cpu68k_op_bcc(u32 opcode) {
    if (holds<Cpu, condition>()) {
        Cpu::state.pc = branch_target<Cpu, size>(opcode);
    } else if constexpr (size == BYTE) {
        // A branch not taken costs 10 - 2 = 8 clocks in the byte form and 10 + 2 = 12 in the word
        // form, whose unread displacement must also be skipped.
        add_clocks<Cpu>(-2);
    } else {
        Cpu::state.pc += 2;
        add_clocks<Cpu>(2);
    }
}

template <class Cpu, Size size>
void cpu68k_op_bsr(u32 opcode) {
    call<Cpu>(branch_target<Cpu, size>(opcode));
}

// The base cost is that of a condition that holds.
template <class Cpu, Condition condition>
void cpu68k_op_dbcc(u32 opcode) {
    // A condition that holds ends the loop with the counter untouched, and pc has to step over the
    // displacement.
    if (holds<Cpu, condition>()) {
        Cpu::state.pc += 2;
        return;
    }
    const Operand<Cpu, WORD, DREG> counter{field_y(opcode)};
    // The count is tested as it was before the decrement, so 0 wraps to 0xFFFF and ends the loop;
    // a counter of 3 runs the body four times.
    const u32 count = counter.read();
    counter.write(narrow<WORD>(count - 1));
    if (count == 0) {
        Cpu::state.pc += 2;
        // That makes 14 clocks when the count runs out, against 10 when the loop branches back.
        add_clocks<Cpu>(2);
    } else {
        Cpu::state.pc = branch_target<Cpu, WORD>(opcode);
        add_clocks<Cpu>(-2);
        // A loop that counts is not idle, whatever it polls.
        Cpu::state.poll.mask = 0;
    }
}

template <class Cpu, Condition condition, Mode mode>
void cpu68k_op_scc(u32 opcode) {
    const bool set = holds<Cpu, condition>();
    // Setting a register costs 2 clocks more than clearing it; for T this is already in the base
    // cost of 6.
    if constexpr (mode == DREG && condition != T) add_clocks<Cpu>(set ? 2 : 0);
    Operand<Cpu, BYTE, mode>{field_y(opcode)}.write(set ? 0xFF : 0x00);
}

template <class Cpu, Mode mode>
void cpu68k_op_jmp(u32 opcode) {
    Cpu::state.pc = effective_address<Cpu, mode>(field_y(opcode));
}

template <class Cpu, Mode mode>
void cpu68k_op_jsr(u32 opcode) {
    call<Cpu>(effective_address<Cpu, mode>(field_y(opcode)));
}

template <class Cpu>
void cpu68k_op_rts(u32) {
    Cpu::state.pc = pop<Cpu, LONG>();
}

template <class Cpu>
void cpu68k_op_rtr(u32) {
    // The flags lie below the return address on the stack, so they must be popped first.
    unpack_ccr(Cpu::state, pop<Cpu, WORD>());
    Cpu::state.pc = pop<Cpu, LONG>();
}

constexpr u32 jmp_clocks(Mode mode) {
    switch (mode) {
        case IND: return 8;
        case ABSL: return 12;
        case INDEX:
        case PCINDEX: return 14;
        default: return 10;
    }
}

using Conditions = Choices<T, F, HI, LS, CC, CS, NE, EQ, VC, VS, PL, MI, GE, LT, GT, LE>;
using BranchConditions = Choices<T, HI, LS, CC, CS, NE, EQ, VC, VS, PL, MI, GE, LT, GT, LE>;

template <class Cpu>
void define_instructions() {
    // F is left out, as its code 0001 belongs to BSR.
    define<Cpu, BranchConditions>("0110 cccc kkkkkkkk", []<Condition condition>() {
        return Form{cpu68k_op_bcc<Cpu, condition, BYTE>, 10};
    });
    // A displacement byte of 0 marks the word form. The pattern above matches it too, and the
    // narrower one follows, as with BSR.
    define<Cpu, BranchConditions>("0110 cccc 00000000", []<Condition condition>() {
        return Form{cpu68k_op_bcc<Cpu, condition, WORD>, 10};
    });
    define<Cpu, cpu68k_op_bsr<Cpu, BYTE>, 18>("0110 0001 kkkkkkkk");
    define<Cpu, cpu68k_op_bsr<Cpu, WORD>, 18>("0110 0001 00000000");

    // Mode 001, an address register, is no destination for Scc, and DBcc uses that encoding.
    define<Cpu, Conditions>("0101 cccc 11 001 yyy", []<Condition condition>() {
        return Form{cpu68k_op_dbcc<Cpu, condition>, 12};
    });
    define<Cpu, Conditions, DataAlterable>(
        "0101 cccc 11 eeeeee", []<Condition condition, Mode mode>() {
            const u32 clocks = mode == DREG && condition == T ? 6 : modify_clocks(BYTE, mode);
            return Form{cpu68k_op_scc<Cpu, condition, mode>, clocks};
        });

    define<Cpu, ControlModes>("0100 1110 11 eeeeee", []<Mode mode>() {
        return Form{cpu68k_op_jmp<Cpu, mode>, jmp_clocks(mode)};
    });
    define<Cpu, ControlModes>("0100 1110 10 eeeeee", []<Mode mode>() {
        return Form{cpu68k_op_jsr<Cpu, mode>, 8 + jmp_clocks(mode)};
    });
    define<Cpu, cpu68k_op_rts<Cpu>, 16>("0100 1110 0111 0101");
    define<Cpu, cpu68k_op_rtr<Cpu>, 20>("0100 1110 0111 0111");
}

}  // namespace

void define_flow_instructions() {
    define_instructions<MainCpu>();
    define_instructions<SubCpu>();
}

}  // namespace cpu68k
