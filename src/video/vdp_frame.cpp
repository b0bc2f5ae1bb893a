// The shape of the frame: its height, its fields, and which of its lines is due.
#include "bus/bus.h"
#include "cart/cartridge.h"
#include "video/render.h"
#include "video/vdp_state.h"
#include "video/view.h"

namespace {

constexpr u8 MODE_224_LINES = VDP_MODE1_M4 | VDP_MODE1_M2 | VDP_MODE2_M1;
constexpr u8 MODE_240_LINES = VDP_MODE1_M4 | VDP_MODE1_M2 | VDP_MODE2_M3;

void reevaluate_interlace() {
    const bool interlaced = vdp_mode4_has(VDP_MODE4_INTERLACE);
    const bool double_res = interlaced && vdp_mode4_has(VDP_MODE4_DOUBLE_RES);
    if (interlaced == vdp_interlaced && double_res == vdp_double_res) return;

    vdp_interlaced = interlaced;
    vdp_double_res = double_res;
    vdp_odd_field = 1;  // so that the even field comes first
    video_out.changed |= OUT_CHANGED_SIZE;
    if (vdp_in_mode5()) {
        render_select_background_m5();
        render_select_sprites_m5(vdp_shadow_enabled());
    }
}

}  // namespace

int vdp_mode_height() {
    if (vdp_in_mode5()) return vdp_mode2_has(VDP_MODE2_V30) ? VDP_HEIGHT_V30 : VDP_HEIGHT_V28;
    if (sys_is_mega_drive_family() || vdp_is_first_generation()) return VDP_HEIGHT_V24;
    switch (vdp_mode_bits()) {
        case MODE_224_LINES: return VDP_HEIGHT_V28;
        case MODE_240_LINES: return VDP_HEIGHT_V30;
        default: return VDP_HEIGHT_V24;
    }
}

// Only the Mega Drive's VDP has a blanking bit. Elsewhere that bit is part of a sprite's number.
void vdp_change_height() {
    if (sys_is_mega_drive_family() && vdp_in_vblank()) {
        video_out.changed |= OUT_CHANGED_MODE;
    } else {
        video_set_height(vdp_mode_height());
    }
}

void vdp_reevaluate_mode() {
    if (!(video_out.changed & OUT_CHANGED_MODE)) return;
    video_out.changed &= ~OUT_CHANGED_MODE;
    reevaluate_interlace();
    video_set_height(vdp_mode_height());
    video_out.view_w = vdp_mode_width();
}

void vdp_begin_field() {
    vdp_odd_field ^= 1;
    vdp_status &= VDP_STATUS_PAL | VDP_STATUS_HBLANK | VDP_STATUS_COLLISION | VDP_STATUS_OVERFLOW |
                  VDP_STATUS_VINT;
    if (sys_is_68000()) vdp_status |= VDP_STATUS_FIFO_EMPTY;
    if (vdp_interlaced && vdp_odd_field) vdp_status |= VDP_STATUS_ODD;
}

bool vdp_glasses_hide_frame() {
    constexpr u32 SHUTTER_REGISTER = 0x1FFB;  // as the RAM beneath it holds it
    return cartridge.feature_flags & CART_FLAG_3D_GLASSES && work_ram[SHUTTER_REGISTER] & 1;
}

void vdp_catch_up(u32 time) {
    const int line = vdp_line_at(time);
    if (line <= vdp_current_line || line >= video_out.view_h || vdp_glasses_hide_frame()) return;
    vdp_current_line = line;
    render_draw_line(line);
}
