// Exception processing, for both CPUs.
#include "cpu68k/exceptions.h"

#include <utility>

#include "cpu68k/memory.h"
#include "cpu68k/status.h"

namespace cpu68k {
namespace {

// The rest of the access word in an address error's frame.
constexpr u32 FAULT_NOT_INSTRUCTION = 0x08;
constexpr u32 FUNCTION_CODE_DATA = 0x01;

// In 68000 clocks, before the CPU's multiplier. A level 6 interrupt is vector 30 and takes 44; the
// first TRAP is vector 32 and takes 34.
constexpr int exception_clocks(u32 vector) {
    switch (vector) {
        case VECTOR_RESET:
        case VECTOR_CHK: return 40;
        case VECTOR_ADDRESS_ERROR: return 50;
        case VECTOR_ZERO_DIVIDE: return 38;
        case VECTOR_LINE_A:
        case VECTOR_LINE_F: return 4;
        default: return vector >= VECTOR_AUTOVECTORS && vector < VECTOR_TRAPS ? 44 : 34;
    }
}

constexpr u32 vector_address(u32 vector) { return vector * bytes_of(LONG); }

template <class Cpu>
u32 read_vector(u32 vector) {
    return cpu68k_read<Cpu, LONG>(vector_address(vector));
}

// Returns the SR that goes into the frame.
u32 enter_exception(Cpu68kState& cpu) {
    // Composed before the trace bit and the mode change, because the frame must hold the old ones.
    const u32 sr = compose_sr(cpu);
    cpu.trace_bit = 0;
    switch_mode(cpu, SUPERVISOR_MODE);
    return sr;
}

template <class Cpu>
void cpu68k_push_frame(u32 pc, u32 sr) {
    push<Cpu, LONG>(pc);
    push<Cpu, WORD>(sr);
}

// Fourteen bytes, the access word lowest. The PC is as far as fetching had got, not the start of
// the instruction.
void cpu68k_push_fault_frame(u32 sr, u32 address, u32 access_word) {
    cpu68k_push_frame<MainCpu>(cpu_main.pc, sr);
    push<MainCpu, WORD>(cpu_main.opcode);
    push<MainCpu, LONG>(address);
    push<MainCpu, WORD>(access_word);
}

template <class Cpu>
void jump_through(u32 vector) {
    Cpu::state.pc = read_vector<Cpu>(vector);
    add_clocks<Cpu>(exception_clocks(vector));
}

// `step` adds the base cost once the handler returns. Taking it off beforehand leaves the
// exception's own clocks: 34 * 7 = 238 units for a privilege violation on the main CPU.
template <class Cpu>
void waive_base_cost() {
    Cpu::state.cycle_count -= base_cost<Cpu>();
}

template <class Cpu>
void refuse_instruction(Vector vector) {
    // The PC is already past the opcode word. Going back by 2 is right only while no extension
    // word has been fetched.
    cpu68k_push_frame<Cpu>(Cpu::state.pc - 2, enter_exception(Cpu::state));
    jump_through<Cpu>(vector);
    waive_base_cost<Cpu>();
}

}  // namespace

template <class Cpu>
void cpu68k_take_exception(u32 vector) {
    cpu68k_push_frame<Cpu>(Cpu::state.pc, enter_exception(Cpu::state));
    jump_through<Cpu>(vector);
}

template <class Cpu>
void cpu68k_raise_illegal() {
    Cpu::state.fault_in_bit = FAULT_NOT_INSTRUCTION;
    refuse_instruction<Cpu>(VECTOR_ILLEGAL);
}

template <class Cpu>
void cpu68k_raise_privilege_violation() {
    Cpu::state.fault_in_bit = FAULT_NOT_INSTRUCTION;
    refuse_instruction<Cpu>(VECTOR_PRIVILEGE_VIOLATION);
}

template <class Cpu>
void cpu68k_raise_line_a() {
    refuse_instruction<Cpu>(VECTOR_LINE_A);
}

template <class Cpu>
void cpu68k_raise_line_f() {
    refuse_instruction<Cpu>(VECTOR_LINE_F);
}

template <class Cpu>
void cpu68k_take_interrupt(u32 level) {
    Cpu68kState& cpu = Cpu::state;
    // Ends a STOP or a sleep on a register. A bus halt stays, and the level is then left pending.
    cpu.halt_bits &= CPU68K_HALT_BUS;
    cpu.fault_in_bit = FAULT_NOT_INSTRUCTION;
    if (cpu.halt_bits) return;

    const u32 sr = enter_exception(cpu);
    // Only a level above the mask gets in, so the same level cannot nest. The frame still gets the
    // old mask, from `sr`.
    cpu.irq_mask = cpu68k_irq_bits(level);
    Cpu::acknowledge(level);

    u32 handler = read_vector<Cpu>(VECTOR_AUTOVECTORS + level);
    if (handler == 0) handler = read_vector<Cpu>(VECTOR_UNINITIALISED_INTERRUPT);
    cpu68k_push_frame<Cpu>(cpu.pc, sr);
    add_clocks<Cpu>(exception_clocks(VECTOR_AUTOVECTORS + level));
    cpu.pc = handler;
}

template <class Cpu>
void take_reset() {
    Cpu68kState& cpu = Cpu::state;
    // Reset pushes no frame, so the SR is dropped. The switch must come before A7 is loaded, so
    // that the vector lands in the supervisor's stack pointer.
    enter_exception(cpu);
    cpu.halt_bits = 0;
    cpu.irq_mask = CPU68K_IRQ_BITS;
    cpu.irq_level = 0;
    cpu.group0_busy = false;
    stack_pointer<Cpu>() = read_base<Cpu, LONG>(vector_address(VECTOR_RESET));
    cpu.pc = read_base<Cpu, LONG>(vector_address(VECTOR_RESET_PC));
    add_clocks<Cpu>(exception_clocks(VECTOR_RESET));
}

template <class Cpu>
void load_sr(u32 value) {
    Cpu68kState& cpu = Cpu::state;
    unpack_ccr(cpu, value);
    cpu.trace_bit = value & SR_TRACE;
    cpu.irq_mask = value & CPU68K_IRQ_BITS;
    switch_mode(cpu, value & SR_SUPERVISOR ? SUPERVISOR_MODE : USER_MODE);
    // Must come last: an interrupt taken here saves an SR composed from the fields set above, and
    // replaces the PC.
    sample_interrupts<Cpu>();
}

template void cpu68k_take_exception<MainCpu>(u32);
template void cpu68k_take_exception<SubCpu>(u32);
template void cpu68k_raise_illegal<MainCpu>();
template void cpu68k_raise_illegal<SubCpu>();
template void cpu68k_raise_privilege_violation<MainCpu>();
template void cpu68k_raise_privilege_violation<SubCpu>();
template void cpu68k_raise_line_a<MainCpu>();
template void cpu68k_raise_line_a<SubCpu>();
template void cpu68k_raise_line_f<MainCpu>();
template void cpu68k_raise_line_f<SubCpu>();
template void cpu68k_take_interrupt<MainCpu>(u32);
template void cpu68k_take_interrupt<SubCpu>(u32);
template void take_reset<MainCpu>();
template void take_reset<SubCpu>();
template void load_sr<MainCpu>(u32);
template void load_sr<SubCpu>(u32);

void cpu68k_raise_address_error(u32 address, Access access) {
    Cpu68kState& cpu = cpu_main;
    // A fault inside a delayed interrupt's extra instruction also ends the instruction around it.
    // The new count tells that one's `AbandonWatch` to skip its remaining writes.
    if (std::exchange(cpu68k_irq_delay_busy, false)) ++cpu.abandoned_instructions;

    // Worked out before `enter_exception` sets `supervisor` to 4. With `fault_in_bit` at 0, a read
    // gives 0x11 in user mode and 0x15 in supervisor mode.
    const u32 access_word = access | cpu.fault_in_bit | cpu.supervisor | FUNCTION_CODE_DATA;
    const u32 sr = enter_exception(cpu);
    if (cpu.group0_busy) {
        // A double fault: only a reset starts the processor again.
        cpu.halt_bits = CPU68K_HALT_BUS;
        // Allows for the base cost that `step` still adds, so the clock lands exactly on the
        // target.
        end_run<MainCpu>();
        return;
    }
    cpu.group0_busy = true;
    cpu68k_push_fault_frame(sr, address, access_word);
    jump_through<MainCpu>(VECTOR_ADDRESS_ERROR);
    waive_base_cost<MainCpu>();
}

}  // namespace cpu68k
