// The graphics chip: it traces straight lines across a map of stamps, and writes the pixels that
// it meets into an image buffer made of the VDP's cells. All three lie in the 2M word RAM.
#pragma once

#include "common/types.h"
#include "megacd/megacd.h"

// Map positions count 1/2048 pixels. A pixel address counts half bytes of word RAM.
struct McdGfxState {
    u32 cycles;  // lines have been drawn up to this time
    u32 cycles_per_line;
    u32 dot_mask;       // the positions that are inside the map
    u32 trace;          // byte offset of the next trace vector
    u32 map;            // byte offset of the stamp map
    u8 stamp_shift;     // from a position to a stamp
    u8 map_shift;       // from a row of the map to its first entry
    u16 buffer_offset;  // from a cell's last pixel column to the next cell's first
    u32 buffer_start;   // pixel address of the next line
};

void mcdgfx_start(u16 trace_base, u32 time);

// Draws every line that has been begun by this time.
void mcdgfx_run(u32 time);

void mcdgfx_save_state(StateWriter& stream);
void mcdgfx_load_state(StateReader& stream);
