// The colours of each generation of VDP, as RGB565.
#include "video/palette.h"

#include "common/machine.h"
#include "video/render.h"
#include "video/vdp_registers.h"

namespace {

struct Brightnesses {
    u16 shadow, normal, highlight;
};

std::array<Brightnesses, 512> render_md_colours;  // by BBBGGGRRR
std::array<u16, 64> render_sms_colours;           // by BBGGRR

constexpr std::array<u16, PALETTE_COLOURS> render_tms_colours = {
    0x0000, 0x0000, 0x2648, 0x5ECF, 0x52BD, 0x7BBE, 0xD289, 0x475E,
    0xF2AA, 0xFBCF, 0xD60A, 0xE670, 0x2567, 0xC2F7, 0xCE59, 0xFFFF,
};

// What the Master System makes of those colours.
constexpr std::array<u8, PALETTE_COLOURS> render_tms_to_sms_colour = {
    0x00, 0x00, 0x08, 0x0C, 0x10, 0x30, 0x01, 0x3C, 0x02, 0x03, 0x05, 0x0F, 0x04, 0x33, 0x15, 0x3F,
};

// Converts a colour of three `bits`-wide components, red lowest. `level` takes each to 0-15.
u16 to_rgb565(u32 colour, u32 bits, auto level) {
    const auto component = [&](u32 n) { return level(colour >> n * bits & ((1 << bits) - 1)); };
    const u32 r = component(0), g = component(1), b = component(2);
    return (r << 1 | r >> 3) << 11 | (g << 2 | g >> 2) << 5 | (b << 1 | b >> 3);
}

u16 colour_m4(u32 index, u16 value) {
    u32 tms_colour = index % PALETTE_COLOURS;
    if (tms_colour == 0) tms_colour = vdp_regs[VDP_REG_BACKDROP] % PALETTE_COLOURS;

    if (sys_is_sg1000()) return render_tms_colours[tms_colour];
    if (sys_hardware == HW_GAME_GEAR) return to_rgb565(value, 4, [](u32 c) { return c; });
    if (vdp_mode1_has(VDP_MODE1_M4) || sys_hardware == HW_GAME_GEAR_MS) {
        return render_sms_colours[value % render_sms_colours.size()];
    }
    // The Mega Drive's VDP has no TMS9918 modes, and shows black.
    if (sys_is_mega_drive_family()) return 0;
    return render_sms_colours[render_tms_to_sms_colour[tms_colour]];
}

void set_all_layers_m4(u32 code, u16 colour) {
    for (const u32 priority : {0, +PIXEL_PRIORITY_M4}) {
        render_pixel_lut[code | priority] = colour;
        render_pixel_lut[code | priority | PIXEL_SPRITE] = colour;
    }
}

}  // namespace

void render_build_colour_luts() {
    for (u32 colour = 0; colour < render_md_colours.size(); ++colour) {
        render_md_colours[colour] = {
            .shadow = to_rgb565(colour, 3, [](u32 c) { return c; }),
            .normal = to_rgb565(colour, 3, [](u32 c) { return 2 * c; }),
            .highlight = to_rgb565(colour, 3, [](u32 c) { return c + 7; }),
        };
    }
    for (u32 colour = 0; colour < render_sms_colours.size(); ++colour) {
        render_sms_colours[colour] = to_rgb565(colour, 2, [](u32 c) { return 5 * c; });
    }
}

void render_set_colour_m5(u32 index, u16 colour) {
    constexpr u16 LOWEST_BITS = 0b001'001'001;
    if (!vdp_mode1_has(VDP_MODE1_M4)) colour &= LOWEST_BITS;

    const auto [shadow, normal, highlight] = render_md_colours[colour];
    const bool shaded = vdp_shadow_enabled();
    render_pixel_lut[index] = shaded ? shadow : normal;
    render_pixel_lut[index | PIXEL_NORMAL] = normal;
    render_pixel_lut[index | PIXEL_HIGHLIGHT] = shaded ? highlight : normal;
}

void render_set_colour_m4(u32 index, u16 value) {
    const u16 colour = colour_m4(index, value);
    // Without M4 the Mega Drive's VDP still draws mode 4's codes, so its first colours must turn
    // black too.
    if (vdp_mode1_has(VDP_MODE1_M4) || sys_is_mega_drive_family()) {
        return set_all_layers_m4(index, colour);
    }

    // In the TMS9918 modes colour 0 is transparent, and lets the backdrop through.
    const u32 backdrop = PIXEL_SPRITE_PALETTE_M4 | vdp_regs[VDP_REG_BACKDROP] % PALETTE_COLOURS;
    if (index == PALETTE_BORDER_M4 || index == backdrop) {
        render_pixel_lut[RENDER_BORDER_PIXEL] = colour;
        set_all_layers_m4(PIXEL_SPRITE_PALETTE_M4, colour);
    }
    if (index % PALETTE_COLOURS != 0) set_all_layers_m4(index, colour);
}
