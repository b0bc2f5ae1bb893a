// The Z80's ports on each console. Only the low byte of a port's address is decoded.
#include "common/config.h"
#include "cpuz80/cpuz80.h"
#include "input/input.h"
#include "sound/sound.h"
#include "system/board.h"
#include "video/vdp.h"

namespace {

// The top two bits choose a group, and the lowest bit one of the group's two ports.
enum PortGroup { GROUP_CONTROL, GROUP_COUNTERS_AND_PSG, GROUP_VDP, GROUP_PADS_AND_FM };

constexpr PortGroup group_of(u8 port) { return static_cast<PortGroup>(port >> 6); }
constexpr u32 select_of(u8 port) { return port & 1; }

constexpr u8 PORT_MEMORY_CONTROL = 0x3E;
constexpr u8 PORT_IO_CONTROL = 0x3F;
constexpr u8 PORT_FIRST_FM = 0xF0;
constexpr u8 GG_REGISTER_COUNT = 7;

// The FM unit of the Mark III and Master System answers wherever this address line is low. Read,
// it drives only the three lowest data lines.
constexpr u8 FM_DESELECT_LINE = 0x04;
constexpr u8 FM_UNDRIVEN_LINES = 0xF8;

// How far ahead of the Z80's clock the I/O chip sees a write, and how far behind it the Mega
// Drive's VDP sees a read of its counters.
constexpr u32 CONTROL_WRITE_LEAD = 530;
constexpr u32 CONTROL_WRITE_LEAD_MDMS = 560;
constexpr u32 COUNTER_READ_LAG_MDMS = 15;

// The later consoles answer only where the pads are meant to be read.
constexpr bool is_pad_port(u8 port) {
    return port == 0xC0 || port == 0xC1 || port == 0xDC || port == 0xDD;
}

bool is_fm_port(u8 port) { return sys_has_ym2413() && !(port & FM_DESELECT_LINE); }
bool is_fm_port_mdms(u8 port) { return sys_has_ym2413() && port >= PORT_FIRST_FM; }

u8 read_pads(u8 port) { return io_read_ms_port(select_of(port)); }
u8 read_fm_latch() { return ym2413_enable_latch | FM_UNDRIVEN_LINES; }
void write_fm(u8 port, u8 value) { fm_write(cpu_z80.cycles, port & FM_PORT_BITS, value); }

void write_control(u8 port, u8 value, u32 lead) {
    io_write_ms_control(value, cpu_z80.cycles + lead, select_of(port));
}

u8 read_counters(u8 port, u32 time) { return byte_of_word(vdp_read_hv_counter(time), port); }

u8 read_vdp(u8 port) {
    return is_odd(port) ? low_byte(vdp_read_status_z80(cpu_z80.cycles)) : vdp_hook_data_read_z80();
}

// The first Master System has no pull-ups, so its bus still holds the instruction's last byte.
u8 bus_read_z80_port_unused(u16) {
    return sys_hardware == HW_MASTER_SYSTEM ? cpuz80_peek(cpu_z80.pc - 1) : 0xFF;
}

template <void (*write_vdp_control)(u8)>
void write_psg_or_vdp(u8 port, u8 value) {
    if (group_of(port) == GROUP_COUNTERS_AND_PSG) {
        psg_write_byte(cpu_z80.cycles, value);
    } else if (group_of(port) == GROUP_VDP) {
        is_odd(port) ? write_vdp_control(value) : vdp_hook_data_write_z80(value);
    }
}

void bus_write_z80_port_sg(u16 port, u8 value) {
    write_psg_or_vdp<vdp_write_control_tms>(port, value);
}

u8 bus_read_z80_port_sg(u16 port) {
    switch (group_of(port)) {
        case GROUP_VDP: return read_vdp(port);
        case GROUP_PADS_AND_FM: return read_pads(port);
        default: return 0xFF;
    }
}

void bus_write_z80_port_mark3(u16 port, u8 value) {
    if (group_of(port) != GROUP_PADS_AND_FM) {
        write_psg_or_vdp<vdp_write_control_sms>(port, value);
    } else if (is_fm_port(port)) {
        write_fm(port, value);
    }
}

u8 bus_read_z80_port_mark3(u16 port) {
    switch (group_of(port)) {
        case GROUP_CONTROL: return bus_read_z80_port_unused(port);
        case GROUP_COUNTERS_AND_PSG: return read_counters(port, cpu_z80.cycles);
        case GROUP_VDP: return read_vdp(port);
        default: return is_fm_port(port) ? read_fm_latch() : read_pads(port);
    }
}

// A Mark III with the two control registers, which the Japanese model decodes in full.
void bus_write_z80_port_sms(u16 address, u8 value) {
    const u8 port = low_byte(address);
    if (group_of(port) != GROUP_CONTROL) {
        bus_write_z80_port_mark3(port, value);
    } else if (sys_region != REGION_JAPAN_NTSC || port == PORT_MEMORY_CONTROL ||
               port == PORT_IO_CONTROL) {
        write_control(port, value, CONTROL_WRITE_LEAD);
    }
}

// The I/O chip and the FM unit both drive the bus, so games turn the first off to find the second.
u8 bus_read_z80_port_sms(u16 port) {
    if (group_of(port) != GROUP_PADS_AND_FM) return bus_read_z80_port_mark3(port);
    if (io_regs[IO_REG_MS_MEMORY_CONTROL] & IO_MS_MEMORY_CONTROL_IO_DISABLED) {
        return is_fm_port(port) ? read_fm_latch() : bus_read_z80_port_unused(port);
    }
    return is_fm_port(port) ? read_pads(port) & read_fm_latch() : read_pads(port);
}

void bus_write_z80_port_gg(u16 address, u8 value) {
    const u8 port = low_byte(address);
    if (group_of(port) != GROUP_CONTROL) {
        write_psg_or_vdp<vdp_write_control_sms>(port, value);
    } else if (port >= GG_REGISTER_COUNT) {
        write_control(port, value, CONTROL_WRITE_LEAD);
    } else if (sys_hardware == HW_GAME_GEAR) {
        io_write_gg_register(port, value);
    }
}

u8 bus_read_z80_port_gg(u16 address) {
    const u8 port = low_byte(address);
    if (port < GG_REGISTER_COUNT && sys_hardware == HW_GAME_GEAR) return io_read_gg_register(port);
    if (group_of(port) != GROUP_PADS_AND_FM) return bus_read_z80_port_mark3(port);
    return is_pad_port(port) ? read_pads(port) : bus_read_z80_port_unused(port);
}

// The Mega Drive has the I/O control register but no memory control.
void bus_write_z80_port_mdms(u16 port, u8 value) {
    if (group_of(port) == GROUP_CONTROL) {
        if (is_odd(port)) write_control(port, value, CONTROL_WRITE_LEAD_MDMS);
    } else if (is_fm_port_mdms(port)) {
        write_fm(port, value);
    } else {
        write_psg_or_vdp<vdp_write_control_z80_md>(port, value);
    }
}

u8 bus_read_z80_port_mdms(u16 port) {
    switch (group_of(port)) {
        case GROUP_COUNTERS_AND_PSG:
            return read_counters(port, cpu_z80.cycles - COUNTER_READ_LAG_MDMS);
        case GROUP_VDP: return read_vdp(port);
        default:
            if (is_pad_port(port)) return read_pads(port);
            return is_fm_port_mdms(port) ? read_fm_latch() : bus_read_z80_port_unused(port);
    }
}

void install(u8 (*read)(u16), void (*write)(u16, u8)) {
    cpu_z80.read_port = read;
    cpu_z80.write_port = write;
}

}  // namespace

void bus_map_z80_ports() {
    switch (sys_hardware) {
        case HW_SG1000:
        case HW_SG1000_II: return install(bus_read_z80_port_sg, bus_write_z80_port_sg);
        case HW_MARK_III: return install(bus_read_z80_port_mark3, bus_write_z80_port_mark3);
        case HW_MASTER_SYSTEM:
        case HW_MASTER_SYSTEM_II: return install(bus_read_z80_port_sms, bus_write_z80_port_sms);
        case HW_GAME_GEAR:
        case HW_GAME_GEAR_MS: return install(bus_read_z80_port_gg, bus_write_z80_port_gg);
        case HW_MEGA_DRIVE_MS: return install(bus_read_z80_port_mdms, bus_write_z80_port_mdms);
        default: return install(bus_read_z80_port_unused, bus_ignore_access);
    }
}
