// The word RAM: 256 KB in one piece (2M), or two banks of 128 KB that the CPUs swap (1M).
#pragma once

#include "common/types.h"
#include "megacd/memory_map.h"

constexpr u32 WORDRAM_SIZE = 256 * KB;
constexpr u32 WORDRAM_BANK_SIZE = 128 * KB;

// A byte holds two pixels, the left one in its high half.
constexpr u32 WORDRAM_PIXEL_MASK = 0xF;

// What happens when the dot image or the graphics chip writes a pixel over another.
enum PriorityMode : u8 {
    PRIORITY_OFF,
    PRIORITY_UNDERWRITE,  // only pixels of colour 0 are replaced
    PRIORITY_OVERWRITE,   // colour 0 is not written
    PRIORITY_PROHIBITED,
};

constexpr u32 wordram_prioritize(PriorityMode mode, u32 old_pixel, u32 new_pixel) {
    switch (mode) {
        case PRIORITY_OFF: return new_pixel;
        case PRIORITY_UNDERWRITE: return old_pixel ? old_pixel : new_pixel;
        case PRIORITY_OVERWRITE: return new_pixel ? new_pixel : old_pixel;
        default: return old_pixel;
    }
}

// Moves the contents into the arrangement that a memory-mode byte names.
void wordram_switch_mode(u8 memory_mode);

// Each CPU's second view of its 1M bank. The sub-CPU's has a pixel at every address; the main
// CPU's shows bitmaps as the VDP's 8 x 8 cells.
McdHandlers wordram_dot_image(u32 bank);
McdHandlers wordram_cell_image(u32 bank);
