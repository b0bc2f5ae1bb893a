// A plain cartridge.
#include "lake.h"

const u8 board_has_picture = 0;

void board_start(void) { start_sound_driver(); }

void board_vblank(u16 frame) { (void)frame; }
