// The colour of each pixel code.
#pragma once

#include <array>

#include "common/types.h"

constexpr u32 PALETTE_COLOURS = 16;

// The indexes that stand for the colour behind and around the picture.
constexpr u32 PALETTE_BACKDROP_M5 = 0;
constexpr u32 PALETTE_BORDER_M4 = 64;

alignas(64) inline std::array<u16, 256> render_pixel_lut;  // RGB565

void render_build_colour_luts();
void render_set_colour_m5(u32 index, u16 colour);
void render_set_colour_m4(u32 index, u16 value);
