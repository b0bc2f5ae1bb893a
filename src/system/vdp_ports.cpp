// The ports of the VDP and its PSG on the 68000's bus. Only the low address byte is decoded.
#include "cpuz80/cpuz80.h"
#include "sound/sound.h"
#include "system/board.h"
#include "video/vdp.h"

namespace {

constexpr u32 VDP_BANKS[] = {BANK_VDP, 0xC8, 0xD0, 0xD8};

enum class Port { DATA, CONTROL, HV_COUNTER, PSG, UNUSED, UNACKNOWLEDGED };

constexpr Port port_at(u32 address) {
    const u8 offset = low_byte(address);
    if (offset < 0x04) return Port::DATA;
    if (offset < 0x08) return Port::CONTROL;
    if (offset < 0x10) return Port::HV_COUNTER;
    if (offset < 0x18) return Port::PSG;
    if (offset < 0x20) return Port::UNUSED;
    return Port::UNACKNOWLEDGED;
}

// The two CPUs that can drive the bus differ in their clock, in what they see on undriven lines
// and in how they lock up.
struct From68000 {
    static u32 time() { return cpu_main.cycle_count; }
    static u16 open_bus() { return cpu68k_open_bus_word(cpu_main); }
    static void lock_up() { bus_write_lockup(0, 0); }
};

struct FromZ80 {
    static u32 time() { return cpu_z80.cycles; }
    static u16 open_bus() { return 0xFFFF; }
    static void lock_up() { bus_write_z80win_lockup(0, 0); }
};

template <class Master>
u32 bus_read16_vdp(u32 address) {
    constexpr u16 STATUS_BITS = 0x03FF;
    switch (port_at(address)) {
        case Port::DATA: return vdp_hook_data_read_68k();
        case Port::CONTROL:
            return (vdp_read_status_68k(Master::time()) & STATUS_BITS) |
                   (Master::open_bus() & ~STATUS_BITS);
        case Port::HV_COUNTER: return vdp_read_hv_counter(Master::time());
        case Port::UNUSED: break;
        case Port::PSG:
        case Port::UNACKNOWLEDGED: Master::lock_up(); break;
    }
    return Master::open_bus();
}

template <class Master>
u32 bus_read8_vdp(u32 address) {
    return byte_of_word(bus_read16_vdp<Master>(address), address);
}

template <class Master>
void bus_write16_vdp(u32 address, u32 value) {
    switch (port_at(address)) {
        case Port::DATA: return vdp_hook_data_write_68k(value);
        case Port::CONTROL: return vdp_write_control_68k(value);
        case Port::PSG: return psg_write_byte(Master::time(), low_byte(value));
        case Port::UNUSED: return;
        case Port::HV_COUNTER:
        case Port::UNACKNOWLEDGED: return Master::lock_up();
    }
}

template <class Master>
void bus_write8_vdp(u32 address, u32 value) {
    // The PSG hangs on the low half of the bus alone.
    if (port_at(address) == Port::PSG && is_even(address)) return;
    bus_write16_vdp<Master>(address, doubled_byte(value));
}

constexpr BankReads VDP_READS{bus_read8_vdp<From68000>, bus_read16_vdp<From68000>,
                              bus_read8_vdp<FromZ80>};
constexpr BankWrites VDP_WRITES{bus_write8_vdp<From68000>, bus_write16_vdp<From68000>,
                                bus_write8_vdp<FromZ80>};

}  // namespace

void bus_map_vdp() {
    for (const u32 bank : VDP_BANKS) bus_map_handlers(bank, VDP_READS, VDP_WRITES);
}

void bus_lock_vdp() {
    for (const u32 bank : VDP_BANKS) bus_map_handlers(bank, BUS_READS_LOCKUP, BUS_WRITES_LOCKUP);
}
