// The view's size and borders, and the writing of its rows.
#include "video/video_out.h"

#include <algorithm>

#include "video/ntsc/ntsc.h"
#include "video/palette.h"
#include "video/pixel_vector.h"
#include "video/view.h"

namespace {

constexpr int SIDE_BORDER = 14;
constexpr int BORDERED_HEIGHT_NTSC = 240;
constexpr int BORDERED_HEIGHT_PAL = 288;

// The corner of the frame buffer that has been drawn in. Rewinding clears it every frame.
PictureSize touched;

int side_border() {
    if (sys_config.overscan & OVERSCAN_LEFT_RIGHT) return SIDE_BORDER;
    return video_in_game_gear_window() ? -GAME_GEAR_SIDE : 0;
}

int picture_height(int active_lines) {
    if (sys_config.overscan & OVERSCAN_TOP_BOTTOM) {
        return vdp_is_pal ? BORDERED_HEIGHT_PAL : BORDERED_HEIGHT_NTSC;
    }
    return video_in_game_gear_window() ? GAME_GEAR_HEIGHT : active_lines;
}

// By the line's own width, which lags behind H40 when that changes in the middle of a frame.
bool wide_filter() { return video_out.view_w == VDP_WIDTH_H40; }

int row_width() {
    const int width = video_line_width();
    if (!sys_config.ntsc_filter) return width;
    return wide_filter() ? ntsc_width_wide(width) : ntsc_width_narrow(width);
}

std::span<u16> frame_row(int row) {
    return std::span{host_frame_buffer}.subspan(row * VIDEO_MAX_WIDTH, VIDEO_MAX_WIDTH);
}

// The codes are shifted out of two 32-bit words, so that the host's loads are left for the colours,
// and each colour goes straight into the vector that is stored.
void look_up_colours(std::span<const u8> codes, std::span<u16> pixels) {
    std::size_t x = 0;
    for (; x + 8 <= codes.size(); x += 8) {
        const auto words = load_from<std::array<u32, 2>>(codes, x);
        u16x8 colours;
        for (int i = 0; i < 8; ++i) {
            colours[i] = render_pixel_lut[low_byte(words[i / 4] >> 8 * (i % 4))];
        }
        std::memcpy(pixels.subspan(x, 8).data(), &colours, sizeof colours);
    }
    for (; x < codes.size(); ++x) pixels[x] = render_pixel_lut[codes[x]];
}

}  // namespace

PictureSize video_picture_size() {
    const int height = video_out.view_h + 2 * video_out.view_y;
    return {row_width(), video_shows_both_fields() ? 2 * height : height};
}

void video_check_size() {
    if (video_out.view_w == video_out.prev_w && video_out.view_h == video_out.prev_h) return;
    video_out.changed |= OUT_CHANGED_SIZE;
    video_out.prev_w = video_out.view_w;
    video_out.prev_h = video_out.view_h;
}

void video_apply_view_settings() {
    video_out.changed = OUT_CHANGED_SIZE | OUT_CHANGED_MODE;
    video_out.view_x = side_border();
}

void video_reset_view() {
    video_out.view_x = side_border();
    video_set_height(vdp_mode_height());
    video_out.prev_w = video_out.view_w = vdp_mode_width();
    video_out.prev_h = video_out.view_h;
}

void video_set_height(int active_lines) {
    video_out.view_h = active_lines;
    video_out.view_y = (picture_height(active_lines) - active_lines) / 2;
}

void video_clear_frame() {
    for (int row = 0; row < touched.height; ++row) {
        std::ranges::fill(frame_row(row).first(touched.width), 0);
    }
    touched = {};
}

void video_write_row(int row, std::span<const u8> codes) {
    touched = {std::max(touched.width, row_width()), std::max(touched.height, row + 1)};
    if (!sys_config.ntsc_filter) {
        look_up_colours(codes, frame_row(row));
    } else if (wide_filter()) {
        ntsc_blit_wide(codes, frame_row(row));
    } else {
        ntsc_blit_narrow(codes, frame_row(row));
    }
}
