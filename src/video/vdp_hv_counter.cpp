// The HV counter: where the beam is. Both halves skip a range of values during blanking.
#include "video/vdp_state.h"

namespace {

// Fills a table with the counter's successive values, each held for some master clocks.
struct HCountBuilder {
    HCountTable table{};
    u32 clock = 0;

    constexpr void hold(u8 value, u32 clocks) {
        while (clocks--) table[clock++] = value;
    }
    constexpr void count(u8 first, u8 last, u32 clocks_each) {
        for (u8 value = first; value != u8(last + 1); ++value) hold(value, clocks_each);
    }
};

// The V counter's last value before it jumps back, for NTSC and PAL.
constexpr struct {
    int active_lines;
    std::array<u16, 2> last;
} vdp_vcount_wraps[] = {
    {VDP_HEIGHT_V24, {0xDA, 0xF2}},
    {VDP_HEIGHT_V28, {0xEA, 0x102}},
    {VDP_HEIGHT_V30, {0x106, 0x10A}},
};

}  // namespace

constinit const HCountTable vdp_hcount_h32 = [] {
    HCountBuilder h;
    h.count(0x85, 0x93, 20);
    h.count(0xE9, 0x84, 20);
    return h.table;
}();

// In H40 the pixel clock slows down, unevenly, around the sync pulse.
constinit const HCountTable vdp_hcount_h40 = [] {
    HCountBuilder h;
    h.count(0xA5, 0xB5, 16);
    h.hold(0xB6, 8);
    h.hold(0xE4, 8);
    u8 value = 0xE5;
    for (u32 clocks :
         {16, 17, 20, 20, 20, 18, 20, 20, 20, 19, 19, 20, 20, 20, 18, 20, 20, 20, 17}) {
        h.hold(value++, clocks);
    }
    h.count(0xF8, 0xA4, 16);
    return h.table;
}();

void vdp_set_vcount_wrap(int active_lines) {
    for (const auto& wrap : vdp_vcount_wraps) {
        if (wrap.active_lines == active_lines) vdp_vcount_wrap = wrap.last[vdp_is_pal];
    }
}

void vdp_latch_hv_counter(u32 time) { vdp_hv_latch = VDP_HV_LATCHED | vdp_read_hv_counter(time); }

// Outside mode 5 the latch holds H alone, and V runs on.
u16 vdp_read_hv_counter(u32 time) {
    if (vdp_hv_latch && vdp_in_mode5()) return vdp_hv_latch;
    const u8 h = vdp_hv_latch ? vdp_hv_latch : vdp_hcount_table[time % MASTER_CLOCKS_PER_LINE];

    s32 v = time / MASTER_CLOCKS_PER_LINE - 1;
    if (v > vdp_vcount_wrap) v -= vdp_lines_per_frame;
    if (vdp_interlaced) {
        if (vdp_double_res) v *= 2;
        v = (v & ~1) | (v >> 8 & 1);
    }
    return make_word(low_byte(v), h);
}
