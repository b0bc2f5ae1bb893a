// The SVP board: the DSP renders a planet, over and over, by the 68000's latest orders.
#include "lake.h"

#define SVP_MAILBOX REG16(0xA15000)  // the DRAM word address of the last finished picture

enum { DRAM = 0x300000 };

typedef struct {
    s16 light_right, light_down, light_near, ambient, spin;
} Orders;

static volatile Orders* const orders = (Orders*)(DRAM + 0x8000);

const u8 board_has_picture = 1;

static void give_orders(u16 frame) {
    const u8 sun_angle = sine[(u8)(frame / 4 + 160)] / 3;
    orders->light_right = sine[sun_angle] * 195;
    orders->light_down = -8000;
    orders->light_near = sine[(u8)(sun_angle + 64)] * 195;
    orders->ambient = 6000;
    orders->spin = (u8)(frame / 2);
}

void board_start(void) {
    give_orders(0);
    start_sound_driver();
}

void board_vblank(u16 frame) {
    dma_picture(DRAM + SVP_MAILBOX * 2);
    give_orders(frame);
}
