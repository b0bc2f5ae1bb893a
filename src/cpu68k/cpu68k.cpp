// The run loop.
#include "cpu68k/cpu68k.h"

#include <algorithm>
#include <utility>

#include "cpu68k/decoder.h"
#include "cpu68k/exceptions.h"
#include "cpu68k/memory.h"

using namespace cpu68k;

namespace {

void fill_dispatch_tables() {
    define_system_instructions();
    define_flow_instructions();
    define_move_instructions();
    define_address_instructions();
    define_multiple_move_instructions();
    define_arithmetic_instructions();
    define_multiplicative_instructions();
    define_decimal_instructions();
    define_logic_instructions();
    define_bit_instructions();
    define_shift_instructions();
}

template <class Cpu>
[[gnu::always_inline]] inline Progress execute_instruction(const u8* code, u32 pc,
                                                           u32 cycle_count) {
    const u32 opcode = Cpu::state.opcode = load_word(code + word_offset(pc));
    return Cpu::opcode_table[opcode](opcode, pc + 2, cycle_count);
}

// Aligned to a cache line, the loop's speed no longer hangs on where the linker happens to place
// it, which moved it by several percent from one build to the next.
template <class Cpu>
[[gnu::aligned(64)]] void run_slice(u32 target) {
    Cpu68kState& cpu = Cpu::state;
    sample_interrupts<Cpu>();
    if (cpu.halt_bits) {
        cpu.cycle_count = target;
        return;
    }
    cpu.cycle_target = target;
    cpu.executing = true;
    u32 pc = cpu.pc;
    u32 cycle_count = cpu.cycle_count;
    while (cycle_count < target) {
        // The bank hardly ever changes. Checking it afterwards lets the host fetch without waiting.
        const u8* const code = bank_at<Cpu>(pc).base;
        do {
            const Progress progress = execute_instruction<Cpu>(code, pc, cycle_count);
            pc = progress.pc;
            cycle_count = progress.cycle_count;
        } while (cycle_count < target && bank_at<Cpu>(pc).base == code);
    }
    cpu.cycle_count = cycle_count;
    cpu.executing = false;
}

// On a Mega CD an access can run the other CPU, which can in turn run this one. The inner run's
// instructions are whole ones of their own: what they abandon is none of the outer instruction's
// business.
template <class Cpu>
[[gnu::cold]] void run_inside_instruction(u32 target) {
    Cpu68kState& cpu = Cpu::state;
    const u32 outer_opcode = cpu.opcode;
    const u32 outer_target = cpu.cycle_target;
    const u32 outer_abandoned = cpu.abandoned_instructions;
    const bool outer_delay_busy = std::exchange(cpu68k_irq_delay_busy, false);
    run_slice<Cpu>(target);
    cpu.executing = true;
    cpu.opcode = outer_opcode;
    cpu.cycle_target = outer_target;
    cpu.abandoned_instructions = outer_abandoned;
    cpu68k_irq_delay_busy = outer_delay_busy;
    // Whatever halted the CPU has only ended the inner run.
    if (cpu.halt_bits) cpu.cycle_count = std::max(cpu.cycle_count, outer_target);
}

template <class Cpu>
void run_until(u32 target) {
    if (Cpu::state.cycle_count >= target) return;
    if (Cpu::state.executing) return run_inside_instruction<Cpu>(target);
    run_slice<Cpu>(target);
}

// MOVE.L and MOVEA.L. Their second bus cycle gives a new interrupt level time to be seen.
constexpr bool is_long_move(u32 opcode) { return opcode >> 12 == 0b0010; }

// Runs the next instruction inside the current one, after the current one's base cost. The current
// one then goes on as itself, and its step charges that cost once more: it is taken back here.
// Returns false if the extra instruction ended in an address error.
bool execute_extra_instruction() {
    const AbandonWatch<MainCpu> watch;
    const u32 opcode = cpu_main.opcode;
    const u32 cost = base_cost<MainCpu>();
    cpu68k_irq_delay_busy = true;
    const Progress extra = execute_instruction<MainCpu>(bank_at<MainCpu>(cpu_main.pc).base,
                                                        cpu_main.pc, cpu_main.cycle_count + cost);
    cpu68k_irq_delay_busy = false;
    cpu_main.pc = extra.pc;
    cpu_main.cycle_count = extra.cycle_count - cost;
    cpu_main.opcode = opcode;
    return !watch.abandoned();
}

}  // namespace

void cpu68k_init() {
    if (!cpu68k_opcode_table.front()) fill_dispatch_tables();
    cpu_main = {};
    cpu_sub = {};
}

void cpu68k_reset() {
    take_reset<MainCpu>();
    cpu68k_irq_delay_busy = false;
}

void cpu68k_sub_reset() { take_reset<SubCpu>(); }

void cpu68k_run_until(u32 target) { run_until<MainCpu>(target); }

void cpu68k_sub_run_until(u32 target) { run_until<SubCpu>(target); }

void cpu68k_set_irq(u32 level) { cpu_main.irq_level = cpu68k_irq_bits(level); }

void cpu68k_set_irq_delayed(u32 level) {
    if (!cpu_main.executing || cpu_main.halt_bits) return cpu68k_set_irq(level);

    if (!cpu68k_irq_delay_busy) {
        if (!is_long_move(cpu_main.opcode) && !execute_extra_instruction()) return;
        cpu68k_set_irq(level);
    }
    sample_interrupts<MainCpu>();
}
