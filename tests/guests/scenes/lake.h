// The mode 5 scene, and what it needs from the board that it runs on.
#pragma once

#include "layout.h"
#include "md.h"

// Two of the buttons, whose bits are in the order of the panel's lamps.
enum { BUTTON_LEFT = 4, BUTTON_RIGHT = 8 };

// Each board defines these.
extern const u8 board_has_picture;  // a coprocessor draws PICTURE_BYTES a frame for TILE_PICTURE
void board_start(void);
void board_vblank(u16 frame);
u8 board_buttons(void);

// For the boards that have a Z80 and an FM chip.
void start_sound_driver(void);

extern const s8 sine[256];

static inline void dma_to_vram(u16 address, const volatile void* source, u16 bytes) {
    const u32 from = (u32)source >> 1;
    vdp_register(19, bytes >> 1);
    vdp_register(20, bytes >> 9);
    vdp_register(21, from);
    vdp_register(22, from >> 8);
    vdp_register(23, from >> 16 & 0x7F);
    vdp_address(VRAM_WRITE | WITH_DMA, address);
}

// A coprocessor's memory answers a word late. The word that is lost is a transparent corner.
static inline void dma_picture(u32 source) {
    dma_to_vram(TILE_PICTURE * 32, (const void*)(source + 2), PICTURE_BYTES);
}
