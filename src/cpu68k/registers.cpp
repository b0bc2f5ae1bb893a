// The registers as the rest of the machine sees them.
#include "cpu68k/cpu68k.h"
#include "cpu68k/exceptions.h"
#include "cpu68k/status.h"

using namespace cpu68k;

namespace {

// Gives code outside the processor core access to the registers of either 68000 by index. Most
// indexes resolve to a reference into the state, but SR is composed on reading and goes through
// load_sr on writing. The stack pointer of the current mode is in A7 and the other one in its
// slot, so USP and SSP depend on the supervisor flag at the time of the call.
u32& stack_pointer_of(Cpu68kState& cpu, u32 mode) {
    return cpu.supervisor == mode ? cpu.regs[CPU68K_A7] : cpu.stack_slots[mode];
}

// Any register but SR, which is not kept in one place.
u32& register_at(Cpu68kState& cpu, Cpu68kRegister index) {
    // Callers must deal with CPU68K_SR first, as the default case would use it as an index into
    // regs.
    switch (index) {
        case CPU68K_PC: return cpu.pc;
        case CPU68K_SP: return cpu.regs[CPU68K_A7];
        case CPU68K_USP: return stack_pointer_of(cpu, USER_MODE);
        case CPU68K_SSP: return stack_pointer_of(cpu, SUPERVISOR_MODE);
        case CPU68K_IR: return cpu.opcode;
        default: return cpu.regs[index];
    }
}

u32 get_register(Cpu68kState& cpu, Cpu68kRegister index) {
    return index == CPU68K_SR ? compose_sr(cpu) : register_at(cpu, index);
}

template <class Cpu>
void set_register(u32 value, Cpu68kRegister index) {
    if (index == CPU68K_SR) return load_sr<Cpu>(value);
    // An opcode is one word, so 0x14E71 is kept as 0x4E71.
    register_at(Cpu::state, index) = index == CPU68K_IR ? narrow<WORD>(value) : value;
}

}  // namespace

void cpu68k_set_sr(u32 value) { load_sr<MainCpu>(value); }

void cpu68k_sub_set_sr(u32 value) { load_sr<SubCpu>(value); }

u32 cpu68k_get_reg(Cpu68kRegister index) { return get_register(cpu_main, index); }

u32 cpu68k_sub_get_reg(Cpu68kRegister index) { return get_register(cpu_sub, index); }

void cpu68k_set_reg(u32 value, Cpu68kRegister index) { set_register<MainCpu>(value, index); }

void cpu68k_sub_set_reg(u32 value, Cpu68kRegister index) { set_register<SubCpu>(value, index); }
