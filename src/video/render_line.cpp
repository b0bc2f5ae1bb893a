// Composes a line from the renderers of the current mode, and hands it to the frame buffer.
#include "common/config.h"
#include "video/palette.h"
#include "video/render.h"
#include "video/vdp_state.h"
#include "video/view.h"

namespace {

void compose_line(int line) {
    render_hook_background(line);
    render_hook_sprites(line & 1);
    if (vdp_mode1_has(VDP_MODE1_BLANK_LEFT) && !sys_is_sg1000()) {
        render_line.store_row(0, repeat_pixel(RENDER_BORDER_PIXEL));
    }
    if (line < video_out.view_h - 1) render_hook_parse_sprites(line);

    if (const int border = video_out.view_x; border > 0) {
        render_line.fill(-border, border, RENDER_BORDER_PIXEL);
        render_line.fill(video_out.view_w, border, RENDER_BORDER_PIXEL);
    }
}

}  // namespace

void render_init_tables() { render_build_colour_luts(); }

void render_reset_buffers() {
    video_clear_frame();
    render_line_buffers = {};
    render_pixel_lut = {};
    render_sprite_lines = {};
    render_sprite_counts = {};
    vdp_collision_pos = vdp_sprite_status_pending = 0;
}

void render_draw_line(int line) {
    if (vdp_display_enabled()) {
        compose_line(line);
        return render_output_line(line);
    }
    // The 8-bit VDPs go on looking for sprites with the display off.
    if (!sys_is_mega_drive_family()) {
        render_publish_sprite_overflow();
        render_hook_parse_sprites(line);
    }
    render_border_line(line);
}

void render_border_line(int line) {
    render_blank_span(-video_out.view_x, video_line_width(), line);
}

void render_blank_span(int x, int count, int line) {
    render_line.fill(x, count, RENDER_BORDER_PIXEL);
    render_output_line(line);
}

// The frame's last lines wrap round to become the top border of the next picture.
void render_output_line(int line) {
    int row = (line + video_out.view_y) % vdp_lines_per_frame;
    if (video_shows_both_fields()) row = 2 * row + vdp_odd_field;
    if (row < 0 || row >= VIDEO_MAX_HEIGHT) return;
    video_write_row(row, render_line.span(-video_out.view_x, video_line_width()));
}

// Just after a switch of mode, what is pending may be mode 5's masking instead.
void render_publish_sprite_overflow() {
    vdp_status |= vdp_sprite_status_pending & VDP_STATUS_OVERFLOW;
    vdp_sprite_status_pending = 0;
}

void render_begin_8bit_sprites() {
    render_publish_sprite_overflow();
    // Above the picture no background has wiped out the marks of the line before.
    if (!vdp_on_active_line()) render_line.fill(0, RENDER_8BIT_WIDTH, RENDER_BORDER_PIXEL);
}

// Borders make the picture larger than the Game Gear's screen; what the screen hides stays hidden.
void render_mask_game_gear_window() {
    if (!video_in_game_gear_window() || !vdp_on_active_line()) return;
    const int top = (video_out.view_h - GAME_GEAR_HEIGHT) / 2;
    if (vdp_current_line < top || vdp_current_line >= top + GAME_GEAR_HEIGHT) {
        render_line.fill(0, RENDER_8BIT_WIDTH, RENDER_BORDER_PIXEL);
    } else if (video_out.view_x > 0) {
        render_line.fill(0, GAME_GEAR_SIDE, RENDER_BORDER_PIXEL);
        render_line.fill(RENDER_8BIT_WIDTH - GAME_GEAR_SIDE, GAME_GEAR_SIDE, RENDER_BORDER_PIXEL);
    }
}
