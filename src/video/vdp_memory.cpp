// Writes to the VDP's memories, and what has to follow them.
#include "video/vdp_memory.h"

#include <algorithm>

#include "video/palette.h"

namespace {

// Outside mode 5 the border takes its colour from the sprites' palette.
u32 backdrop_entry_m4() { return PALETTE_COLOURS + vdp_border_index % PALETTE_COLOURS; }

}  // namespace

void vdp_store_vram_block(u32 address, std::span<const u8> words) {
    const u32 end = address + words.size();
    std::copy(words.begin(), words.end(), &vdp_vram[address]);
    render_mark_tiles_dirty(address, end);

    const u32 sat_first = std::max<u32>(address, vdp_sat_base);
    const u32 sat_end = std::min<u32>(end, vdp_sat_base + vdp_sat_index_mask + 1);
    if (sat_first >= sat_end) return;
    std::copy_n(&words[sat_first - address], sat_end - sat_first,
                &vdp_sat_cache[sat_first - vdp_sat_base]);
    vdp_sat_cache_changed = true;
}

bool vdp_store_colour_m5(u32 entry, u16 colour) {
    if (vdp_cram[entry] == colour) return false;
    vdp_cram[entry] = colour;
    // A palette's first colour is transparent, and is seen only as the backdrop.
    if (entry % PALETTE_COLOURS != 0) render_set_colour_m5(entry, colour);
    if (entry == vdp_border_index) render_set_colour_m5(PALETTE_BACKDROP_M5, colour);
    return true;
}

void vdp_store_colour_m4(u32 entry, u16 colour) {
    if (vdp_cram[entry] == colour) return;
    vdp_cram[entry] = colour;
    render_set_colour_m4(entry, colour);
    if (entry == backdrop_entry_m4()) render_set_colour_m4(PALETTE_BORDER_M4, colour);
}

void vdp_refresh_backdrop() {
    if (vdp_in_mode5()) {
        render_set_colour_m5(PALETTE_BACKDROP_M5, vdp_cram[vdp_border_index]);
    } else {
        render_set_colour_m4(PALETTE_BORDER_M4, vdp_cram[backdrop_entry_m4()]);
    }
}

void vdp_refresh_palette() {
    if (vdp_in_mode5()) {
        for (u32 i = 1; i < VDP_CRAM_ENTRIES; ++i) render_set_colour_m5(i, vdp_cram[i]);
    } else {
        for (u32 i = 0; i < VDP_M4_CRAM_ENTRIES; ++i) render_set_colour_m4(i, vdp_cram[i]);
    }
    vdp_refresh_backdrop();
}

// Address bits 6 to 12 rotate by one place. The VRAM that this VDP lacks serves as scratch.
void vdp_rewire_vram(bool to_16k) {
    constexpr u32 BLOCK = 64;
    const auto scratch = std::span{vdp_vram}.subspan(VDP_8BIT_VRAM_SIZE, VDP_8BIT_VRAM_SIZE);
    std::copy_n(vdp_vram.begin(), scratch.size(), scratch.begin());
    for (u32 from = 0; from < scratch.size(); from += BLOCK) {
        const u32 rotated = to_16k ? (from >> 1 & 0xFC0) | (from & 0x40) << 6
                                   : (from & 0xFC0) << 1 | (from >> 6 & 0x40);
        std::copy_n(&scratch[from], BLOCK, &vdp_vram[rotated | (from & 0x2000)]);
    }
}
