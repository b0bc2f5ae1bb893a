// What a write to each register sets off.
#include "video/vdp_registers.h"

#include <utility>

#include "cpuz80/cpuz80.h"
#include "video/render.h"
#include "video/vdp_memory.h"

namespace {

// Turns each register write into its side effects. vdp_write_register stores the value first, so
// the helpers it calls, and the tests on vdp_regs that they use, already see the new state. They
// learn what differs from an XOR of old and new. vdp_decode_registers rebuilds the derived
// addresses, masks and limits before anything is drawn from them. How far the beam is into the
// current line then decides whether that line is drawn again, split in two or left alone.
constexpr std::array<u8, 4> vdp_hscroll_line_masks = {0x00, 0x07, 0xF8, 0xFF};
// A row takes 1 << shift bytes: widths 0, 1 and 3 give 64, 128 and 256. Mask 15 covers 16 pairs of
// two-byte cells, which makes the same 64.
constexpr std::array<u8, 4> vdp_plane_shifts = {6, 7, 0, 8};
constexpr std::array<u8, 4> vdp_plane_col_masks = {15, 31, 15, 63};
constexpr std::array<u16, 4> vdp_plane_row_masks = {0xFF, 0x1FF, 0x2FF, 0x3FF};

// Switched on later in its line than this, the display has missed much of the sprites' fetching.
constexpr s32 SPRITE_FETCH_CYCLES = 360;
constexpr u16 LATE_SPRITE_PIXEL_LIMIT = 128;

// A table's register counts in some unit. What lies below the table's alignment is ignored.
u16 table_address(VdpRegister index, u32 unit, u32 alignment) {
    // The alignment must be a power of two. The result is cut to 16 bits, so high register bits
    // drop out: 0xFF in units of 8 KB is 0x1FE000, which becomes 0xE000.
    return vdp_regs[index] * unit & ~(alignment - 1);
}

void redraw_if_in_time(u32 time) {
    if (vdp_write_reaches_picture(time)) render_draw_line(vdp_current_line);
}

// The display goes on or off with the beam already in the picture.
void split_line(s32 clocks_into_picture) {
    constexpr int PIXELS_UNDER_WAY = 16;
    const int clocks_per_pixel = vdp_h40() ? 8 : 10;
    // In H40, 800 clocks into the picture give 800 / 8 + 16, so the split falls at pixel 116.
    const int x = clocks_into_picture / clocks_per_pixel + PIXELS_UNDER_WAY;
    if (x >= video_out.view_w) return;
    if (vdp_display_enabled()) {
        // Switching on needs the whole line drawn before its left part is blanked. When switching
        // off, the line is there already and only the rest is blanked.
        render_draw_line(vdp_current_line);
        render_blank_span(0, x, vdp_current_line);
    } else {
        render_blank_span(x, video_out.view_w - x, vdp_current_line);
    }
}

void switch_display(u32 time) {
    if (!vdp_on_active_line()) return;
    // Signed, so that a write timed before the line's start counts as early instead of wrapping to
    // a huge number.
    const s32 clock = time - vdp_line_start_cycles;
    if (clock <= s32{VDP_LATE_WRITE_CYCLES}) {
        if (vdp_display_enabled() && clock > SPRITE_FETCH_CYCLES) {
            vdp_sprite_pixel_limit = LATE_SPRITE_PIXEL_LIMIT;
        }
        render_draw_line(vdp_current_line);
        // The low limit holds for this one drawing. Later lines need the full width that
        // vdp_decode_registers sets.
        vdp_sprite_pixel_limit = vdp_mode_width();
    } else if (sys_is_mega_drive_family()) {
        split_line(clock - VDP_LATE_WRITE_CYCLES);
    }
}

// Between modes 4 and 5 of the Mega Drive's VDP.
void switch_mode(u32 time) {
    // The register already holds the new mode here, so this asks which mode has been entered, not
    // which was left.
    if (vdp_in_mode5()) {
        render_select_background_m5();
        render_select_sprites_m5(vdp_shadow_enabled());
        vdp_hv_latch = 0;
        if (vdp_hv_latch_enabled()) vdp_latch_hv_counter(time);
    } else {
        render_select_m4();
        vdp_latch_hv_counter(time);
    }
    render_mark_all_tiles_dirty();
    vdp_refresh_palette();
    vdp_select_data_ports();
    vdp_change_height();
    vdp_set_vcount_wrap(vdp_mode_height());
}

void switch_width(u32 time) {
    const int width = vdp_mode_width();
    if (vdp_write_reaches_line(time)) {
        // The width may change at once only if the current line is drawn again with it, or if the
        // frame is on its last line and no picture row is under way. Otherwise it waits for the
        // next frame.
        video_out.view_w = width;
        render_draw_line(vdp_current_line);
    } else if (vdp_current_line == vdp_lines_per_frame - 1) {
        video_out.view_w = width;
    } else {
        video_out.changed |= OUT_CHANGED_MODE;
    }
}

// Raising an interrupt lets the 68000 run one more instruction, which may well use the VDP. So in
// both of the first two registers the interrupt line is dealt with last.
void mode1_changed(u8 changed, u32 time) {
    if (changed & VDP_MODE1_M4 && sys_is_mega_drive_family()) vdp_refresh_palette();
    if (changed & VDP_MODE1_HV_LATCH && vdp_in_mode5()) {
        if (vdp_hv_latch_enabled()) {
            vdp_latch_hv_counter(time);
        } else {
            vdp_hv_latch = 0;
        }
    }

    // Changed bits are matched directly against the pending value, so that value must use the
    // enable bit's position. With nothing pending, the interrupt line is left as it is.
    if (!(changed & vdp_hint_pending)) return;
    if (vdp_vint_active()) {
        vdp_hook_irq_level(VDP_IRQ_VINT);
    } else if (vdp_hint_enabled()) {
        vdp_hook_irq_raise(VDP_IRQ_HINT);
    } else {
        vdp_hook_irq_level(0);
    }
}

void mode2_changed(u8 changed, u32 time) {
    if (changed & VDP_MODE2_16K_VRAM && sys_hardware == HW_SG1000) {
        vdp_rewire_vram(vdp_mode2_has(VDP_MODE2_16K_VRAM));
    }
    if (changed & VDP_MODE2_DISPLAY_ENABLE) switch_display(time);
    if (changed & VDP_MODE2_V30 && vdp_in_mode5()) {
        // The new height waits for the next frame, while the V counter's wrap follows at once.
        video_out.changed |= OUT_CHANGED_MODE;
        vdp_set_vcount_wrap(vdp_mode_height());
    }
    if (changed & VDP_MODE2_M5) switch_mode(time);

    if (!(changed & vdp_vint_pending)) return;
    if (vdp_vint_enabled()) {
        vdp_hook_irq_raise(VDP_IRQ_VINT);
    } else {
        // Disabling the vertical interrupt uncovers a horizontal one that is still active. The
        // pending flag stays set, so enabling it again later raises it.
        vdp_hook_irq_level(vdp_hint_active() ? VDP_IRQ_HINT : 0);
    }
}

void mode4_changed(u8 changed, u32 time) {
    if (changed & VDP_MODE4_SHADOW) {
        vdp_refresh_palette();
        render_select_sprites_m5(vdp_shadow_enabled());
    }
    if (changed & (VDP_MODE4_INTERLACE | VDP_MODE4_DOUBLE_RES)) {
        video_out.changed |= OUT_CHANGED_MODE;
    }
    // Comes last because it may redraw the line, which needs the new palette and sprite renderer.
    if (changed & VDP_MODE4_H40) switch_width(time);
}

}  // namespace

void vdp_decode_registers() {
    const bool h40 = vdp_h40();
    vdp_border_index = vdp_regs[VDP_REG_BACKDROP] % VDP_CRAM_ENTRIES;
    vdp_plane_a_base = table_address(VDP_REG_PLANE_A, 1 * KB, 8 * KB);
    vdp_plane_b_base = table_address(VDP_REG_PLANE_B, 8 * KB, 8 * KB);
    vdp_window_base = table_address(VDP_REG_WINDOW, 1 * KB, h40 ? 4 * KB : 2 * KB);
    vdp_hscroll_base = table_address(VDP_REG_HSCROLL_TABLE, 1 * KB, 1 * KB);
    vdp_hscroll_line_mask =
        vdp_hscroll_line_masks[vdp_regs[VDP_REG_MODE3] & VDP_MODE3_HSCROLL_KIND];

    constexpr u32 SPRITE_TABLE_UNIT = 512;
    const u32 sprite_table_size = h40 ? 2 * SPRITE_TABLE_UNIT : SPRITE_TABLE_UNIT;
    // The size is a power of two, so the two masks split an address into table and offset. In H40,
    // register value 0x5F gives 0xBE00, which is aligned down to 0xBC00; in H32 it stays 0xBE00.
    vdp_sat_index_mask = sprite_table_size - 1;
    vdp_sat_window_mask = ~vdp_sat_index_mask;
    vdp_sat_base = table_address(VDP_REG_SPRITE_TABLE, SPRITE_TABLE_UNIT, sprite_table_size);
    vdp_sprite_pixel_limit = vdp_mode_width();

    const u8 plane_size = vdp_regs[VDP_REG_PLANE_SIZE];
    vdp_plane_shift = vdp_plane_shifts[plane_size & VDP_PLANE_SIZE_WIDTH];
    vdp_plane_col_mask = vdp_plane_col_masks[plane_size & VDP_PLANE_SIZE_WIDTH];
    vdp_plane_row_mask = vdp_plane_row_masks[field_of(plane_size, VDP_PLANE_SIZE_HEIGHT)];

    render_set_window_clip(vdp_regs[VDP_REG_WINDOW_X], h40);
    vdp_hcount_table = (h40 ? vdp_hcount_h40 : vdp_hcount_h32).data();
}

// The index must be below 32, the size of vdp_regs. Registers without a case below are just
// stored.
void vdp_write_register(u8 value, u32 index, u32 time) {
    if (index > VDP_REG_HINT_COUNTER && !vdp_in_mode5()) return;
    // Keeps vdp_in_mode5() false on the 8-bit machines, whatever a game writes.
    if (index == VDP_REG_MODE2 && !sys_is_mega_drive_family()) value &= ~VDP_MODE2_M5;
    if (index == VDP_REG_M4_HSCROLL) {
        // The 8-bit VDPs take the scroll value one Z80 clock before the line begins.
        vdp_catch_up(sys_is_mega_drive_family() ? time : time + CPUZ80_CLOCK_MULTIPLIER);
    }

    const u8 changed = std::exchange(vdp_regs[index], value) ^ value;
    switch (index) {
        case VDP_REG_MODE1: return mode1_changed(changed, time);
        case VDP_REG_MODE2: return mode2_changed(changed, time);
        case VDP_REG_PLANE_A:
        case VDP_REG_WINDOW:
        case VDP_REG_PLANE_B: vdp_decode_registers(); return redraw_if_in_time(time);
        case VDP_REG_BACKDROP:
            if (changed % VDP_CRAM_ENTRIES == 0) return;
            vdp_decode_registers();
            vdp_refresh_backdrop();
            // Asks for the line only, not for an enabled display as the plane registers do,
            // because the backdrop also shows while the display is off.
            if (vdp_write_reaches_line(time)) render_output_line(vdp_current_line);
            return;
        case VDP_REG_MODE3: vdp_decode_registers(); return render_select_background_m5();
        case VDP_REG_MODE4: vdp_decode_registers(); return mode4_changed(changed, time);
        case VDP_REG_SPRITE_TABLE:
        case VDP_REG_HSCROLL_TABLE:
        case VDP_REG_PLANE_SIZE:
        case VDP_REG_WINDOW_X: return vdp_decode_registers();
    }
}
