// The Sports Pad, a trackball. Each change of TH brings the next of its position's four nibbles.
#include "input/devices.h"

namespace {

struct SportsPadState {
    u8 latch = PIN_TH;
    u8 phase = 0;
};

std::array<SportsPadState, 2> sportspad_state;

}  // namespace

void sportspad_reset() { sportspad_state.fill({}); }

u8 sportspad_read(int port) {
    const int slot = first_slot(port);
    const auto [x, y] = input_state.analog[slot];
    const std::array nibbles = {low_nibble(y), high_nibble(x), low_nibble(x), high_nibble(y)};
    const u8 buttons = input_released(slot) & (PAD_BUTTON_B | PAD_BUTTON_C);
    return PIN_TH | buttons | nibbles[sportspad_state[port].phase % nibbles.size()];
}

void sportspad_write(int port, u8 data, u8 mask) {
    SportsPadState& pad = sportspad_state[port];
    if (drive_pins(pad.latch, data, mask).changed(PIN_TH)) ++pad.phase;
}
