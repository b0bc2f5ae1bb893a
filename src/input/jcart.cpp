// The J-Cart: two pad ports on the cartridge, which share one TH line.
#include "input/devices.h"

namespace {

constexpr u32 JCART_TH = 0x01;

}  // namespace

u32 pad_jcart_read(u32) {
    return make_word(pad_read(PAD_JCART_SLOTS[1]) & ~PIN_TH, pad_read(PAD_JCART_SLOTS[0]));
}

void pad_jcart_write(u32, u32 data) {
    for (const int slot : PAD_JCART_SLOTS) pad_write(slot, pin_if(data & JCART_TH, PIN_TH), PIN_TH);
}
