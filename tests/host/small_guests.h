// Small guests that serve the tests of several folders.
#pragma once

#include "host/console.h"
#include "host/program_68k.h"
#include "host/program_z80.h"
#include "host/tones.h"

// Mode 5 with the display on, 320 pixels wide.
inline Program68k showing_mode5() {
    return Program68k{}.vdp_register(1, 0x44).vdp_register(12, 0x81);
}

// A red backdrop and a tone, then reports the address's byte on every frame.
inline Program68k red_and_humming_68000(u32 input_address) {
    Program68k program = showing_mode5();
    program.vdp_register(0, 0x04).vdp_address(WRITE_CRAM, 0).write16(VDP_DATA_PORT, 0x000E);
    program.append(psg_writes(PSG_TONE));
    return program.loop_from_here().wait_frames(1).read8(input_address);
}
