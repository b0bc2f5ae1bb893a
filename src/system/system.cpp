// Switching the console on.
#include "system/system.h"

#include "cart/cartridge.h"
#include "common/config.h"
#include "common/timing.h"
#include "cpuz80/cpuz80.h"
#include "input/input.h"
#include "megacd/megacd.h"
#include "sound/sound.h"
#include "system/board.h"
#include "system/rom.h"
#include "video/vdp.h"
#include "video/video_out.h"

namespace {

// Brings the console up in stages. sys_power_on connects the hooks and clears what outlasts a
// reset, sys_init wires up the machine for the chosen hardware, and sys_reset puts the board,
// video and sound into their starting state. The hardware type must be known before sys_init,
// which routes interrupts to one CPU or the other. Each reset draws a start phase from the shared
// random state, and seeding it again makes the same sequence of phases return.
constexpr int RANDOM_BITS = 15;
constexpr u32 RANDOM_MAX = (1 << RANDOM_BITS) - 1;
constexpr u32 RANDOM_SEED = 1;
u32 random_state = RANDOM_SEED;

u32 next_random() {
    constexpr u32 MULTIPLIER = 1664525, INCREMENT = 1013904223;
    random_state = random_state * MULTIPLIER + INCREMENT;
    // The top 15 of the 32 bits are used, because the low bits of such a generator repeat after
    // short periods.
    return random_state >> (32 - RANDOM_BITS);
}

// The VDP runs freely, so the CPUs come out of reset anywhere in a frame.
void pick_start_phase() {
    // The fraction runs from 0 to 1 inclusive, so the phase can be a whole frame.
    const double fraction = next_random() / double{RANDOM_MAX};
    const auto phase = static_cast<u32>(fraction * sys_clocks_per_frame());
    // Each clock is rounded down to a multiple of its CPU's own step: with a step of 7, a phase of
    // 100 becomes 98.
    cpu_main.cycle_count = phase - phase % CPU68K_MAIN_CLOCK_MULTIPLIER;
    cpu_z80.cycles = phase - phase % CPUZ80_CLOCK_MULTIPLIER;
}

void reset_68000_board() {
    if (sys_is_mega_cd()) mcd_reset(true);
    cart_reset();
    // With no bit set, the Z80 is neither running nor requested, and it waits for the 68000 to
    // release its reset line.
    bus_set_z80_bus_state(0);
    z80_bank_address = 0;
    if (sys_bios_enabled() && sys_hardware == HW_MEGA_DRIVE) bus_reset_tmss();
    // This comes after the cartridge and boot ROM are in place, since a 68000 takes its stack
    // pointer and start address from the bottom of memory at reset.
    cpu68k_reset();
}

void reset_z80_board() {
    // Some Japanese games rely on what the RAM chips of their consoles hold at power-on.
    constexpr u8 POWER_ON_PATTERN = 0xF0;
    if (sys_hardware == HW_MARK_III || sys_is_japanese_master_system()) {
        // This replaces the zeros that bus_reset_board has just written.
        work_ram.fill(POWER_ON_PATTERN);
    }
    mscart_reset();
    // The 68000 takes no part on these consoles, so it is halted.
    cpu_main.halt_bits |= CPU68K_HALT_BUS;
}

// Games expect the registers that the boot code leaves behind.
void preset_z80_registers() {
    constexpr u16 TOP_OF_RAM = 0xDFFF;
    if (sys_hardware == HW_MEGA_DRIVE_MS) {
        cpu_z80.hl = 0xE001;
        cpu_z80.sp = TOP_OF_RAM;
        cpu_z80.r = 4;
    } else if (sys_is_master_system() && !sys_boots_ms_bios()) {
        cpu_z80.sp = TOP_OF_RAM;
    }
}

void bus_reset_board() {
    work_ram.fill(0);
    z80_ram.fill(0);
    pick_start_phase();
    sys_is_68000() ? reset_68000_board() : reset_z80_board();
    cpuz80_reset();
    // The presets must follow cpuz80_reset, so that the reset cannot undo them.
    preset_z80_registers();
}

void install_hooks() {
    cpu68k_hook_acknowledge = vdp_acknowledge_interrupt;
    cpu68k_sub_hook_acknowledge = mcd_acknowledge_interrupt;
    audio_hook_mcd_setup = mcd_setup_audio;
    audio_hook_mcd_render = mcd_render_audio;
    mscart_hook_load_bios = rom_load_bios;
}

}  // namespace

void sys_seed_start_phases() { random_state = RANDOM_SEED; }

void sys_power_on() {
    install_hooks();
    sys_seed_start_phases();
    sys_pause_latch = false;
    z80_bus_state = 0;
    z80_bank_address = 0;
    cpu68k_init();
    vdp_power_on();
    input_power_on();
}

void sys_init() {
    vdp_lines_per_frame = sys_standard_lines();
    bus_init_maps();
    io_setup();
    // On a Z80 console both hooks lead to the same function; only the 68000 has a delayed form for
    // a newly raised interrupt.
    vdp_hook_irq_level = sys_is_68000() ? cpu68k_set_irq : cpuz80_set_irq;
    vdp_hook_irq_raise = sys_is_68000() ? cpu68k_set_irq_delayed : cpuz80_set_irq;
    render_init_tables();
    audio_init_chips();
}

void sys_reset() {
    // The board goes first: this draws the new start phase and resets the CPUs before the I/O,
    // video and sound.
    bus_reset_board();
    io_reset_registers();
    video_out.changed = OUT_CHANGED_SIZE;

    // The VDP refills the palette that the renderer clears.
    render_reset_buffers();
    vdp_reset_state();

    audio_reset_chips();
}
