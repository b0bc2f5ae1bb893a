// The VDP's memories, and the writes that keep the caches and the palette in step with them.
#pragma once

#include <array>
#include <span>

#include "common/types.h"
#include "video/pixel_vector.h"
#include "video/tile_cache.h"
#include "video/vdp_state.h"

constexpr u32 VDP_VRAM_SIZE = 64 * KB;
constexpr u32 VDP_8BIT_VRAM_SIZE = 16 * KB;
constexpr u32 VDP_CRAM_ENTRIES = 64;
constexpr u32 VDP_M4_CRAM_ENTRIES = 32;
constexpr u32 VDP_VSRAM_ENTRIES = 64;
constexpr u32 VDP_VSRAM_USED_ENTRIES = 40;

// Host-order words. A byte access, by a port or by DMA, uses the byte as it lies here: the other
// half of its word from the one that mode 5 shows at that address.
alignas(64) inline std::array<u8, VDP_VRAM_SIZE> vdp_vram;
inline std::array<u16, VDP_CRAM_ENTRIES> vdp_cram;
inline std::array<u16, VDP_VSRAM_ENTRIES> vdp_vsram;

// The VDP's own copy of the mode-5 sprite table. It follows writes, not the table's register.
inline std::array<u8, 1 * KB> vdp_sat_cache;
inline bool vdp_sat_cache_changed;

inline u16 vdp_vram_word(u16 address) { return load_from<u16>(vdp_vram, address & ~1u); }
inline u32 vdp_vram_pair(u16 address) { return load_from<u32>(vdp_vram, address & ~3u); }

// Outside mode 5: where the table lies whose register counts in this unit.
inline u32 vdp_table_address_8bit(VdpRegister index, u32 unit) {
    return vdp_regs[index] * unit % VDP_8BIT_VRAM_SIZE;
}

// Some table registers are ANDed with the address. Later VDPs ignore their bits below `span`.
inline u32 vdp_table_mask(VdpRegister index, u32 unit, u32 span) {
    return vdp_regs[index] * unit | (vdp_is_first_generation() ? unit - 1 : span - 1);
}

// Stores a byte or an aligned word.
template <class Unit>
void vdp_store_vram(u16 address, Unit value) {
    if (load_from<Unit>(vdp_vram, address) == value) return;
    store_to(vdp_vram, address, value);
    render_mark_tile_dirty(address);
}

template <class Unit>
void vdp_store_vram_m5(u16 address, Unit value) {
    if ((address & vdp_sat_window_mask) == vdp_sat_base) {
        store_to(vdp_sat_cache, address & vdp_sat_index_mask, value);
        vdp_sat_cache_changed = true;
    }
    vdp_store_vram(address, value);
}

// Stores whole words, which must not run past the end of VRAM.
void vdp_store_vram_block(u32 address, std::span<const u8> words);

// The CRAM or VSRAM word that the address names in mode 5.
inline u32 vdp_addressed_entry() { return vdp_addr / 2 % VDP_CRAM_ENTRIES; }

// A colour is 0000BBB0GGG0RRR0 on the bus and BBBGGGRRR in CRAM.
constexpr u16 VDP_COLOUR_BUS_BITS = 0x0EEE;
constexpr u16 VDP_COLOUR_BITS = 0x1FF;
constexpr u16 vdp_pack_colour(u32 word) {
    return (word >> 3 & 0x1C0) | (word >> 2 & 0x038) | (word >> 1 & 0x007);
}
constexpr u16 vdp_expand_colour(u32 colour) {
    return (colour & 0x1C0) << 3 | (colour & 0x038) << 2 | (colour & 0x007) << 1;
}

// Says whether the entry changed.
bool vdp_store_colour_m5(u32 entry, u16 colour);
void vdp_store_colour_m4(u32 entry, u16 colour);

// After a change to a register that colours depend on.
void vdp_refresh_backdrop();
void vdp_refresh_palette();

// The TMS9918 wires its address lines differently for 4 KB and for 16 KB memory chips.
void vdp_rewire_vram(bool to_16k);
