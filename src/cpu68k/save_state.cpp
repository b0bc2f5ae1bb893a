// The main 68000's block of a save state.
#include "common/state_stream.h"
#include "cpu68k/cpu68k.h"

namespace {

template <class Stream>
void transfer_register(Stream& stream, Cpu68kRegister index) {
    u32 value = cpu68k_get_reg(index);
    index == CPU68K_SR ? stream.u16(value) : stream.u32(value);
    if constexpr (Stream::LOADING) cpu68k_set_reg(value, index);
}

// SR comes before the two stack pointers, because it decides which of them A7 is.
template <class Stream>
void cpu68k_transfer(Stream& stream) {
    for (u32& reg : cpu_main.regs) stream.u32(reg);
    for (const Cpu68kRegister index : {CPU68K_PC, CPU68K_SR, CPU68K_USP, CPU68K_SSP}) {
        transfer_register(stream, index);
    }
    stream.u32(cpu_main.cycle_count);
    stream.u32(cpu_main.irq_level);
    stream.u32(cpu_main.halt_bits);
}

void cpu68k_sanitize() { cpu_main.irq_level &= CPU68K_IRQ_BITS; }

}  // namespace

void cpu68k_save_state(StateWriter& stream) { cpu68k_transfer(stream); }

void cpu68k_load_state(StateReader& stream) {
    // Loading SR must not take an interrupt that an earlier block has raised.
    cpu_main.irq_level = 0;
    cpu68k_transfer(stream);
    cpu68k_sanitize();
}
