// The name word, by which mode 5's planes and sprites both pick a cell.
#pragma once

#include "common/types.h"
#include "video/tile_cache.h"

constexpr u16 NAME_HFLIP = 0x0800;
constexpr u16 NAME_VFLIP = 0x1000;

// In interlace mode 2 a cell is two tiles, one above the other, and each field shows half its rows.
template <bool DOUBLE_RES>
constexpr u16 CELL_HEIGHT = DOUBLE_RES ? 2 * TILE_SIZE : TILE_SIZE;

template <bool DOUBLE_RES>
u32 cell_row_in_field(u32 row, u32 odd_field) {
    return DOUBLE_RES ? 2 * row + odd_field : row;
}

// These take one name or a vector of them.

// Priority and palette, where a pixel code has them.
constexpr auto name_attributes(auto name) { return name >> 9 & 0x70; }

// Which half of the tile cache the cell's rows come from.
constexpr auto name_mirror_offset(auto name) {
    return (name & NAME_HFLIP) * u16{TILE_CACHE_MIRRORED / NAME_HFLIP};
}
