// One frame, line by line. It starts with the last line of vertical blanking, goes through the
// active picture and ends one line before it began.
#include "cart/cartridge.h"
#include "common/machine.h"
#include "common/timing.h"
#include "cpuz80/cpuz80.h"
#include "input/input.h"
#include "megacd/megacd.h"
#include "system/board.h"
#include "system/system.h"
#include "video/vdp.h"
#include "video/video_out.h"

namespace {

// Master clocks into the first blanking line at which the status flag and the interrupts rise.
constexpr u32 VINT_FLAG_CLOCK = 588;
constexpr u32 VINT_RAISE_CLOCK = 788;

// The 8-bit VDPs start on the sprites this many lines before the picture.
constexpr int SPRITE_LEAD_LINES = 15;

// Steps that every console shares.

int last_line() { return vdp_lines_per_frame - 1; }
u32 time_in_line(u32 clocks) { return vdp_line_start_cycles + clocks; }
u32 line_end() { return time_in_line(MASTER_CLOCKS_PER_LINE); }

void begin_line(int line) {
    vdp_current_line = line;
    input_refresh_line();
}

void begin_frame() {
    vdp_line_start_cycles = 0;
    vdp_empty_fifo();
    begin_line(last_line());
    vdp_reevaluate_mode();
}

void continue_dma() {
    if (vdp_dma_length) vdp_schedule_dma(vdp_line_start_cycles);
}

// The frame's last lines are the top border of the next picture.
void draw_border(int line) {
    const bool below_picture = line < video_out.view_h + video_out.view_y;
    const bool above_picture = line >= vdp_lines_per_frame - video_out.view_y;
    if (below_picture || above_picture) render_border_line(line);
}

// Counts a line, and says whether that calls for an H interrupt.
bool count_line(int& counter) {
    if (--counter >= 0) return false;
    counter = vdp_regs[VDP_REG_HINT_COUNTER];
    vdp_hint_pending = VDP_MODE1_HINT_ENABLE;
    return vdp_hint_enabled();
}

// Mode 4 takes its vertical scroll once a frame, just before the picture.
void latch_mode4_scroll() { vdp_vscroll_latch = vdp_regs[VDP_REG_M4_VSCROLL]; }

// Returns whether the V interrupt is to be raised.
bool note_vint() {
    vdp_vint_pending = VDP_MODE2_VINT_ENABLE;
    return vdp_vint_enabled();
}

template <void (*raise_hint)()>
void begin_blanking(int line, int& hint_counter) {
    if (sys_is_mega_drive_family()) vdp_status |= VDP_STATUS_VBLANK;
    video_check_size();
    begin_line(line);
    if (count_line(hint_counter)) raise_hint();
    continue_dma();
    draw_border(line);
    sys_hook_poll_input();
}

// The 68000 consoles.

void raise_hint_68000() { cpu_main.irq_level |= cpu68k_irq_bits(VDP_IRQ_HINT); }

// A Z80 that is held keeps its clock in step.
void run_sound_cpu_until(u32 time) {
    if (z80_bus_state == Z80BUS_RUNNING) {
        cpuz80_run_until(time);
    } else {
        cpu_z80.cycles = time;
    }
}

void run_both_cpus_until(u32 time) {
    cpu68k_run_until(time);
    run_sound_cpu_until(time);
}

void finish_line_md() {
    run_both_cpus_until(line_end());
    if (svp_board) ssp_run();
    vdp_line_start_cycles = line_end();
}

void finish_line_mcd() {
    mcd_run_line(line_end());
    run_sound_cpu_until(line_end());
    vdp_line_start_cycles = line_end();
}

void raise_vint_68000() {
    cpu68k_run_until(time_in_line(VINT_FLAG_CLOCK));
    vdp_status |= VDP_STATUS_VINT;
    run_both_cpus_until(time_in_line(VINT_RAISE_CLOCK));
    if (note_vint()) cpu_main.irq_level = cpu68k_irq_bits(VDP_IRQ_VINT);
    cpu_z80.irq_level = 1;
}

// The Z80's interrupt lasts exactly one line, whether or not it is taken.
void drop_sound_cpu_interrupt() {
    run_both_cpus_until(time_in_line(VINT_RAISE_CLOCK));
    cpu_z80.irq_level = 0;
}

template <void (*finish_line)()>
void run_frame_68000() {
    int hint_counter = vdp_regs[VDP_REG_HINT_COUNTER];
    begin_frame();
    vdp_begin_field();
    continue_dma();
    draw_border(last_line());
    if (vdp_display_enabled()) render_hook_parse_sprites(-1);
    finish_line();
    latch_mode4_scroll();

    // A change of mode can move the end of the picture, even to a line that has passed.
    int line = 0;
    for (; line < video_out.view_h; ++line) {
        begin_line(line);
        if (count_line(hint_counter)) raise_hint_68000();
        continue_dma();
        render_draw_line(line);
        finish_line();
    }

    const int first_blanking_line = line;
    begin_blanking<raise_hint_68000>(line, hint_counter);
    raise_vint_68000();
    finish_line();

    while (++line < last_line()) {
        begin_line(line);
        draw_border(line);
        if (line == first_blanking_line + 1) drop_sound_cpu_interrupt();
        finish_line();
    }

    cpu_main.cycle_count -= vdp_line_start_cycles;
    cpu_z80.cycles -= vdp_line_start_cycles;
}

// The Z80 consoles.

// An instruction that ends just on the line's edge has sampled the interrupt line already.
void raise_hint_z80() {
    if (cpu_z80.cycles % MASTER_CLOCKS_PER_LINE == 0) cpuz80_run_until(cpu_z80.cycles + 1);
    cpu_z80.irq_level = 1;
}

void finish_line_z80() {
    cpuz80_run_until(line_end());
    vdp_line_start_cycles = line_end();
}

void sample_pause_button() {
    const bool pressed = input_state.buttons[0] & PAD_BUTTON_START;
    if (pressed && !sys_pause_latch) {
        cpuz80_set_nmi(1);
        cpuz80_set_nmi(0);
    }
    sys_pause_latch = pressed;
}

void run_line_before_picture_z80() {
    const bool mega_drive_vdp = sys_is_mega_drive_family();
    if (mega_drive_vdp) {
        vdp_begin_field();
        continue_dma();
    } else if (vdp_display_enabled()) {
        render_hook_sprites(1);
    }
    draw_border(last_line());
    if (!mega_drive_vdp || vdp_display_enabled()) render_hook_parse_sprites(-1);
    finish_line_z80();
    latch_mode4_scroll();
}

// Sprites above the picture are not seen, but they collide and overflow.
void run_sprites_above_picture(int line) {
    const int line_of_next_frame = line - vdp_lines_per_frame;
    if (sys_is_mega_drive_family() || line_of_next_frame < -SPRITE_LEAD_LINES) return;
    render_hook_sprites(line_of_next_frame & 1);
    render_hook_parse_sprites(line_of_next_frame);
}

}  // namespace

void sys_run_frame_md() { run_frame_68000<finish_line_md>(); }

void sys_run_frame_mcd() {
    mcd_begin_frame();
    run_frame_68000<finish_line_mcd>();
    mcd_end_frame();
}

// A status read at the very end of a line moves the VDP on to the next, drawing it or raising the
// V flag early. `vdp_current_line` tells when that has happened.
void sys_run_frame_sms() {
    int hint_counter = vdp_regs[VDP_REG_HINT_COUNTER];
    begin_frame();
    if (sys_hardware != HW_GAME_GEAR) sample_pause_button();
    const bool skip_drawing = vdp_glasses_hide_frame();
    run_line_before_picture_z80();

    int line = 0;
    for (; line < video_out.view_h; ++line) {
        continue_dma();
        if (vdp_current_line != line) {
            vdp_current_line = line;
            if (!skip_drawing) render_draw_line(line);
        }
        input_refresh_line();
        if (count_line(hint_counter)) raise_hint_z80();
        finish_line_z80();
    }

    begin_blanking<raise_hint_z80>(line, hint_counter);
    finish_line_z80();
    if (vdp_current_line == line) {
        vdp_status |= VDP_STATUS_VINT;
        if (note_vint()) cpu_z80.irq_level = 1;
    }

    while (++line < last_line()) {
        begin_line(line);
        run_sprites_above_picture(line);
        draw_border(line);
        finish_line_z80();
    }

    cpu_z80.cycles -= vdp_line_start_cycles;
}
