// The Z80 between instructions: power-on, reset and interrupts.
#include "cpuz80/cpuz80.h"

#include <utility>

#include "cpuz80/memory.h"
#include "cpuz80/opcodes.h"
#include "cpuz80/timing.h"

using namespace z80;

namespace {

constexpr u16 CPUZ80_IM1_VECTOR = 0x0038;
constexpr u16 CPUZ80_NMI_VECTOR = 0x0066;

constexpr u8 OPCODE_JP = 0xC3;
constexpr u8 OPCODE_CALL = 0xCD;
constexpr u8 OPCODE_RST_38 = 0xFF;
constexpr u8 RST_ADDRESS_BITS = 0x38;

// An interrupt costs what the instruction it stands for does, and two wait states.
constexpr u32 ACKNOWLEDGE_CYCLES = t_states(2);
constexpr u32 NMI_CYCLES = t_states(11);

constexpr u8 UNDRIVEN_BUS = 0xFF;

// What the pages show until a board maps its own.
std::array<u8, CPUZ80_PAGE_SIZE> empty_page, discard_page;

void leave_halt() {
    if (std::exchange(cpu_z80.halted, 0)) ++cpu_z80.pc;
}

// These three enter the handler and return the cost of doing so. In mode 0 the device supplies an
// instruction: an RST, or a JP or CALL above its address.
u32 enter_mode_0() {
    const auto instruction = static_cast<u32>(cpu_z80.irq_ack(0));
    const auto address = static_cast<u16>(instruction);
    switch (low_byte(instruction >> 16)) {
        case OPCODE_JP: jump(address); return cpuz80_cycles_main(OPCODE_JP);
        case OPCODE_CALL: call(address); return cpuz80_cycles_main(OPCODE_CALL);
        default: call(instruction & RST_ADDRESS_BITS); return cpuz80_cycles_main(OPCODE_RST_38);
    }
}

u32 enter_mode_1() {
    call(CPUZ80_IM1_VECTOR);
    return cpuz80_cycles_main(OPCODE_RST_38);
}

u32 enter_mode_2() {
    const u8 vector = low_byte(cpu_z80.irq_ack(0));
    push<PC>();
    jump(read_word(make_word(cpu_z80.i, vector)));
    return cpuz80_cycles_main(OPCODE_CALL);
}

// IFF2 keeps the old enable, for RETN to restore.
void accept_nmi() {
    leave_halt();
    cpu_z80.iff1 = 0;
    call(CPUZ80_NMI_VECTOR);
    add_cycles_after_access(NMI_CYCLES);
}

}  // namespace

[[gnu::noinline]] bool z80::cpuz80_end_shadow_or_interrupt() {
    if (std::exchange(cpu_z80.ei_shadow, 0) || !cpu_z80.irq_level || !cpu_z80.iff1) return false;
    leave_halt();
    cpu_z80.iff1 = cpu_z80.iff2 = 0;
    const u32 cycles = cpu_z80.im == 1   ? enter_mode_1()
                       : cpu_z80.im == 2 ? enter_mode_2()
                                         : enter_mode_0();
    add_cycles_after_access(cycles + ACKNOWLEDGE_CYCLES);
    return true;
}

int bus_ack_z80_irq(int) { return -1; }

void cpuz80_init() {
    cpu_z80 = {};
    flags() = CPUZ80_FLAG_Z;
    cpu_z80.irq_ack = bus_ack_z80_irq;
    cpu_z80.read_mem = cpu_z80.read_port = [](u16) { return UNDRIVEN_BUS; };
    cpu_z80.write_mem = cpu_z80.write_port = [](u16, u8) {};
    empty_page.fill(UNDRIVEN_BUS);
    cpu_z80.fetch_map.fill(empty_page.data());
    cpu_z80.write_map.fill(discard_page.data());
}

void cpuz80_reset() {
    cpu_z80.pc = cpu_z80.wz = 0;
    cpu_z80.i = cpu_z80.r = cpu_z80.r_bit7 = 0;
    cpu_z80.im = cpu_z80.iff1 = cpu_z80.iff2 = cpu_z80.ei_shadow = cpu_z80.halted = 0;
}

void cpuz80_set_irq(u32 level) { cpu_z80.irq_level = low_byte(level); }

void cpuz80_set_nmi(u32 level) {
    if (level && !cpu_z80.nmi_level) accept_nmi();
    cpu_z80.nmi_level = low_byte(level);
}
