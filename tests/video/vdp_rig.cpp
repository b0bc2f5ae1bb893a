// Stands in for the CPUs and the frame loops.
#include "video/vdp_rig.h"

#include "bus/bus.h"
#include "cart/cartridge.h"
#include "common/state_stream.h"
#include "cpuz80/cpuz80.h"

namespace {

// Drives the VDP's global state in the order a machine would. The rig has no data of its own
// beyond static logs, so building one resets the VDP for every other rig, and only the newest is
// meaningful. Port accesses end in control() or the data hooks and take their time from the CPU
// clocks, which set_time() keeps equal. run_frame() chains begin_frame(), the picture lines,
// begin_vblank() and the remaining lines.
void reset() {
    render_reset_buffers();
    vdp_reset_state();
}

}  // namespace

VdpRig::VdpRig(SystemHardware hardware, bool pal, const SystemConfig& config) {
    sys_hardware = hardware;
    sys_config = config;
    vdp_is_pal = pal;
    vdp_lines_per_frame = pal ? LINES_PER_FRAME_PAL : LINES_PER_FRAME_NTSC;

    bus_clear_maps();
    work_ram = {};
    z80_bus_state = cartridge.feature_flags = 0;
    svp_board = nullptr;
    set_time(0);

    irq_levels = irq_raises = {};
    vdp_hook_irq_level = [](u32 level) { irq_levels.push_back(level); };
    vdp_hook_irq_raise = [](u32 level) { irq_raises.push_back(level); };
    vdp_power_on();
    render_init_tables();
    reset();
}

// Register 1 goes first because registers above 10 accept writes only in mode 5, and 12 and 15 are
// among them.
void VdpRig::enter_mode5(bool h40) { set({{1, 0x14}, {0, 0x04}, {12, h40}, {15, 2}}); }

// The 68000 hands over a whole word, the Z80 two bytes with the low one first: register 1 = $40 is
// $8140, sent as $40, then $81.
void VdpRig::control(u16 word) {
    if (sys_is_68000()) return vdp_write_control_68k(word);
    auto port = sys_is_sg1000() ? vdp_write_control_tms : vdp_write_control_sms;
    if (sys_hardware == HW_MEGA_DRIVE_MS) port = vdp_write_control_z80_md;
    port(low_byte(word));
    port(high_byte(word));
}

void VdpRig::set(Registers values) {
    for (const auto& [index, value] : values) set(index, value);
}

// Mode 5 splits code and address over two words: code $21 with address $C123 gives $4123, then
// $0083. Other modes take one word, and so 14 bits of address.
void VdpRig::seek(u8 code, u16 address) {
    control(code << 14 | (address & 0x3FFF));
    if (vdp_in_mode5()) control(code >> 2 << 4 | address >> 14);
}

void VdpRig::write(u8 code, u16 address, const Words& units) {
    seek(code, address);
    for (const u16 unit : units) {
        sys_is_68000() ? vdp_hook_data_write_68k(unit) : vdp_hook_data_write_z80(unit);
    }
}

Words VdpRig::read(u8 code, u16 address, int count) {
    seek(code, address);
    Words units(count);
    for (u16& unit : units) {
        unit = sys_is_68000() ? vdp_hook_data_read_68k() : vdp_hook_data_read_z80();
    }
    return units;
}

u16 VdpRig::status() {
    if (sys_is_68000()) return vdp_read_status_68k(cpu_main.cycle_count);
    return low_byte(vdp_read_status_z80(cpu_z80.cycles));
}

void VdpRig::set_time(u32 time) { cpu_main.cycle_count = cpu_z80.cycles = time; }

void VdpRig::begin_frame() {
    vdp_current_line = vdp_lines_per_frame - 1;
    set_time(vdp_line_start_cycles = 0);
    vdp_empty_fifo();
    vdp_reevaluate_mode();
    if (sys_is_mega_drive_family()) vdp_begin_field();
    if (video_out.view_y > 0) render_border_line(vdp_current_line);
    render_hook_parse_sprites(-1);
    vdp_vscroll_latch = vdp_regs[VDP_REG_M4_VSCROLL];
}

void VdpRig::begin_line(int line) {
    vdp_current_line = line;
    set_time(vdp_line_start_cycles = time_at(line));
    if (vdp_dma_length != 0) vdp_schedule_dma(vdp_line_start_cycles);
    if (line < video_out.view_h) {
        render_draw_line(line);
    } else if (line < video_out.view_h + video_out.view_y ||
               line >= vdp_lines_per_frame - video_out.view_y) {
        render_border_line(line);
    }
}

void VdpRig::begin_vblank() {
    if (sys_is_mega_drive_family()) vdp_status |= VDP_STATUS_VBLANK;
    video_check_size();
    begin_line(video_out.view_h);
}

void VdpRig::run_frame(const std::function<void(int line)>& during_line) {
    begin_frame();
    // The height is read again for each line, since during_line() may change it. The callback runs
    // after the line was first drawn.
    for (int line = 0; line < video_out.view_h; ++line) {
        begin_line(line);
        during_line(line);
    }
    begin_vblank();
    // Stops short of the last line, which the next begin_frame() handles.
    for (int line = video_out.view_h + 1; line < vdp_lines_per_frame - 1; ++line) begin_line(line);
}

Picture VdpRig::picture() const {
    const auto [width, height] = video_picture_size();
    Picture picture{width, height, {}};
    for (int row = 0; row < height; ++row) {
        for (int x = 0; x < width; ++x) picture.pixels.push_back(pixel(x, row));
    }
    return picture;
}

Bytes VdpRig::save_state() const {
    Bytes state(128 * KB);
    StateWriter stream{state};
    vdp_save_state_block(stream);
    state.resize(stream.position());
    return state;
}

std::size_t VdpRig::load_state(const Bytes& state, char patch_digit) {
    reset();
    StateReader stream{state};
    vdp_load_state_block(stream, patch_digit);
    return stream.position();
}
