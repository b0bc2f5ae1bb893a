// The Menacer, the Justifiers and the Light Phaser. A gun tells where it points by the moment at
// which it sees the beam: the VDP's HV counter is latched then.
#include <cstdlib>

#include "common/machine.h"
#include "cpu68k/cpu68k.h"
#include "cpuz80/cpuz80.h"
#include "input/devices.h"
#include "input/io_registers.h"
#include "video/vdp.h"
#include "video/video_out.h"

namespace {

// The Menacer's games stretch what it reports, so the aim is narrowed to this many in 320.
constexpr int GUN_MENACER_X_SCALE = 289;
constexpr int GUN_MENACER_X_SCALE_MCD = 304;

// How far from the aim the Phaser still sees the beam, in lines and pixels.
constexpr int GUN_PHASER_Y_RANGE = 5;
constexpr int GUN_PHASER_X_RANGE = 60;
constexpr u32 GUN_PHASER_CLOCK_OFFSET = 530;

// The H counter at each two-pixel column of a line: it counts up, then jumps so as to end on 0xFF.
template <std::size_t columns>
constexpr std::array<u8, columns> make_hcount_table(std::size_t last_before_jump) {
    std::array<u8, columns> table{};
    for (std::size_t column = 0; column < columns; ++column) {
        table[column] = column <= last_before_jump ? column : column + 0x100 - columns;
    }
    return table;
}

constexpr auto gun_hcount_h32 = make_hcount_table<171>(0x93);
constexpr auto gun_hcount_h40 = make_hcount_table<210>(0xB6);

struct GunState {
    u8 flag = PIN_TH;  // Justifiers: the pins last driven. Phaser: the next sighting latches.
    u8 active_slot = first_slot(PORT_B);
};

GunState gun_state;

u8 hcount_at_aim(int x) {
    if (input_state.port_device[PORT_B] == PORT_DEVICE_MENACER) {
        const int scale = sys_is_mega_cd() ? GUN_MENACER_X_SCALE_MCD : GUN_MENACER_X_SCALE;
        x = x * scale / VDP_WIDTH_H40;
    }
    const u32 column = x / 2 + input_state.gun_offset_x;
    return vdp_h40() ? gun_hcount_h40[column % gun_hcount_h40.size()]
                     : gun_hcount_h32[column % gun_hcount_h32.size()];
}

void signal_beam(int x, u32 line) {
    if (!(io_regs[IO_REG_CTRL_B] & IO_CTRL_TH_INTERRUPT)) return;
    if (vdp_external_int_enabled()) cpu_main.irq_level |= cpu68k_irq_bits(VDP_IRQ_EXTERNAL);
    const u32 kind = vdp_hv_latch_enabled() ? VDP_HV_LATCHED : VDP_HV_LATCHED_BY_GUN;
    vdp_hv_latch = kind | make_word(line, hcount_at_aim(x));
}

bool phaser_sees_beam(int port) {
    if (ms_control_outputs(io_regs[IO_REG_MS_IO_CONTROL], port) & PIN_TH) return false;
    const AnalogPair aim = input_state.analog[first_slot(port)];
    if (std::abs(aim.y - vdp_current_line) > GUN_PHASER_Y_RANGE) return false;
    const u32 clock = (cpu_z80.cycles + GUN_PHASER_CLOCK_OFFSET) % MASTER_CLOCKS_PER_LINE;
    return std::abs(aim.x - 2 * vdp_hcount_table[clock]) <= GUN_PHASER_X_RANGE;
}

}  // namespace

void gun_reset() { gun_state = {}; }

void gun_refresh_line(int slot) {
    if (slot != gun_state.active_slot) return;
    const AnalogPair aim = input_state.analog[slot];
    const int line = aim.y + input_state.gun_offset_y;
    if (line == vdp_current_line && line < video_out.view_h) {
        signal_beam(aim.x, line);
    } else if (vdp_hv_latch & VDP_HV_LATCHED_BY_GUN) {
        // While the VDP is not set to hold the counter, it stays only for the gun's own line.
        vdp_hv_latch = 0;
    }
}

// Alone among the controllers, the Menacer's buttons are active high.
u8 gun_menacer_read(int port) {
    const int slot = first_slot(port);
    return PIN_TH | pin_if(input_pressed(slot, PAD_BUTTON_B), PIN_UP) |
           pin_if(input_pressed(slot, PAD_BUTTON_A), PIN_DOWN) |
           pin_if(input_pressed(slot, PAD_BUTTON_C), PIN_LEFT) |
           pin_if(input_pressed(slot, PAD_BUTTON_START), PIN_RIGHT);
}

u8 gun_justifier_read(int) {
    constexpr u8 IDENTITY = PIN_TL | PIN_TR;
    if (gun_state.flag & PIN_TH) return IDENTITY;
    const int slot = gun_state.active_slot;
    return PIN_TH | IDENTITY | pin_if(!input_pressed(slot, PAD_BUTTON_A), PIN_UP) |
           pin_if(!input_pressed(slot, PAD_BUTTON_START), PIN_DOWN);
}

// TR chooses between the two guns.
void gun_justifier_write(int port, u8 data, u8 mask) {
    gun_state.flag = data & mask;
    gun_state.active_slot = first_slot(port) + (gun_state.flag & PIN_TR ? 1 : 0);
}

u8 gun_phaser_read(int port) {
    const int slot = first_slot(port);
    const u8 pins = IO_EMPTY_PORT_VALUE & ~pin_if(input_pressed(slot, PAD_BUTTON_A), PIN_TL);
    if (!phaser_sees_beam(port)) return pins;

    // Only every other sighting latches.
    if (gun_state.flag) {
        vdp_hv_latch = VDP_HV_LATCHED | (input_state.analog[slot].x / 2 + input_state.gun_offset_x);
    }
    gun_state.flag = !gun_state.flag;
    return pins & ~PIN_TH;
}
