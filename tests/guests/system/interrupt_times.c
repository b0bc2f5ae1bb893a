// Reports the level and the HV counter of every interrupt in one frame, with an H interrupt on
// every 56th line. The CPU is stopped when each arrives, so it is taken at once.
#include "md.h"

static volatile u8 frames;

__attribute__((noinline)) static void note_interrupt(u16 level) {
    const u16 position = VDP_HV;
    if (frames == 2) {
        report(level);
        report(position);
    }
    if (level == 6) ++frames;
}

INTERRUPT void on_h_interrupt(void) { note_interrupt(4); }
INTERRUPT void on_v_interrupt(void) { note_interrupt(6); }

int main(void) {
    vdp_register(1, 0x64);
    vdp_register(10, 55);
    vdp_register(0, 0x14);
    while (frames < 3) __asm__ volatile("stop #0x2000");
    disable_interrupts();
    return 0;
}
