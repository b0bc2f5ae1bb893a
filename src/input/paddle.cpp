// The Paddle Control. TH chooses a half of the knob's position, and TR tells which is on the pins.
#include "common/machine.h"
#include "input/devices.h"

namespace {

std::array<u8, 2> paddle_latch;

}  // namespace

void paddle_reset() { paddle_latch.fill(PIN_TH); }

u8 paddle_read(int port) {
    // A Japanese console cannot drive TH, so there the paddle alternates by itself.
    if (!sys_is_overseas()) paddle_latch[port] ^= PIN_TH;

    const int slot = first_slot(port);
    const int position = input_state.analog[slot].x;
    const u8 half =
        paddle_latch[port] & PIN_TH ? PIN_TR | high_nibble(position) : low_nibble(position);
    return PIN_TH | pin_if(!input_pressed(slot, PAD_BUTTON_B), PIN_TL) | half;
}

void paddle_write(int port, u8 data, u8 mask) { drive_pins(paddle_latch[port], data, mask); }
