// The patterns in VRAM, expanded to a byte a pixel. A write marks its tile, and the renderer that
// next needs the cache expands what was marked.
#pragma once

#include <array>

#include "common/types.h"

constexpr u32 TILE_COUNT = 2048;
constexpr u32 TILE_BYTES = 32;
constexpr int TILE_SIZE = 8;  // pixels each way

// Row r of tile t is at 8t + r, and its mirror image this much further on.
constexpr u32 TILE_CACHE_MIRRORED = TILE_COUNT * TILE_SIZE;
alignas(64) inline std::array<u64, 2 * TILE_CACHE_MIRRORED> render_tile_cache;

// A bit for each tile, and a bit for each word of those that is not 0.
constexpr u32 TILES_PER_GROUP = 64;
inline std::array<u64, TILE_COUNT / TILES_PER_GROUP> render_dirty_tiles;
inline u32 render_dirty_groups;

// Counts the expansions. While it stands still and no tile is marked, VRAM has not changed.
inline u64 render_vram_version;

inline void render_mark_tile_dirty(u16 address) {
    const u32 tile = address / TILE_BYTES;
    render_dirty_tiles[tile / TILES_PER_GROUP] |= u64{1} << tile % TILES_PER_GROUP;
    render_dirty_groups |= 1u << tile / TILES_PER_GROUP;
}

void render_mark_tiles_dirty(u32 first_address, u32 end_address);

// Needed whenever the format changes, between mode 4's bit planes and mode 5's nibbles.
void render_mark_all_tiles_dirty();

void render_expand_tiles_m4();
void render_expand_tiles_m5();

// The eight bits of a byte as pixels of 0 or 1, the highest bit leftmost.
inline constexpr auto render_bitplane_lut = [] {
    std::array<u64, 256> rows{};
    for (u32 bits = 0; bits < rows.size(); ++bits) {
        for (int x = 0; x < TILE_SIZE; ++x) rows[bits] |= u64{bits >> (7 - x) & 1} << 8 * x;
    }
    return rows;
}();
