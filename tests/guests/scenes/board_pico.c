// The Pico has no Z80 and no FM chip: the 68000 plays the tune on the PSG.
#include "lake.h"
#include "script.h"

#define PICO_BUTTONS REG8(0x800003)

extern const u8 music[];

const u8 board_has_picture = 0;

static Script script = {.next = music};

static void write_psg(u8 reg, u8 value) {
    (void)reg;
    PSG = value;
}

void board_start(void) {}

void board_vblank(u16 frame) {
    (void)frame;
    play_frame(&script, write_psg);
}

u8 board_buttons(void) {
    enum { DIRECTIONS = 0x0F, RED = 0x10, PEN = 0x80 };
    const u8 held = ~PICO_BUTTONS;
    return (held & (DIRECTIONS | PEN)) | (held & RED) << 1;
}
