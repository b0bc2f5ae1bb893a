// The VDP's side of the frame buffer.
#pragma once

#include <span>

#include "common/config.h"
#include "video/vdp_state.h"
#include "video/video_out.h"

// The Game Gear's screen shows the middle of the picture.
constexpr int GAME_GEAR_HEIGHT = 144;
constexpr int GAME_GEAR_SIDE = 48;  // pixels cut off on each side

inline bool video_in_game_gear_window() {
    return sys_hardware == HW_GAME_GEAR && !sys_config.gg_extra;
}
inline bool video_shows_both_fields() { return vdp_interlaced && sys_config.render; }

// With the side borders, before any filter.
inline int video_line_width() { return video_out.view_w + 2 * video_out.view_x; }

void video_reset_view();
void video_set_height(int active_lines);

void video_clear_frame();
void video_write_row(int row, std::span<const u8> codes);
