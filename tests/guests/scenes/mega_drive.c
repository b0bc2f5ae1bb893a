// The pad and the sound driver of the Mega Drive, whatever is plugged into it.
#include "lake.h"

// Reads the pad in both states of its select line and packs the buttons into one byte, and copies
// the sound driver to the Z80 and starts it.
extern const u8 music[], sound_driver[], sound_driver_end[];

static u8 read_pad_lines(u8 select) {
    PAD_DATA(0) = select;
    __asm__ volatile("nop; nop");
    return ~PAD_DATA(0);
}

u8 board_buttons(void) {
    enum { SELECT = 0x40 };
    PAD_CONTROL(0) = SELECT;
    const u8 high = read_pad_lines(SELECT), low = read_pad_lines(0);
    const u8 directions = high & 0x0F, a = low & 0x10, b_and_c = high & 0x30, start = low & 0x20;
    // From bit 0 up: the four directions, A, B, C, Start.
    return directions | a | b_and_c << 1 | start << 2;
}

void start_sound_driver(void) {
    Z80_BUS_REQUEST = 1;
    Z80_RESET_LINE = 1;
    while (Z80_BUS_REQUEST & 1) continue;
    volatile u8* ram = Z80_RAM;
    for (const u8* code = sound_driver; code != sound_driver_end; ++code) *ram++ = *code;
    // The bank register takes one bit a write, lowest first: music at 0x28000 sends 1, 0, 1, then
    // zeros.
    for (int bit = 15; bit < 24; ++bit) Z80_RAM[0x6000] = (u32)music >> bit;
    Z80_RESET_LINE = 0;
    Z80_BUS_REQUEST = 0;
    Z80_RESET_LINE = 1;
}
