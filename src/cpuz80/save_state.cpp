// The Z80's block of a save state.
#include "common/state_stream.h"
#include "cpuz80/cpuz80.h"

namespace {

// Any value of any field is safe to run from, so there is nothing to sanitize.
template <class Stream>
void cpuz80_transfer(Stream& stream) {
    Z80State& cpu = cpu_z80;
    for (u16* pair : {&cpu.pc, &cpu.sp, &cpu.af, &cpu.bc, &cpu.de, &cpu.hl, &cpu.ix, &cpu.iy,
                      &cpu.wz, &cpu.af_alt, &cpu.bc_alt, &cpu.de_alt, &cpu.hl_alt}) {
        stream.u32(*pair);
    }
    stream.u8(cpu.r);
    stream.u8(cpu.r_bit7);
    stream.u8(cpu.iff1);
    stream.u8(cpu.iff2);
    stream.u8(cpu.halted);
    stream.u8(cpu.im);
    stream.u8(cpu.i);
    stream.u8(cpu.nmi_level);
    stream.reserved(1);
    stream.u8(cpu.irq_level);
    stream.u8(cpu.ei_shadow);
    stream.reserved(1);
    stream.u32(cpu.cycles);
    stream.reserved(4);
    stream.reserved(4);  // the slot of the acknowledge callback
}

}  // namespace

void cpuz80_save_state(StateWriter& stream) { cpuz80_transfer(stream); }

void cpuz80_load_state(StateReader& stream) {
    cpuz80_transfer(stream);
    cpu_z80.irq_ack = bus_ack_z80_irq;
}
