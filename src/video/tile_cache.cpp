// Expands the marked tiles from either of their formats in VRAM.
#include "video/tile_cache.h"

#include <bit>
#include <utility>

#include "video/pixel_vector.h"
#include "video/vdp_memory.h"

namespace {

constexpr u32 ROW_BYTES = TILE_BYTES / TILE_SIZE;

void expand_marked_tiles(auto expand_tile) {
    ++render_vram_version;
    for (u32 groups = std::exchange(render_dirty_groups, 0); groups; groups &= groups - 1) {
        const u32 group = std::countr_zero(groups);
        for (u64 tiles = std::exchange(render_dirty_tiles[group], 0); tiles; tiles &= tiles - 1) {
            expand_tile(group * TILES_PER_GROUP + std::countr_zero(tiles));
        }
    }
}

void store_two_rows(u32 row, Pixels pixels) {
    std::memcpy(std::span{render_tile_cache}.subspan(row, 2).data(), &pixels, sizeof pixels);
}

// Four rows, from bytes that each hold the left and the right pixel of two.
void store_four_rows(u32 row, u16x8 left, u16x8 right) {
    constexpr u16 NIBBLES = 0x0F0F;
    store_two_rows(row, zip_low(Pixels(left & NIBBLES), Pixels(right & NIBBLES)));
    store_two_rows(row + 2, zip_high(Pixels(left & NIBBLES), Pixels(right & NIBBLES)));
}

}  // namespace

void render_mark_tiles_dirty(u32 first_address, u32 end_address) {
    for (u32 at = first_address - first_address % TILE_BYTES; at < end_address; at += TILE_BYTES) {
        render_mark_tile_dirty(at);
    }
}

void render_mark_all_tiles_dirty() {
    render_dirty_tiles.fill(~u64{0});
    render_dirty_groups = ~0u;
}

// A row is four bytes, one for each bit of the colour.
void render_expand_tiles_m4() {
    expand_marked_tiles([](u32 tile) {
        if (tile >= VDP_8BIT_VRAM_SIZE / TILE_BYTES) return;
        for (u32 row = tile * TILE_SIZE; row < (tile + 1) * TILE_SIZE; ++row) {
            u64 pixels = 0;
            for (u32 plane = 0; plane < ROW_BYTES; ++plane) {
                pixels |= render_bitplane_lut[vdp_vram[row * ROW_BYTES + plane]] << plane;
            }
            render_tile_cache[row] = pixels;
            render_tile_cache[row + TILE_CACHE_MIRRORED] = __builtin_bswap64(pixels);
        }
    });
}

// A row is two words of four pixels each, the leftmost in the highest nibble.
void render_expand_tiles_m5() {
    expand_marked_tiles([](u32 tile) {
        for (u32 row = tile * TILE_SIZE; row < (tile + 1) * TILE_SIZE; row += 4) {
            const auto words = load_from<u16x8>(vdp_vram, row * ROW_BYTES);
            const u16x8 forwards = words << 8 | words >> 8;
            const auto backwards = u16x8(u32x4(words) << 16 | u32x4(words) >> 16);
            store_four_rows(row, forwards >> 4, forwards);
            store_four_rows(row + TILE_CACHE_MIRRORED, backwards, backwards >> 4);
        }
    });
}
